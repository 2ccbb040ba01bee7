// Scratch directories of the tests on POSIX.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "temp_dir.h"

namespace karvex::testing {

std::string MakeScratchDirectory(std::string& reason) {
    std::string pattern = "/tmp/kvxXXXXXX";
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
