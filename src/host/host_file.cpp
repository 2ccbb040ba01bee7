// The parts of the host's files that are the same on every host: handles moved and closed
// when they go out of scope, and the writes that go through WriteAllBytes.
#include <utility>

#include "host/host_file.h"

namespace karvex {

HostFile::HostFile(HostFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      regular(other.regular),
      syncAtClose(other.syncAtClose),
      writeOnly(other.writeOnly) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            DropHostHandle(fd);
        fd = std::exchange(other.fd, -1);
        regular = other.regular;
        syncAtClose = other.syncAtClose;
        writeOnly = other.writeOnly;
    }
    return *this;
}

HostFile::~HostFile() {
    if (fd >= 0)
        DropHostHandle(fd);
}

HostDirectory::HostDirectory(HostDirectory&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

HostDirectory& HostDirectory::operator=(HostDirectory&& other) noexcept {
    if (this != &other) {
        if (fd >= 0)
            DropHostHandle(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

HostDirectory::~HostDirectory() {
    if (fd >= 0)
        DropHostHandle(fd);
}

int WriteHostFile(HostFile& file, std::span<const char> bytes, std::size_t& count) {
    return WriteAllBytes(file.fd, bytes, nullptr, count);
}

int WriteHostFileAt(HostFile& file, std::uint64_t offset, std::span<const char> bytes,
                    std::size_t& count) {
    return WriteAllBytes(file.fd, bytes, &offset, count);
}

int TruncateHostFile(HostFile& file) {
    return CutHostFile(file, 0);
}

}  // namespace karvex
