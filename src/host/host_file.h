// Files of the host, opened by host path: the stand-in for the DOS file services (open,
// create, read, write, move the file pointer, close).
//
// Every operation gives back 0 or the host's error code; MapHostError (host_errors.h) says what it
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
    int fd = -1;               // the host's handle of the open file, -1 when closed
    bool regular = false;      // a regular file: it can be cut to length and flushed
    bool syncAtClose = false;  // flush to stable storage when closed
    bool writeOnly = false;    // opened for writing only: it cannot be read

    HostFile() = default;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    ~HostFile();
};

// Closes a handle of the host, whatever the close finds: for handles that go out of scope.
void DropHostHandle(int handle);

// Opens an existing entry. A directory is refused (the host's is-a-directory error) whatever the
// access asked for, as DOS refuses to open one. Opening never waits for a device or a pipe's other
// end.
int OpenHostFile(const std::string& hostPath, HostAccess access, HostFile& file);

// A host directory held open, so that names in it are opened without their path being looked
// up again. Closed when it goes out of scope.
struct HostDirectory {
    int fd = -1;

    HostDirectory() = default;
    explicit HostDirectory(int handle) : fd(handle) {}
    HostDirectory(const HostDirectory&) = delete;
    HostDirectory& operator=(const HostDirectory&) = delete;
    HostDirectory(HostDirectory&& other) noexcept;
    HostDirectory& operator=(HostDirectory&& other) noexcept;
    ~HostDirectory();
};

// Opens an existing entry for reading and reads up to buffer.size() bytes from its start, as
// OpenHostFile and ReadHostFile would, without asking for its status when both succeed: the
// entry is name in directory, or the host path name when directory is nullptr. Gives back the
// open's failure (a directory is refused as OpenHostFile refuses it, the read telling it);
// readError is the read's (HostStop included), the file then being open.
int OpenHostFileReading(const HostDirectory* directory, const char* name, HostFile& file,
                        std::span<char> buffer, std::size_t& count, int& readError);

// Creates the file when it is missing (readable and writable as far as the process's file
// creation mask allows), never truncating an
// existing one, and gives it back open for writing only.
int CreateHostFile(const std::string& hostPath, HostFile& file);

// Creates a new file, empty, and gives it back open for writing only; a file or folder of that
// name that exists already is left alone and the create fails (IsExistingEntryError).
int CreateNewHostFile(const std::string& hostPath, HostFile& file);

// Whether a host error says that an entry of the name exists already.
bool IsExistingEntryError(int hostError);

// What a read or an open gives back, in place of a host error, when a stop signal was received
// before it or while it waited: it did nothing, and its caller ends the run.
inline constexpr int HostStop = -1;

// Reads up to buffer.size() bytes at the file position; count 0 at the end of the file. A stop
// signal received before the read gives HostStop.
int ReadHostFile(HostFile& file, std::span<char> buffer, std::size_t& count);

// Reads up to buffer.size() bytes at offset, as many as the file has there; the file position
// stays.
int ReadHostFileAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                   std::size_t& count);

// Writes the bytes at the file position. count tells how many reached the file: fewer than
// asked, with the host's full-medium error, when the medium is full.
int WriteHostFile(HostFile& file, std::span<const char> bytes, std::size_t& count);

// Writes the bytes at offset in one positioned write (repeated only for the part a signal
// interrupted); the file position stays.
int WriteHostFileAt(HostFile& file, std::uint64_t offset, std::span<const char> bytes,
                    std::size_t& count);

// How WriteAllBytes waits for a stream that takes nothing.
enum class StreamWait {
    NotAStream,       // not at all: a disk file, whose writes do not wait for long
    AsLongAsItTakes,  // until the stream takes the bytes or a stop signal comes
    Limited,          // up to a number of milliseconds in all
};

// What WriteAllBytes gives back, in place of a host error, when a stream did not take the
// bytes within the time it was given.
inline constexpr int HostTimedOut = -2;

