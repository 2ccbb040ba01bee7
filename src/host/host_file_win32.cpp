// Host files on Windows: opened with CreateFileW, read and written with ReadFile and WriteFile.
// An open handle is kept as a descriptor of the C runtime (host_win32.h), the errors are the
// codes of GetLastError, which MapHostError reads.
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "host/host_file.h"
#include "host/host_win32.h"
#include "host/signals.h"

namespace karvex {
namespace {

// Transfers are split so that each fits the DWORD of ReadFile and WriteFile.
constexpr std::size_t LargestTransfer = 1u << 30;

DWORD DesiredAccess(HostAccess access) {
    switch (access) {
        case HostAccess::ReadOnly:
            return GENERIC_READ;
        case HostAccess::WriteOnly:
            return GENERIC_WRITE;
        case HostAccess::ReadWrite:
            return GENERIC_READ | GENERIC_WRITE;
    }
    return GENERIC_READ;
}

int LastError() {
    return static_cast<int>(GetLastError());
}

// Takes over a handle just opened, as a descriptor of the C runtime.
int Adopt(HANDLE handle, HostFile& file) {
    const DWORD type = GetFileType(handle);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
        CloseHandle(handle);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    file = HostFile{};
    file.fd = fd;
    file.regular = type == FILE_TYPE_DISK;
    return 0;
}

// Others may read, write and rename the file while the run has it open, as they could under
// DOS without SHARE; a program that holds it without sharing refuses the open.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int OpenWith(const std::string& hostPath, DWORD access, DWORD disposition, HostFile& file) {
    if (PendingStopSignal() != 0)
        return HostStop;
    if (HasOverlongName(hostPath))
        return ERROR_FILENAME_EXCED_RANGE;
    const std::wstring path = HostPathForApi(hostPath);
    // A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: it is refused with
    // access denied, as DOS refuses it.
    const HANDLE handle = CreateFileW(path.c_str(), access, ShareAll, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    return Adopt(handle, file);
}

HANDLE HandleOf(const HostFile& file) {
    return HandleOfDescriptor(file.fd);
}

// The file position, to be put back after a transfer at an offset: a transfer at an offset
// moves the position of a handle opened for synchronous transfers.
bool Position(HANDLE handle, LARGE_INTEGER& position) {
    const LARGE_INTEGER zero{};
    return SetFilePointerEx(handle, zero, &position, FILE_CURRENT) != 0;
}

void Reposition(HANDLE handle, const LARGE_INTEGER& position) {
    SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Whether a handle is the console's screen, which takes text as UTF-16.
bool IsConsoleOutput(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// Bytes to the console: the UTF-8 of the screen's sequences and glyphs, written as UTF-16.
int WriteToConsole(HANDLE handle, std::span<const char> bytes, std::size_t& count) {
    const std::wstring wide = WideFromUtf8(std::string_view(bytes.data(), bytes.size()));
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (!WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr))
            return LastError();
        if (written == 0)
            return ERROR_HANDLE_DISK_FULL;
        done += written;
    }
    count = bytes.size();
    return 0;
}

}  // namespace

void DropHostHandle(int handle) {
    _close(handle);
}

int OpenHostFile(const std::string& hostPath, HostAccess access, HostFile& file) {
    const int error = OpenWith(hostPath, DesiredAccess(access), OPEN_EXISTING, file);
    if (error == 0)
        file.writeOnly = access == HostAccess::WriteOnly;
    return error;
}

int CreateHostFile(const std::string& hostPath, HostFile& file) {
    return OpenWith(hostPath, GENERIC_WRITE, OPEN_ALWAYS, file);
}

namespace {

// The native open of the system, which opens a name relative to a directory held open: one
// call, with no path looked up again. Taken from ntdll once.
using NtCreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES,
                                          PIO_STATUS_BLOCK, PLARGE_INTEGER, ULONG, ULONG, ULONG,
                                          ULONG, PVOID, ULONG);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);

