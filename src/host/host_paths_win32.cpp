// The host's paths on Windows: the system's drive letters, paths with a drive letter and
// backslashes (slashes taken too), compared as Windows compares names, whatever their case.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "dos/dos_names.h"
#include "host/host_paths.h"
#include "host/host_win32.h"

namespace karvex {
namespace {

// Windows takes both slashes, so each test and split in these functions must accept either one.
bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// Exactly three characters, as in "C:\". "C:" alone is no root: Windows reads it as the current
// folder of that drive.
bool IsRoot(std::string_view folder) {
    return folder.size() == 3 && folder[1] == ':' && IsSeparator(folder[2]);
}

// A folder without the separators at its end, but for the root of a drive.
std::string_view WithoutTrailingSeparators(std::string_view folder) {
    // "C:\DOS\\" becomes "C:\DOS", while "C:\\" stops at "C:\", since "C:" would name another
    // folder. The size test keeps a lone "\" and ends the loop on an empty folder.
    while (folder.size() > 1 && IsSeparator(folder.back()) && !IsRoot(folder))
        folder.remove_suffix(1);
    return folder;
}

// Whether two texts name the same thing as Windows compares names: ignoring case, a slash as a
// backslash.
bool SameAsHostNames(std::string_view a, std::string_view b) {
    std::wstring wideA = WideFromUtf8(a);
    std::wstring wideB = WideFromUtf8(b);
    // The ordinal comparison can ignore case but holds the two slashes to be different, so both
    // copies are brought to backslashes first.
    for (std::wstring* wide : {&wideA, &wideB}) {
        for (wchar_t& ch : *wide) {
            if (ch == L'/')
                ch = L'\\';
        }
    }
    // The result is compared with CSTR_EQUAL because unequal texts give nonzero values too; a
    // failed call gives 0 and so counts as different.
    return CompareStringOrdinal(wideA.c_str(), static_cast<int>(wideA.size()), wideB.c_str(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

// The long form's prefixes that a final path name carries.
std::wstring WithoutLongPrefix(std::wstring path) {
    // Tested before the shorter prefix, which these paths begin with as well.
    // "\\?\UNC\server\share" loses eight characters and gets two backslashes back:
    // "\\server\share".
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}

}  // namespace

std::vector<HostDrive> HostDrives() {
    std::vector<HostDrive> drives;
    // Bit 0 stands for A, bit 1 for B and so on: a mask of 0x0C gives "C:\" and "D:\". A failed
    // call gives 0, and with it an empty list.
    const DWORD letters = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((letters & (1u << i)) != 0) {
            const char letter = static_cast<char>('A' + i);
            drives.push_back(HostDrive{letter, std::string(1, letter) + ":\\"});
        }
    }
    return drives;
}

bool HostPathIsAbsolute(std::string_view path) {
    // "C:DOS" and "\DOS" are not absolute: the first depends on the drive's current folder, the
    // second on the current drive.
    const bool drive = path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]);
    const bool share = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    return drive || share;
}

std::string JoinHostPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || !IsSeparator(path.back()))
        path.push_back('\\');
    path.append(name);
    return path;
}

bool HostFolderHolds(std::string_view folder, std::string_view path) {
    folder = WithoutTrailingSeparators(folder);
    // The length is tested first, so that a path shorter than the folder is turned down without a
    // comparison.
    if (path.size() < folder.size() || !SameAsHostNames(path.substr(0, folder.size()), folder))
        return false;
    // A matching beginning is not enough: "C:\DOS" must not hold "C:\DOSX", so a separator or the
    // end has to follow. A root already ends in its separator, so anything may follow it. A folder
    // holds itself.
    return IsRoot(folder) || path.size() == folder.size() || IsSeparator(path[folder.size()]);
}

std::vector<std::string> HostComponentsBelow(std::string_view folder, std::string_view path) {
    folder = WithoutTrailingSeparators(folder);
    // Nothing checks here that path lies below folder; the caller has to know it, as from
    // HostFolderHolds. The minimum keeps substr from throwing when path is the shorter one.
    const std::string_view rest = path.substr(std::min(folder.size(), path.size()));
    std::vector<std::string> components;
    for (const std::string_view component : SplitComponentsAt(rest, "\\/"))
        components.emplace_back(component);
    return components;
}

