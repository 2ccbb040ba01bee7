// Temporary directories as the directory-service tests use them, and the working directory
// put back after a test that moves it.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace karvex::testing {

// The temporary directory under the name the directory-service tests use for it.
struct TempTree : TempDir {
    const std::string root = path;  // the directory's host path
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

// A host path typed the DOS way: its own drive letter (a POSIX path: drive C:), backslashes,
// letters upper-cased.
inline std::string DosForm(const std::string& hostPath) {
    const bool hasDrive = hostPath.size() >= 2 && hostPath[1] == ':';
    std::string dos = hasDrive ? "" : "C:";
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
