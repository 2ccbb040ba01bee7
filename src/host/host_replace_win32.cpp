/*
 * Puts new content in a host file by way of a second file: the bytes are written to a new file
 * beside the target, flushed to the disk, and only then is that file renamed over the target. Up
 * to the rename the target keeps its old content, whatever fails. The result is 0 or the Windows
 * error code of the first step that failed.
 */
#include <windows.h>

#include <algorithm>
#include <string>

#include "host/host_replace.h"
#include "host/host_win32.h"

namespace karvex {

int ReplaceHostFile(const std::string& hostPath, std::span<const char> bytes) {
    const std::wstring target = HostPathForApi(hostPath);
    // A name of this run's own beside the file: the process and a counter make it unique.
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring name;
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        name = target + L".karvex-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(attempt);
        handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken leads to the next number; another failure ends here, with no
        // file made and none to delete.
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return static_cast<int>(GetLastError());
    }
    if (handle == INVALID_HANDLE_VALUE)
        return ERROR_FILE_EXISTS;
    OwnedHandle file(handle);
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so 2.5 GiB goes as pieces of 1, 1 and 0.5 GiB.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr))
            error = static_cast<int>(GetLastError());
        else if (written == 0)
            error = ERROR_HANDLE_DISK_FULL;
        done += written;
    }
    if (error == 0 && !FlushFileBuffers(handle))
        error = static_cast<int>(GetLastError());
    // Closed here, so that the close's failure counts, and before the rename, which needs it.
    const BOOL closed = CloseHandle(file.handle);
    // Keeps the destructor from closing the handle a second time.
    file.handle = INVALID_HANDLE_VALUE;
    if (!closed && error == 0)
        error = static_cast<int>(GetLastError());
    if (error == 0 && !MoveFileExW(name.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = static_cast<int>(GetLastError());
    if (error != 0)
        DeleteFileW(name.c_str());
    return error;
}

}  // namespace karvex
