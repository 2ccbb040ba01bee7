// Files named by their DOS names: the stand-in for the DOS file services (open, create, read,
// write, move the file pointer, close) as the board files use them.
//
// Every operation gives back a DOS error (dos_errors.h): Succeeded when it did what it was
// asked. A stop signal received before a read or an open, or while it waited, gives an error
// whose stop is set: the call did nothing, and the caller ends the run. A DosFile closes its
// handle when it goes out of scope; CloseDosFile closes it and reports what the close found.
//
// State: the operations that take a DOS name resolve it as ResolveDosPath does (dos_fs.h),
// reading the DOS view's state (dosview/view_state.h); OpenDosFileReading tries the held search
// directory first. The operations on an open file read only the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "dos/dos_errors.h"
#include "dosview/open_file.h"
#include "host/host_file.h"

namespace karvex {

// Whether the open file is a character device (no length, its failures read as a device's).
bool IsCharacterDevice(const DosFile& file);

// Whether the open file was opened for writing only, so that it cannot be read.
bool IsWriteOnly(const DosFile& file);

// Opens the existing file that dosName names. A directory is refused (access denied), as DOS
// refuses to open one. Opening never waits for a device or a pipe's other end.
DosError OpenDosFile(std::string_view dosName, DosAccess access, DosFile& file);

// Opens the existing file that dosName names for reading, as OpenDosFile does, and reads up to
// buffer.size() bytes from its start, as ReadDosFile would: count tells how many, readError
// how the read failed (a stop included), the file then staying open. A name in the directory
// that the running search lists opens by its exact name first, then by the listing; only when
// both miss is the name resolved in full.
DosError OpenDosFileReading(std::string_view dosName, DosFile& file, std::span<char> buffer,
                            std::size_t& count, DosError& readError);

// Opens the file with the first access given, creating it empty first when it is missing from
// a directory that exists (readable and writable as far as the process's file creation mask
// allows; an existing file is never emptied). When
// access is refused, the accesses that follow are tried in turn. flushAtClose: the file is
// flushed to stable storage when it is closed, where it can be.
DosError CreateOrOpenDosFile(std::string_view dosName, std::initializer_list<DosAccess> accesses,
                             bool flushAtClose, DosFile& file);

// Creates a new file, empty, and opens it for writing only, as DOS's create-new-file service
// does: when an entry of the name exists already, nothing is touched and the create fails with
// DOS error 80 (file exists). flushAtClose as above. Nothing is created on a CD image.
DosError CreateNewDosFile(std::string_view dosName, bool flushAtClose, DosFile& file);

// Removes the file that dosName names (a folder is refused, as DOS refuses it).
DosError DeleteDosFile(std::string_view dosName);

// Reads up to buffer.size() bytes at the file position; count 0 at the end of the file.
DosError ReadDosFile(DosFile& file, std::span<char> buffer, std::size_t& count);

// Reads up to buffer.size() bytes at offset, as many as the file has there; the file position
// stays.
DosError ReadDosFileAt(DosFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count);

// Writes the bytes at the file position, or at offset (the file position then stays). All of
// them are written or the error says why not: shortWrite when the medium is full.
DosError WriteDosFile(DosFile& file, std::span<const char> bytes);
DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes);
// The same, count telling how many of the bytes reached the file (fewer when it failed).
DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes,
                        std::size_t& count);

// Cuts a disk file to length 0; a device has no length and is left alone.
DosError TruncateDosFile(DosFile& file);

// Cuts a disk file back to length bytes; a device has no length and is left alone.
DosError CutDosFile(DosFile& file, std::uint64_t length);

// The length of the file in bytes (0 for a device).
DosError DosFileLength(DosFile& file, std::uint64_t& length);

// The names of an all-or-nothing run's files. Each takes a DOS name of a host folder's file
// (never one of a CD image, which is read only); a name that reaches no file is code 2 or 3.
//
// Locks the open file for as long as it is open (LockHostFile): another process that tries
// gets a sharing violation (5, extended 32).
DosError LockDosFile(DosFile& file);
// Removes the file.
DosError RemoveDosFile(std::string_view dosName);
// Gives the file from the name to in one step, replacing the file of that name.
DosError ReplaceDosFile(std::string_view from, std::string_view to);
// Gives the file existing the second name newName (a hard link), where the host can.
DosError LinkDosFile(std::string_view existing, std::string_view newName);
// Whether the file can be replaced now (a missing one can).
DosError CheckDosFileReplaceable(std::string_view dosName);
// Gives the open file the mode (and, to the superuser, the owner) of the file modelDosName
// names, when there is one.
DosError TakeDosFileMode(DosFile& file, std::string_view modelDosName);
// Flushes the names of the directory that holds the file to stable storage.
DosError SyncDosDirectoryOf(std::string_view dosName);

// Closes the handle, first flushing the file when it asked for it. The handle is closed in
// every case; closing a file that is not open does nothing.
DosError CloseDosFile(DosFile& file);

}  // namespace karvex
