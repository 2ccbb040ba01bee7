// Scratch directories of the tests on Windows: in the user's temporary folder.
#include <windows.h>

#include <random>

#include "temp_dir.h"

namespace karvex::testing {

std::string MakeScratchDirectory(std::string& reason) {
    char base[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof base, base);
    // Zero means failure; a length above MAX_PATH is the size the call would have needed, with no
    // usable path in base. On success the path ends in a backslash, so the name is appended
    // directly.
    if (length == 0 || length > MAX_PATH) {
        reason = "no temporary folder (error " + std::to_string(GetLastError()) + ")";
        return {};
    }
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = base;
        // An 8.3 name (eight characters, no dot), as on POSIX: the board sees it as it is.
        path += "kv";
        // sizeof letters is 37 with the terminating null, so the index runs from 0 to 35 and never
        // picks the null.
        for (int i = 0; i < 6; ++i)
            path += letters[random() % (sizeof letters - 1)];
        // Creating the directory is also the test that the name is free, so two processes cannot
        // both get it.
        if (CreateDirectoryA(path.c_str(), nullptr))
            return path;
        // Only a taken name is worth another try; other errors end the search with their reason.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            reason = path + ": error " + std::to_string(GetLastError());
            return {};
        }
    }
    reason = "no free name in " + std::string(base);
    return {};
}

std::string JoinedHostPath(const std::string& folder, const std::string& name) {
    return folder + "\\" + name;
}

std::string MissingFileText() {
    // As the system words it, without its line end and full stop.
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast
    // of its address and the LocalFree after the copy.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 && text != nullptr ? std::string(text, length) : "";
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

void AllowRemoval(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // look read-only. Windows refuses to delete read-only files; the other attributes are kept.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

}  // namespace karvex::testing
