// The one temporary-directory fixture of the tests: a real directory for tests that touch the
// disk, removed with all it holds. A directory that cannot be made fails the test at once
// (an exception in the test body), so that no test ever writes where its directory should
// have been.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace karvex::testing {

// A fresh directory of the host's, only this process's (on POSIX under /tmp, short, so that
// host paths fit DOS's 79-character limit), as a host path; an empty path and the reason when
// none can be made. Host code: temp_dir_posix.cpp, temp_dir_win32.cpp.
std::string MakeScratchDirectory(std::string& reason);

// A host path given in UTF-8 as the file system library takes it: on Windows the library would
// read a narrow string in the ANSI code page.
inline std::filesystem::path HostPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A host path as UTF-8, the form the tests hold paths in.
inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A name joined to a host folder as the program joins them: "/" on POSIX, "\\" on Windows.
std::string JoinedHostPath(const std::string& folder, const std::string& name);

// The host's words for a file that does not exist, as the program reports them.
std::string MissingFileText();

// Gives back to the owner what a test took away of an entry (write, search), so that it can be
// removed.
void AllowRemoval(const std::string& path);

// A fresh directory, removed with everything in it at the end, permissions restored first.
struct TempDir {
    std::string path;

    TempDir() {
        std::string reason;
        path = MakeScratchDirectory(reason);
        if (path.empty())
            throw std::runtime_error("cannot make a temporary directory: " + reason);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Permissions a test took away must not keep its files from going.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored))
                AllowRemoval(it->path().string());
        }
        AllowRemoval(path);
        std::filesystem::remove_all(path, ignored);
    }

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string Path(const std::string& relative) const { return path + "/" + relative; }

    // A directory (and its parents) below the root.
    std::string Dir(const std::string& relative) const {
        std::filesystem::create_directories(HostPath(Path(relative)));
        return Path(relative);
    }

    // A file below the root with the given bytes; its directory is made when missing.
    std::string File(const std::string& relative, const std::string& bytes = "") const {
        const std::filesystem::path file = HostPath(Path(relative));
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return Path(relative);
    }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(HostPath(path).parent_path());
    std::ofstream out(HostPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(HostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a folder with its bytes, by name: what a board folder holds, to compare
// before and after a run.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder)))
        contents[Utf8Of(entry.path().filename())] = ReadFile(Utf8Of(entry.path()));
    return contents;
}

inline bool FileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(HostPath(path), ignored));
}

}  // namespace karvex::testing
