// The operations of the two kinds of drive, one set for both: a drive whose root is a host folder
// (folder_drive.cpp) and one whose root is a CD image (image_drive.cpp). Each operation is
// declared once per kind, the kind's location (drive_location.h) or open file first; name
// resolution (dos_fs.cpp) and the file services (dos_file.cpp) call them through std::visit on
// the location or the file, so that neither asks which kind it has. The checks of an operation
// stand once, in its kind's definition: an image drive refuses every write and every creation,
// as a read-only medium does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dos/dos_errors.h"
#include "dosview/drive.h"
#include "dosview/listed_entry.h"
#include "dosview/open_file.h"
#include "dosview/resolved_path.h"
#include "dosview/view_state.h"
#include "host/host_errors.h"
#include "host/host_file.h"

namespace karvex {

// Name resolution.

enum class Lookup { Found, Missing, Failed };

// What a component found: its host name, its DOS name (the board's name of a host entry),
// whether no form of it opens on the board, whether another entry's host name differs from its
// own in case only.
struct FoundEntry {
    std::string hostName;
    std::string dosName;
    bool beyondBoard = false;
    bool caseDuplicate = false;
    std::uint8_t notes = 0;  // what makes its name depend on the emulator (NameNote)
    std::string shadowing;  // entries the board shows by its name and never opens (ListedShadowing)
};

// Where the walk through a name's components begins: the drive's root.
std::string RootPath(const FolderLocation& location, const DosDrive& drive);
std::string RootPath(const ImageLocation& location, const DosDrive& drive);

// A name joined to a directory of the drive.
std::string JoinPath(const FolderLocation& location, std::string_view directory,
                     std::string_view name);
std::string JoinPath(const ImageLocation& location, std::string_view directory,
                     std::string_view name);

// Finds one component (filling already removed, no zero byte) in a directory of the drive,
// through the directory's kept listing; in an image, the location then holds the entry found.
Lookup FindComponent(FolderLocation& location, KeptListings& kept, const std::string& directory,
                     std::string_view name, FoundEntry& found, DosError& error);
Lookup FindComponent(ImageLocation& location, KeptListings& kept, const std::string& directory,
                     std::string_view name, FoundEntry& found, DosError& error);

// What a component's entry adds to the resolution of the name: whether the board can open
// it, and the name that stands for the component in the board's form of the path. The
// component is name (filling removed) as written at offset in the name (npos: a component of
// the working directory).
void TakeFoundEntry(const FolderLocation& location, const KeptListings& kept, std::string_view name,
                    std::string_view written, std::size_t offset, const FoundEntry& entry,
                    ResolvedPath& resolved);
void TakeFoundEntry(const ImageLocation& location, const KeptListings& kept, std::string_view name,
                    std::string_view written, std::size_t offset, const FoundEntry& entry,
                    ResolvedPath& resolved);

// Whether the directory that a name resolved without error names can be entered, or why not.
DosError CheckDirectory(const FolderLocation& location, KeptListings& kept,
                        const ResolvedPath& resolved);
DosError CheckDirectory(const ImageLocation& location, KeptListings& kept,
                        const ResolvedPath& resolved);

// Lists the directory that a name resolved without error names, for a search of dosDirectory.
DosError ListDirectory(const FolderLocation& location, DosViewState& view,
                       std::string_view dosDirectory, const ResolvedPath& resolved,
                       std::shared_ptr<const DirectoryListing>& listing);
DosError ListDirectory(const ImageLocation& location, DosViewState& view,
                       std::string_view dosDirectory, const ResolvedPath& resolved,
                       std::shared_ptr<const DirectoryListing>& listing);

// Files by the name resolved: each as the DOS file service of its name does it (dos_file.h).

DosError OpenByName(const FolderLocation& location, const ResolvedPath& resolved, DosAccess access,
                    DosFile& file);
DosError OpenByName(const ImageLocation& location, const ResolvedPath& resolved, DosAccess access,
                    DosFile& file);

DosError OpenByNameReading(const FolderLocation& location, const ResolvedPath& resolved,
                           DosFile& file, std::span<char> buffer, std::size_t& count,
                           DosError& readError);
DosError OpenByNameReading(const ImageLocation& location, const ResolvedPath& resolved,
                           DosFile& file, std::span<char> buffer, std::size_t& count,
                           DosError& readError);

DosError CreateOrOpenByName(const FolderLocation& location, const ResolvedPath& resolved,
                            std::initializer_list<DosAccess> accesses, bool flushAtClose,
                            DosFile& file);
DosError CreateOrOpenByName(const ImageLocation& location, const ResolvedPath& resolved,
                            std::initializer_list<DosAccess> accesses, bool flushAtClose,
                            DosFile& file);

// The host path of a host folder's file that the name names, or would name when created; the
// error when it reaches no host directory, and for every name on a CD image, where nothing is
// created or changed.
DosError FolderFilePath(const FolderLocation& location, const ResolvedPath& resolved,
                        std::string& hostPath);
DosError FolderFilePath(const ImageLocation& location, const ResolvedPath& resolved,
                        std::string& hostPath);

// Open files.

bool IsDevice(const HostFile& file);
bool IsDevice(const ImageFile& file);

bool IsOpenedWriteOnly(const HostFile& file);
bool IsOpenedWriteOnly(const ImageFile& file);

DosError ReadOpen(HostFile& file, std::span<char> buffer, std::size_t& count);
DosError ReadOpen(ImageFile& file, std::span<char> buffer, std::size_t& count);

DosError ReadOpenAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                    std::size_t& count);
DosError ReadOpenAt(ImageFile& file, std::uint64_t offset, std::span<char> buffer,
                    std::size_t& count);

DosError LengthOf(HostFile& file, std::uint64_t& length);
DosError LengthOf(ImageFile& file, std::uint64_t& length);

// The host file that a write, a cut, a lock or a change of mode goes to; nullptr with the
// error for a file of a CD image, which is never written.
HostFile* FileToChange(HostFile& file, DosError& error);
HostFile* FileToChange(ImageFile& file, DosError& error);

DosError CloseOpen(HostFile& file);
DosError CloseOpen(ImageFile& file);

// The host handle that an open of a host folder's file fills: the one the file has when it is
// a host folder's file, so that an open that fails leaves it as it was.
HostFile& HostFileOf(DosFile& file);

// A host error of an operation on an open file, in DOS terms (a stop included).
DosError Mapped(int hostError, HostOp op);

// The error of an operation stopped by a stop signal.
DosError StopError();

}  // namespace karvex
