// The host file system on Windows: paths reach the host as wide strings, in their long form;
// host names are the UTF-8 of their UTF-16 names.
#include <io.h>
#include <windows.h>

#include <string>

#include "host/host_fs.h"
#include "host/host_paths.h"
#include "host/host_win32.h"

namespace karvex {
namespace {

// 100-nanosecond ticks between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr std::int64_t EpochTicks = 116444736000000000LL;
constexpr std::int64_t TicksPerSecond = 10000000;

std::int64_t TicksSinceEpoch(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime) -
           EpochTicks;
}

// Seconds since the epoch, rounded down, and the nanoseconds beyond them.
void SplitTicks(std::int64_t ticks, std::int64_t& seconds, std::int64_t& nanoseconds) {
    seconds = ticks / TicksPerSecond;
    std::int64_t rest = ticks % TicksPerSecond;
    if (rest < 0) {
        rest += TicksPerSecond;
        --seconds;
    }
    nanoseconds = rest * 100;
}

int LastError() {
    return static_cast<int>(GetLastError());
}

// The last name of a host path.
std::string_view LastName(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Windows also finds an entry by its short name ("PCBOAR~1"), which the DOS view does not use:
// DOS names follow the same rule on every host. Short names are the ones with a tilde; whether
// such a name is the entry's own is asked of the directory. 0, or the missing-file error.
int RefuseShortName(const std::string& path) {
    const std::string_view name = LastName(path);
    if (name.find('~') == std::string_view::npos)
        return 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(HostPathForApi(path).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return 0;  // a root or a device: the status query tells
    FindClose(search);
    const std::wstring wanted = WideFromUtf8(name);
    const bool own = CompareStringOrdinal(found.cFileName, -1, wanted.c_str(),
                                          static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL;
    return own ? 0 : ERROR_FILE_NOT_FOUND;
}

OwnedHandle OpenForQuery(const std::string& path, DWORD access, bool followLinks) {
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return OwnedHandle(CreateFileW(HostPathForApi(path).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, flags, nullptr));
}

void Fill(const BY_HANDLE_FILE_INFORMATION& status, HostEntryInfo& info) {
    const DWORD attributes = status.dwFileAttributes;
    info.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.symbolicLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.regular = !info.directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    info.ownerMayWrite = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    info.size = (static_cast<std::uint64_t>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
    info.device = status.dwVolumeSerialNumber;
    info.inode = (static_cast<std::uint64_t>(status.nFileIndexHigh) << 32) | status.nFileIndexLow;
    SplitTicks(TicksSinceEpoch(status.ftLastWriteTime), info.modifiedSeconds,
               info.modifiedNanoseconds);
}

}  // namespace

int HostEntryStatus(const std::string& path, bool followLinks, HostEntryInfo& info) {
    // Wildcards are no part of a name here: without this the host would search for them.
    if (LastName(path).find_first_of("*?") != std::string_view::npos)
        return ERROR_INVALID_NAME;
    if (HasOverlongName(path))
        return ERROR_FILENAME_EXCED_RANGE;
    if (const int error = RefuseShortName(path); error != 0)
        return error;
    const OwnedHandle handle = OpenForQuery(path, FILE_READ_ATTRIBUTES, followLinks);
    if (!handle.Valid())
        return LastError();
    BY_HANDLE_FILE_INFORMATION status{};
    if (!GetFileInformationByHandle(handle.handle, &status)) {
        // A device (NUL, CON) answers no such question: an entry that is no file.
        if (GetFileType(handle.handle) == FILE_TYPE_CHAR) {
            info = HostEntryInfo{};
            return 0;
        }
        return LastError();
    }
    Fill(status, info);
    return 0;
}

int HostEntryStatusIn(const HostDirectory*, const std::string& folderPath, std::string_view name,
                      bool followLinks, HostEntryInfo& info) {
    // By the path: a name is opened for its status relative to no folder here.
    return HostEntryStatus(JoinHostPath(folderPath, name), followLinks, info);
}

bool IsMissingEntryError(int hostError) {
    return hostError == ERROR_FILE_NOT_FOUND || hostError == ERROR_PATH_NOT_FOUND ||
           hostError == ERROR_INVALID_NAME || hostError == ERROR_BAD_PATHNAME;
}

int HostDirectoryEnterable(const std::string& path) {
    const OwnedHandle handle = OpenForQuery(path, FILE_TRAVERSE | SYNCHRONIZE, true);
    return handle.Valid() ? 0 : LastError();
}

int ListHostDirectory(const std::string& path,
                      const std::function<void(std::string_view, HostEntryKind)>& take,
                      HostEntryInfo& directory, bool& haveInfo, bool& opened, HostDirectory* held) {
    haveInfo = HostEntryStatus(path, true, directory) == 0;
    if (held != nullptr) {
        // Held open for the names in it, which then open relative to it (OpenHostFileReading).
        // A directory that cannot be held is listed all the same: its names open by path.
        const HANDLE handle = CreateFileW(
            HostPathForApi(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
            if (fd >= 0)
                *held = HostDirectory(fd);
            else
                CloseHandle(handle);
        }
    }
    const std::wstring pattern = HostPathForApi(JoinHostPath(path, "*"));
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // The root of an empty drive has no entry at all, not even "." and "..".
        opened = error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
        return opened ? 0 : static_cast<int>(error);
    }
    opened = true;
    for (;;) {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") {
            const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            take(Utf8FromWide(name), isLink        ? HostEntryKind::Unknown
                                     : isDirectory ? HostEntryKind::Directory
                                                   : HostEntryKind::File);
        }
        if (!FindNextFileW(search, &found)) {
            const DWORD error = GetLastError();
            FindClose(search);
            return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
        }
    }
}

int HostDirectoryStatus(const HostDirectory&, HostEntryInfo&) {
    // Not taken on this host: a held directory serves the opens of exact names only, and a
    // name the listing would find otherwise goes by the full rules.
    return ERROR_INVALID_HANDLE;
}

bool HostPathTakesName(std::size_t pathLength) {
    // Paths reach the host in their long form, "\\?\" and at most 32,767 UTF-16 units.
    constexpr std::size_t LongestPath = 32767 - 4;
    constexpr std::size_t LongestName = 255;
    return pathLength + LongestName + 1 < LongestPath;
}

void HostClock(std::int64_t& seconds, std::int64_t& nanoseconds) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    SplitTicks(TicksSinceEpoch(now), seconds, nanoseconds);
}

int HostWorkingDirectory(std::string& path) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return LastError();
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length);
    }
    std::wstring_view wide = buffer;
    // The long form ("\\?\C:\..."), as the process may have been started in it.
    if (wide.starts_with(L"\\\\?\\") && wide.size() >= 6 && wide[5] == L':')
        wide.remove_prefix(4);
    path = Utf8FromWide(wide);
    return 0;
}

bool HostLocalTime(std::int64_t seconds, CalendarTime& local) {
    // The system's conversions take FILETIMEs from 1601 to the year 30827.
    constexpr std::int64_t Latest = 910692730085LL;
    if (seconds < -EpochTicks / TicksPerSecond || seconds > Latest)
        return false;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds * TicksPerSecond + EpochTicks);
    const FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal{};
    SYSTEMTIME there{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &there))
        return false;
    local = CalendarTime{there.wYear, there.wMonth,  there.wDay,
                         there.wHour, there.wMinute, there.wSecond};
    return true;
}

}  // namespace karvex
