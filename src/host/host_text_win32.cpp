/*
 * Converts names between UTF-8 and UTF-16 and prepares host paths for the Windows API.
 * HostPathForApi widens a path first, has dot components resolved while the system still does so,
 * and adds the long-form prefix last.
 */
#include <io.h>
#include <windows.h>

#include "host/host_win32.h"

namespace karvex {

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures, the second fills a string of exactly that length; the size is
    // passed, so no terminating null is counted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

namespace {

// Whether a path has a "." or ".." component, which the long form would take as names.
bool HasDotComponent(std::wstring_view path) {
    std::size_t start = 0;
    // Runs one step past the end, so that the last component is checked too.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\' || path[i] == L'/') {
            const std::wstring_view component = path.substr(start, i - start);
            if (component == L"." || component == L"..")
                return true;
            start = i + 1;
        }
    }
    return false;
}

}  // namespace

std::wstring HostPathForApi(std::string_view hostPath) {
    std::wstring wide = WideFromUtf8(hostPath);
    const bool absolute =
        wide.size() >= 3 && wide[1] == L':' && (wide[2] == L'\\' || wide[2] == L'/');
    // "C:x" and "\\server\share" fail this test and are returned only widened.
    if (!absolute)
        return wide;
    if (HasDotComponent(wide)) {
        // A folder given as C:\board\..\cds (a relative mount of a configuration): the
        // system applies the dots, as it would to the short form.
        const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        std::wstring full(length, L'\0');
        const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
        // Success gives a count without the terminating null that length includes: C:\board\..\cds
        // becomes C:\cds, with length 7 and written 6. On failure the path keeps its dots.
        if (written > 0 && written < length) {
            full.resize(written);
            wide = std::move(full);
        }
    }
    // After the prefix the system no longer takes a slash as a separator.
    for (wchar_t& ch : wide) {
        if (ch == L'/')
            ch = L'\\';
    }
    return L"\\\\?\\" + wide;
}

bool HasOverlongName(std::string_view hostPath) {
    constexpr std::size_t LongestName = 255;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= hostPath.size(); ++i) {
        if (i == hostPath.size() || hostPath[i] == '\\' || hostPath[i] == '/') {
            // A name never has more UTF-16 units than UTF-8 bytes, so only one above 255 bytes is
            // converted: 200 two-byte letters make 400 bytes but 200 units, and pass.
            if (i - start > LongestName &&
                WideFromUtf8(hostPath.substr(start, i - start)).size() > LongestName)
                return true;
            start = i + 1;
        }
    }
    return false;
}

HANDLE HandleOfDescriptor(int fd) {
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace karvex