std::string HostFolderOf(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    // "C:FILE" gives "C:", the current folder of that drive; a bare "FILE" gives ".".
    if (separator == std::string_view::npos)
        return path.size() >= 2 && path[1] == ':' ? std::string(path.substr(0, 2)) : ".";
    // "C:\FILE" keeps the separator and gives "C:\", because "C:" would mean the drive's current
    // folder.
    if (separator == 2 && path[1] == ':')
        return std::string(path.substr(0, 3));
    if (separator == 0)
        return std::string(path.substr(0, 1));
    return std::string(path.substr(0, separator));
}

std::string HostHomeFolder() {
    // HOME when it is set, as the POSIX tools of Windows set it; else the user's profile.
    for (const wchar_t* variable : {L"HOME", L"USERPROFILE"}) {
        // A variable that is set but empty is passed over like a missing one; when neither helps,
        // the result is an empty string.
        if (const wchar_t* home = _wgetenv(variable); home != nullptr && home[0] != L'\0')
            return Utf8FromWide(home);
    }
    return {};
}

int HostRealPath(const std::string& path, std::string& real) {
    // Opening follows links, so the handle is the target's and its final name is the real path.
    // Backup semantics are needed to open a folder at all.
    const OwnedHandle handle(CreateFileW(HostPathForApi(path).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    if (!handle.Valid())
        return static_cast<int>(GetLastError());
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle.handle, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return static_cast<int>(GetLastError());
        // On success the length leaves out the closing null and is less than the buffer; when the
        // buffer is too small it is the size needed, null included. With 260 units and a name of
        // 300, the first call gives 301 and the second 300.
        if (length < final.size()) {
            final.resize(length);
            break;
        }
        final.resize(length);
    }
    real = Utf8FromWide(WithoutLongPrefix(final));
    return 0;
}

int HostFolderReadable(const std::string& path) {
    // The open itself is the test: it asks for the rights to list and traverse, reads nothing, and
    // the handle closes on return.
    const OwnedHandle handle(
        CreateFileW(HostPathForApi(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.Valid() ? 0 : static_cast<int>(GetLastError());
}

// Other errors, such as a denied access, give false, since they do not show that the path is
// missing.
bool IsMissingPathError(int hostError) {
    switch (hostError) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
            return true;
        default:
            return false;
    }
}

std::string HostErrorText(int hostError) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; it must be
    // freed with LocalFree. Inserts are ignored because no arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hostError), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr)
        LocalFree(text);
    // Without the line end and the full stop the system puts behind its messages.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    // A code the system has no message for still gives a text, such as "error 12345".
    if (message.empty())
        return "error " + std::to_string(hostError);
    return Utf8FromWide(message);
}

namespace {

// Reads the handle to its end into file.text, at most limit bytes; a pipe's end is its end.
void ReadToEnd(HANDLE handle, std::size_t limit, HostTextFile& file) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writer has closed reports a broken pipe, which is its normal end and no
            // error.
            if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
                file.error = static_cast<int>(error);
            break;
        }
        if (got == 0)
            break;
        file.text.append(buffer, got);
        // Checked after the append, so text may pass the limit by up to one buffer before reading
        // stops. Exactly limit bytes are still accepted.
        if (file.text.size() > limit) {
            file.tooLarge = true;
            break;
        }
    }
    // A caller gets the whole contents or none, never a part cut off by an error or the limit.
    if (file.error != 0 || file.tooLarge)
        file.text.clear();
}

HostTextFile ReadWhole(const std::string& path, std::size_t limit, bool streams) {
    HostTextFile file;
    // Without streams, "-" is an ordinary file name. The standard input's handle is not owned here
    // and stays open.
    if (streams && path == "-") {
        ReadToEnd(HandleOfDescriptor(0), limit, file);
        return file;
    }
    const std::wstring wide = HostPathForApi(path);
    // Folders are found before the open, which would fail on them with a mere access error. If the
    // attributes cannot be had, the open below reports the reason.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.isFolder = true;
        return file;
    }
    const OwnedHandle handle(CreateFileW(wide.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid()) {
        file.error = static_cast<int>(GetLastError());
        return file;
    }
    // Only a disk file is read, unless streams are asked for: a pipe or a device could hold
    // the run up.
    if (GetFileType(handle.handle) != FILE_TYPE_DISK && !streams) {
        file.notRegular = true;
        return file;
    }
    ReadToEnd(handle.handle, limit, file);
    return file;
}

}  // namespace

HostTextFile ReadHostTextFile(const std::string& path, std::size_t limit) {
    return ReadWhole(path, limit, false);
}

HostTextFile ReadHostInputFile(const std::string& path, std::size_t limit) {
    return ReadWhole(path, limit, true);
}

}  // namespace karvex