struct NativeCalls {
    NtCreateFileCall create = nullptr;
    StatusToErrorCall toError = nullptr;
};

const NativeCalls& Native() {
    static const NativeCalls calls = [] {
        NativeCalls found;
        if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            found.create = reinterpret_cast<NtCreateFileCall>(
                reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtCreateFile")));
            found.toError = reinterpret_cast<StatusToErrorCall>(
                reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlNtStatusToDosError")));
        }
        return found;
    }();
    return calls;
}

// Opens name in the directory for reading. A directory is refused as OpenHostFile refuses it;
// what opens is a file of the directory, so a disk file, whose type need not be asked for.
int OpenInDirectory(const HostDirectory& directory, const char* name, HostFile& file) {
    const NativeCalls& native = Native();
    if (native.create == nullptr || native.toError == nullptr)
        return ERROR_INVALID_HANDLE;
    std::wstring wide = WideFromUtf8(name);
    UNICODE_STRING unicode{};
    unicode.Buffer = wide.data();
    unicode.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
    unicode.MaximumLength = unicode.Length;
    if (wide.size() * sizeof(wchar_t) > 0xFFFF || wide.find(L'\\') != std::wstring::npos)
        return ERROR_INVALID_NAME;
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &unicode, OBJ_CASE_INSENSITIVE,
                               HandleOfDescriptor(directory.fd), nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = INVALID_HANDLE_VALUE;
    constexpr ULONG FileOpen = 1;                // FILE_OPEN
    constexpr ULONG NonDirectory = 0x40;         // FILE_NON_DIRECTORY_FILE
    constexpr ULONG SynchronousNonAlert = 0x20;  // FILE_SYNCHRONOUS_IO_NONALERT
    const NTSTATUS status =
        native.create(&handle, FILE_GENERIC_READ, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                      ShareAll, FileOpen, NonDirectory | SynchronousNonAlert, nullptr, 0);
    if (status < 0)
        return static_cast<int>(native.toError(status));
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
        CloseHandle(handle);
        return ERROR_TOO_MANY_OPEN_FILES;
    }
    file = HostFile{};
    file.fd = fd;
    file.regular = true;
    return 0;
}

}  // namespace

int OpenHostFileReading(const HostDirectory* directory, const char* name, HostFile& file,
                        std::span<char> buffer, std::size_t& count, int& readError) {
    count = 0;
    readError = 0;
    if (PendingStopSignal() != 0)
        return HostStop;
    // A name in a directory held open is opened relative to it; else the name is a host path.
    if (directory != nullptr) {
        if (directory->fd < 0)
            return ERROR_INVALID_HANDLE;
        if (const int error = OpenInDirectory(*directory, name, file); error != 0)
            return error;
    } else if (const int error = OpenHostFile(name, HostAccess::ReadOnly, file); error != 0) {
        return error;
    }
    readError = ReadHostFile(file, buffer, count);
    return 0;
}

int CreateNewHostFile(const std::string& hostPath, HostFile& file) {
    return OpenWith(hostPath, GENERIC_WRITE, CREATE_NEW, file);
}

bool IsExistingEntryError(int hostError) {
    return hostError == ERROR_FILE_EXISTS || hostError == ERROR_ALREADY_EXISTS;
}

int ReadHostFile(HostFile& file, std::span<char> buffer, std::size_t& count) {
    count = 0;
    // Each read is a point where the run can end cleanly (see the POSIX side).
    if (PendingStopSignal() != 0)
        return HostStop;
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min(buffer.size(), LargestTransfer));
    if (!ReadFile(HandleOf(file), buffer.data(), wanted, &got, nullptr)) {
        const DWORD error = GetLastError();
        // The other end of a pipe has gone: the end of the file.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0;
        return static_cast<int>(error);
    }
    count = got;
    return 0;
}

int ReadHostFileAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                   std::size_t& count) {
    count = 0;
    const HANDLE handle = HandleOf(file);
    LARGE_INTEGER position{};
    const bool havePosition = Position(handle, position);
    int result = 0;
    while (count < buffer.size()) {
        OVERLAPPED at = At(offset + count);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(buffer.size() - count, LargestTransfer));
        if (!ReadFile(handle, buffer.data() + count, wanted, &got, &at)) {
            const DWORD error = GetLastError();
            if (error != ERROR_HANDLE_EOF)
                result = static_cast<int>(error);
            break;
        }
        if (got == 0)
            break;
        count += got;
    }
    if (havePosition)
        Reposition(handle, position);
    return result;
}

namespace {

// How much a write to a stream gives the stream at once: between two such writes a stop signal
// or the end of the time given is looked at.
constexpr std::size_t StreamChunk = 4096;

// The limit of WriteAllToStream that there is none: the wait lasts until a stop signal.
constexpr int NoLimit = -1;

// Writes to a stream in chunks, looking for a stop or the end of the time between them. A pipe
// on Windows cannot be asked whether it has room: a write into a pipe whose reader has stopped
// reading waits in the host until it reads again.
int WriteAllToStream(HANDLE handle, std::span<const char> bytes, int waitMs, std::size_t& count) {
    const ULONGLONG started = GetTickCount64();
    while (count < bytes.size()) {
        if (waitMs >= 0) {
            if (GetTickCount64() - started >= static_cast<ULONGLONG>(waitMs))
                return HostTimedOut;
        } else if (PendingStopSignal() != 0) {
            return HostStop;
        }
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - count, StreamChunk));
        if (!WriteFile(handle, bytes.data() + count, chunk, &written, nullptr))
            return LastError();
        if (written == 0)
            return ERROR_HANDLE_DISK_FULL;
        count += written;
    }
    return 0;
}

}  // namespace

// The one write loop of the program.
int WriteAllBytes(int fd, std::span<const char> bytes, const std::uint64_t* offset,
                  std::size_t& count, StreamWait wait, int limitMs) {
    count = 0;
    const HANDLE handle = HandleOfDescriptor(fd);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr)
        return ERROR_INVALID_HANDLE;
    if (offset == nullptr && IsConsoleOutput(handle))
        return WriteToConsole(handle, bytes, count);
    if (offset == nullptr && wait != StreamWait::NotAStream)
        return WriteAllToStream(handle, bytes, wait == StreamWait::Limited ? limitMs : NoLimit,
                                count);
    LARGE_INTEGER position{};
    const bool havePosition = offset != nullptr && Position(handle, position);
    int result = 0;
    while (count < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - count, LargestTransfer));
        OVERLAPPED at = offset != nullptr ? At(*offset + count) : OVERLAPPED{};
        if (!WriteFile(handle, bytes.data() + count, chunk, &written,
                       offset != nullptr ? &at : nullptr)) {
            result = LastError();
            break;
        }
        if (written == 0) {
            result = ERROR_HANDLE_DISK_FULL;
            break;
        }
        count += written;
    }
    if (havePosition)
        Reposition(handle, position);
    return result;
}

int CutHostFile(HostFile& file, std::uint64_t length) {
    if (!file.regular)
        return 0;
    const HANDLE handle = HandleOf(file);
    LARGE_INTEGER position{};
    const bool havePosition = Position(handle, position);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(length);
    int result = 0;
    if (!SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
        result = LastError();
    if (havePosition)
        Reposition(handle, position);
    return result;
}

int HostFileLength(HostFile& file, std::uint64_t& length) {
    length = 0;
    if (!file.regular)
        return 0;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(HandleOf(file), &size))
        return LastError();
    length = static_cast<std::uint64_t>(size.QuadPart);
    return 0;
}

