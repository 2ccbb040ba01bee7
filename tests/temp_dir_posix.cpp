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

void AllowRemoval(const std::string& path) {
    chmod(path.c_str(), 0755);
}

}  // namespace karvex::testing
