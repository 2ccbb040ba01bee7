// Real temporary directories for tests that touch the disk, and the working directory put
// back after a test that moves it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace karvex::testing {

// A fresh directory under /tmp (short, so that host paths fit DOS's 79-character limit),
// removed with everything in it at the end, permissions restored first.
struct TempTree {
    std::string root;

    TempTree() {
        char name[] = "/tmp/kvxXXXXXX";
        if (mkdtemp(name) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = name;
    }
    ~TempTree() {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                chmod(it->path().c_str(), 0700);
        }
        chmod(root.c_str(), 0700);
        std::filesystem::remove_all(root, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::string Path(const std::string& relative) const { return root + "/" + relative; }

    // A directory (and its parents) below the root.
    std::string Dir(const std::string& relative) const {
        std::filesystem::create_directories(Path(relative));
        return Path(relative);
    }

    // A file below the root with the given bytes; its directory is made when missing.
    std::string File(const std::string& relative, const std::string& bytes = "") const {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }
};

// Moves the working directory for the length of a scope.
struct WorkingDirectoryScope {
    std::string saved;

    explicit WorkingDirectoryScope(const std::string& directory) {
        saved = std::filesystem::current_path().string();
        std::filesystem::current_path(directory);
    }
    ~WorkingDirectoryScope() {
        std::error_code ignored;
        std::filesystem::current_path(saved, ignored);
    }
    WorkingDirectoryScope(const WorkingDirectoryScope&) = delete;
    WorkingDirectoryScope& operator=(const WorkingDirectoryScope&) = delete;
};

// A host path typed the DOS way: drive C:, backslashes, letters upper-cased.
inline std::string DosForm(const std::string& hostPath) {
    std::string dos = "C:";
    for (const char ch : hostPath) {
        if (ch == '/')
            dos.push_back('\\');
        else if (ch >= 'a' && ch <= 'z')
            dos.push_back(static_cast<char>(ch - 'a' + 'A'));
        else
            dos.push_back(ch);
    }
    return dos;
}

}  // namespace karvex::testing
