// Scratch directories of the tests on POSIX.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "temp_dir.h"

namespace karvex::testing {

std::string MakeScratchDirectory(std::string& reason) {
    // An 8.3 name (eight characters, no dot), so that the board sees the folder by its own
    // name, and a test that types its host path gets that path in the records.
    std::string pattern = "/tmp/kvXXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        reason = pattern + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

std::string JoinedHostPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string MissingFileText() {
    return std::strerror(ENOENT);
}

void AllowRemoval(const std::string& path) {
    chmod(path.c_str(), 0755);
}

}  // namespace karvex::testing
