// Files of the host, opened by host path: the stand-in for the DOS file services (open,
// create, read, write, move the file pointer, close).
//
// Every operation gives back 0 or the host's errno; MapHostError (host_errors.h) says what it
// means in DOS terms. Interrupted calls are retried. A HostFile closes its handle when it goes
// out of scope; CloseHostFile closes it and reports what the close found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace karvex {

enum class HostAccess { ReadOnly, WriteOnly, ReadWrite };

struct HostFile {
    int fd = -1;               // the open handle, -1 when closed
    bool regular = false;      // a regular file: it can be cut to length and flushed
    bool syncAtClose = false;  // flush to stable storage when closed

    HostFile() = default;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    ~HostFile();
};

// Opens an existing entry. A directory is refused (EISDIR) whatever the access asked for, as
// DOS refuses to open one. Opening never waits for a device or a pipe's other end.
int OpenHostFile(const std::string& hostPath, HostAccess access, HostFile& file);

// Creates the file when it is missing (mode 0666 less the umask), never truncating an
// existing one, and gives it back open for writing only.
int CreateHostFile(const std::string& hostPath, HostFile& file);

// Reads up to buffer.size() bytes at the file position; count 0 at the end of the file. A stop
// signal received before the read ends the run as a break.
int ReadHostFile(HostFile& file, std::span<char> buffer, std::size_t& count);

// Reads up to buffer.size() bytes at offset, as many as the file has there; the file position
// stays.
int ReadHostFileAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                   std::size_t& count);

// Writes the bytes at the file position. count tells how many reached the file: fewer than
// asked, with ENOSPC, when the medium is full.
int WriteHostFile(HostFile& file, std::span<const char> bytes, std::size_t& count);

// Writes the bytes at offset in one positioned write (repeated only for the part a signal
// interrupted); the file position stays.
int WriteHostFileAt(HostFile& file, std::uint64_t offset, std::span<const char> bytes,
                    std::size_t& count);

// Cuts a regular file to length 0; other files (devices) have no length and are left alone.
int TruncateHostFile(HostFile& file);

// Cuts a regular file back to length bytes; other files (devices) are left alone.
int CutHostFile(HostFile& file, std::uint64_t length);

// The length of the file in bytes (0 for a file that has none, such as a device).
int HostFileLength(HostFile& file, std::uint64_t& length);

// Closes the handle, first flushing the file to stable storage when it asked for it and can
// be flushed. The handle is closed in every case.
int CloseHostFile(HostFile& file);

// Whether the directory that should hold hostPath's last name exists: what tells a missing
// file (ENOENT in an existing directory) from a missing path.
bool HostParentExists(const std::string& hostPath);

}  // namespace karvex