int CloseHostFile(HostFile& file) {
    if (file.fd < 0)
        return 0;
    int error = 0;
    if (file.syncAtClose && file.regular && !FlushFileBuffers(HandleOf(file))) {
        const DWORD flushError = GetLastError();
        // A file system that cannot flush this file has nothing more to give it.
        if (flushError != ERROR_INVALID_FUNCTION && flushError != ERROR_NOT_SUPPORTED &&
            flushError != ERROR_WRITE_PROTECT && flushError != ERROR_ACCESS_DENIED)
            error = static_cast<int>(flushError);
    }
    const int fd = std::exchange(file.fd, -1);
    // _close closes the handle behind the descriptor.
    if (_close(fd) != 0 && error == 0)
        error = ERROR_INVALID_HANDLE;
    return error;
}

std::string HostPathOfOpenFile(const HostFile& file) {
    // The name the file has now, which follows a rename; none once it has been deleted.
    const HANDLE handle = HandleOf(file);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    return Utf8FromWide(path);
}

int LockHostFile(HostFile& file) {
    // A range far beyond any data, so that the lock keeps no transfer of this handle or of
    // others from the file's bytes.
    OVERLAPPED at = At(std::uint64_t{1} << 62);
    if (!LockFileEx(HandleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &at))
        return LastError();
    return 0;
}

int RemoveHostFile(const std::string& hostPath) {
    if (!DeleteFileW(HostPathForApi(hostPath).c_str()))
        return LastError();
    return 0;
}

int RenameHostFileOver(const std::string& from, const std::string& to) {
    if (!MoveFileExW(HostPathForApi(from).c_str(), HostPathForApi(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    return 0;
}

int LinkHostFile(const std::string& existing, const std::string& newPath) {
    if (!CreateHardLinkW(HostPathForApi(newPath).c_str(), HostPathForApi(existing).c_str(),
                         nullptr))
        return LastError();
    return 0;
}

int HostFileReplaceable(const std::string& hostPath) {
    // Replacing a file deletes it: a program that holds it open without sharing its deletion
    // (as DOSBox holds the files the board has open) refuses this open.
    const OwnedHandle handle(CreateFileW(HostPathForApi(hostPath).c_str(), DELETE, ShareAll,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.Valid())
        return 0;
    const int error = LastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

int TakeHostFileMode(HostFile&, const std::string&) {
    // The new file keeps the attributes it was created with: Windows gives a file no owner's
    // bits of its own to copy.
    return 0;
}

int SyncHostDirectoryOf(const std::string&) {
    // MoveFileEx with MOVEFILE_WRITE_THROUGH has put the names on disk already.
    return 0;
}

int SyncHostFile(HostFile& file) {
    if (FlushFileBuffers(HandleOf(file)))
        return 0;
    const DWORD error = GetLastError();
    // A file system that cannot flush this file has nothing more to give it.
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_WRITE_PROTECT || error == ERROR_ACCESS_DENIED)
        return 0;
    return static_cast<int>(error);
}

int HostFileWritable(const std::string& hostPath) {
    const DWORD attributes = GetFileAttributesW(HostPathForApi(hostPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const int error = LastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ERROR_ACCESS_DENIED : 0;
}

bool HostFileIsAt(const HostFile& file, const std::string& hostPath) {
    // A file open here cannot lose its name to another: Windows deletes it only once every
    // handle is closed, and refuses a new file of that name meanwhile.
    (void)file;
    return GetFileAttributesW(HostPathForApi(hostPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int HostReplacedPath(const std::string& hostPath, std::string& replaced) {
    // The board's files are replaced as the names they have: links of the file system are
    // not followed.
    replaced = hostPath;
    return 0;
}

bool HostParentExists(const std::string& hostPath) {
    std::string_view path = hostPath;
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.remove_suffix(1);
    const std::size_t separator = path.find_last_of("\\/");
    std::string parent;
    if (separator == std::string_view::npos)
        parent = path.size() >= 2 && path[1] == ':' ? std::string(path.substr(0, 2)) + "." : ".";
    else if (separator == 2 && path[1] == ':')
        parent = std::string(path.substr(0, 3));
    else
        parent = std::string(path.substr(0, separator));
    const DWORD attributes = GetFileAttributesW(HostPathForApi(parent).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace karvex