// Writes all bytes to the host's handle of an open file or stream, at its position or, when offset
// is given, from that offset on, going on after partial writes and interrupted calls. count tells
// how many were written. A write that takes nothing counts as a full medium: it never loops. Every
// writer of the program goes through it.
//
// wait other than NotAStream: the handle is a stream (standard output, a terminal), which may
// not take its bytes for a while (a pipe whose reader does not read, a stream left
// non-blocking). The stream is then waited on, never blocked in: for as long as it takes
// (AsLongAsItTakes), until a stop signal comes (HostStop); or for limitMs milliseconds in all
// (Limited), a stop signal left to the limit (HostTimedOut), so that the last output of a run
// that a signal ends still gets its chance.
int WriteAllBytes(int handle, std::span<const char> bytes, const std::uint64_t* offset,
                  std::size_t& count, StreamWait wait = StreamWait::NotAStream, int limitMs = 0);

// Cuts a regular file to length 0; other files (devices) have no length and are left alone.
// A file open for reading only gives EBADF.
int TruncateHostFile(HostFile& file);

// Cuts a regular file back to length bytes; other files (devices) are left alone.
int CutHostFile(HostFile& file, std::uint64_t length);

// The length of the file in bytes (0 for a file that has none, such as a device).
int HostFileLength(HostFile& file, std::uint64_t& length);

// Closes the handle, first flushing the file to stable storage when it asked for it and can
// be flushed. The handle is closed in every case.
int CloseHostFile(HostFile& file);

// A path under which the file that the handle holds can be opened again, whatever became of its
// name since it was opened (renamed, replaced or deleted); empty when the host has none.
std::string HostPathOfOpenFile(const HostFile& file);

// Takes an exclusive lock on the open file without waiting for it: 0, or the host's
// would-block (sharing) error when another process holds one. The lock lasts while the handle
// is open; a process that ends, however it ends, gives its locks up.
int LockHostFile(HostFile& file);

// Removes the file at hostPath. 0 or the host error.
int RemoveHostFile(const std::string& hostPath);

// Gives the file at from the name to, replacing a file of that name in one step: whoever opens
// to meets either the old file or the new one, never none. Both are in one directory. 0 or the
// host error.
int RenameHostFileOver(const std::string& from, const std::string& to);

// Gives the file at existing a second name, newPath, in the same folder (a hard link). 0 or
// the host error; a file system without links gives its refusal.
int LinkHostFile(const std::string& existing, const std::string& newPath);

// Whether the file at hostPath can be replaced now: on Windows a file that another program holds
// open without sharing its deletion cannot be (the sharing error); a missing file can. On POSIX
// every file can. 0 or the host error.
int HostFileReplaceable(const std::string& hostPath);

// Gives the open file the permission bits of the file at modelPath and, when the process runs
// as the superuser, its owner and group; nothing when the model is missing (or on Windows).
// 0 or the host error.
int TakeHostFileMode(HostFile& file, const std::string& modelPath);

// Flushes the directory that holds hostPath to stable storage, so that names given in it last;
// a host or file system that cannot flush a directory counts as done. 0 or the host error.
int SyncHostDirectoryOf(const std::string& hostPath);

// Flushes the open file to stable storage now, where it can be flushed. 0 or the host error.
int SyncHostFile(HostFile& file);

// Whether this process may write the existing file at hostPath (its effective rights): 0, the
// host's access error, or the host error of the look. A missing file gives 0.
int HostFileWritable(const std::string& hostPath);

// Whether the open file is the one the name hostPath has now: false once the name has been
// removed or given to another file (or when either cannot be looked at).
bool HostFileIsAt(const HostFile& file, const std::string& hostPath);

// The path whose file a write through hostPath reaches, for replacing it by a rename: a
// symbolic link's final target (so that the link stays), otherwise hostPath itself, missing
// or not. 0 or the host error.
int HostReplacedPath(const std::string& hostPath, std::string& replaced);

// Whether the directory that should hold hostPath's last name exists: what tells a missing
// file (a missing entry in an existing directory) from a missing path.
bool HostParentExists(const std::string& hostPath);

}  // namespace karvex
