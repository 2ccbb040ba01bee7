// The DOS view of the host file system: the drive table, the DOS names of host entries, and
// DOS names resolved onto host paths.
//
// Drives: those of the drive table (dosview/drive_table.h). The current drive's current
// directory is the process's working directory, held as the working directory's own host path,
// so that a name relative to it, or one that begins with the current directory's DOS form,
// resolves into the working directory whatever its host name is. Every other drive stands at
// its root, and no name leads above a drive's root. A letter that the table does not hold
// names no drive.
//
// Names: "/" and "\" both separate components. Each component of a DOS name finds, in its
// host directory, the entry of exactly that name; else the first in byte order of host names
// whose name equals it ignoring the case of a to z; else the first in byte order whose DOS
// name equals the component's DOS name. When host names are seen in code page 437 (under a
// UTF-8 locale), a host name is compared in that form (the UTF-8 "é" is the DOS byte 0x82)
// and by its own bytes too. Blanks at the end of a name part or of an extension
// are filling, as on DOS: "C:\PCB\CD1\DIR1    .   " names C:\PCB\CD1\DIR1.
//
// Cost: a component found under its exact name costs one status query and no directory
// scan; the others use a listing of their directory, which is kept while the directory's
// identity and change time are unchanged, so that resolving the names that a search has just
// listed costs no further scan. The directory that a search lists is moreover held open for
// the run (SearchedDirectoryOf): a file in it opens by its name there, with no path looked up
// again. A listing keeps its names in one text, about their own size; it orders them a second
// way only where their DOS names do not already come in their own order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_names.h"
#include "dosview/cd_image.h"
#include "dosview/drive_table.h"
#include "host/host_errors.h"
#include "host/host_file.h"

namespace karvex {

// The current drive's letter: the drive that holds the working directory (C: when none does).
char CurrentDosDrive();

// Whether host names are seen as code page 437 text, their UTF-8 characters turned into the
// bytes of their glyphs (a name holding a character without one keeps its own bytes). Set
// when the locale's character set is UTF-8; otherwise host names are taken as they are.
void SetHostNamesInCodePage437(bool cp437);

// A host name as the DOS view sees it, by the setting above.
std::string ViewOfHostName(std::string_view hostName);

// The current directory of a drive as DOS gives it.
struct DosCurrentDirectory {
    DosError error;    // code 15 (invalid drive) for a letter that names no drive
    std::string path;  // without drive and leading backslash, components joined by
                       // backslashes, empty for the root. A working directory component
                       // that has no DOS name stands as its host name, a to z upper-cased.
                       // The text may be longer than the 63 characters DOS allows.
};

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter);

// A DOS name resolved onto the host.
struct ResolvedPath {
    DosError error;             // code 0 and no critical error: the name names a host entry
    bool parentExists = false;  // the directory that should hold the last component exists
    std::string hostPath;       // the entry's host path; for a missing last component
                                // (code 2) the host path under which it would be created.
                                // On a drive whose root is a CD image: the path in the image.
    CdImage* image = nullptr;   // that image; nullptr on a drive whose root is a host folder
    const CdEntry* imageEntry = nullptr;  // the entry found in the image; nullptr for its root
};

// Resolves a DOS name (full or relative, with or without drive) onto the host:
//   code 0   found;
//   code 2   the last component names no entry, its directory exists (parentExists);
//   code 3   a directory of the name does not exist or is no directory, the drive names no
//            drive, or the name goes above the root;
//   other    a host failure as MapHostError gives it (access refused, critical errors,
//            badFileName for a name too long for the host).
// "." and ".." components are applied to the name as written. An empty name, or a drive
// alone, names the drive's current directory.
ResolvedPath ResolveDosPath(std::string_view dosName);

// What ResolveDosPath finds for a DOS name, without the host path: whether it names an entry,
// or why not, and whether the directory that should hold its last component exists.
struct DosNameLookup {
    DosError error;
    bool parentExists = false;
};
DosNameLookup LookUpDosName(std::string_view dosName);

// Whether a DOS name names a host directory that can be entered (code 0), or why not: code 3
// when it names nothing or no directory, else the host failure. Nothing is changed.
DosError CheckDosDirectory(std::string_view dosName);

// One listed entry's names, as copies.
struct ListedEntry {
    std::string hostName;          // the name in the host directory
    std::string dosName;           // its DOS name; empty when it has none
    std::uint32_t imageIndex = 0;  // in a directory of a CD image: its entry there
};

// What the listing knows of an entry's kind without asking for its status.
enum class ListedKind : std::uint8_t { Unknown, File, Directory };

// One entry as the listing keeps it: its host name in the listing's text, followed there by
// the name as the DOS view sees it when that differs, then by its DOS name when that is not
// the start of the host name.
struct ListedName {
    std::uint32_t offset = 0;     // where the host name begins in the text
    std::uint8_t hostLength = 0;  // host names have at most 255 bytes
    std::uint8_t viewLength = 0;  // the seen name's, when viewDiffers
    std::uint8_t dosLength = 0;   // 0: the entry has no DOS name
    bool viewDiffers : 1 = false;
    bool dosDiffers : 1 = false;
    ListedKind kind : 2 = ListedKind::Unknown;
    std::uint32_t imageIndex = 0;  // in a directory of a CD image: its entry there
};
static_assert(sizeof(ListedName) == 12);

// The entries of a listing, stored compactly: about the size of their names.
struct ListedEntries {
    std::string text;               // the names, back to back
    std::vector<ListedName> names;  // every entry but . and .., in byte order of host names

    std::size_t size() const { return names.size(); }
    ListedEntry operator[](std::size_t index) const;  // the entry's names, copied
};

// The entries that a search yields, in byte order of their DOS names, each DOS name once as
// the entry that resolving it finds. When every entry's DOS name is unique and the DOS names
// already come in the entries' own order (the usual case on a CD, whose names are their own
// DOS names), the order is the entries' order and no index is kept.
struct SearchOrder {
    std::vector<std::uint32_t> indices;  // the entries' indices; unused when inOwnOrder
    bool inOwnOrder = false;
    std::uint32_t count = 0;  // entries in the order

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::uint32_t operator[](std::size_t position) const {
        return inOwnOrder ? static_cast<std::uint32_t>(position) : indices[position];
    }
    std::uint32_t front() const { return (*this)[0]; }
    std::uint32_t back() const { return (*this)[count - 1]; }
    struct Iterator {
        const SearchOrder* order;
        std::size_t position;
        std::uint32_t operator*() const { return (*order)[position]; }
        Iterator& operator++() {
            ++position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return position == other.position; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }
};

// A permutation of the entries for the lookups that do not go by host name, made when a
// lookup first needs it, and only when the entries' own order does not serve.
struct LookupOrder {
    bool made = false;
    bool inOwnOrder = false;
    std::vector<std::uint32_t> indices;
};

struct DirectoryListing {
    std::string hostDirectory;  // the directory's host path; in a CD image, its path there
    CdImage* image = nullptr;   // the CD image that holds the directory, if one does
    std::shared_ptr<const CdDirectory> imageDirectory;  // the image's own listing of it
    ListedEntries entries;
    SearchOrder dosOrder;
    // For the lookups ignoring case, and by DOS name: in byte order of the upper-cased names as
    // seen, of the upper-cased host names (only where some are seen otherwise), and of DOS names
    // (the first host name of each in the lead).
    mutable LookupOrder byUpperName;
    mutable LookupOrder byUpperBytes;
    mutable LookupOrder byDosName;
    bool viewsDiffer = false;  // some names are seen otherwise than their bytes
    // The directory's state when it was listed, to tell whether the listing still holds.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool racy = false;  // the directory changed within the clock tick before the listing
};

// An entry's host name and DOS name (empty when it has none), as views of the listing.
std::string_view ListedHostName(const DirectoryListing& listing, std::uint32_t index);
std::string_view ListedDosName(const DirectoryListing& listing, std::uint32_t index);

// Lists the directory that a DOS name names, afresh, and keeps the listing for resolution.
// Errors as CheckDosDirectory gives them; an empty name is the current directory.
DosError ListDosDirectory(std::string_view dosDirectory,
                          std::shared_ptr<const DirectoryListing>& listing);

// Forgets every kept listing (the next resolution lists afresh).
void ForgetDirectoryListings();

// The working directory is asked of the host at each use, or taken once for a whole run: from
// HoldWorkingDirectory until ReleaseWorkingDirectory, names are completed and resolved by the
// working directory (its drive and DOS form) as it was when it was taken, and the directory
// that the last ListDosDirectory listed is held open for the names in it (below). The drive
// table stays as it is meanwhile.
void HoldWorkingDirectory();
void ReleaseWorkingDirectory();

// When dosName is the directory part that the last ListDosDirectory was given followed by one
// last component, and the run holds the working directory: the listed directory, held open,
// and that component (as written, filling and all). Otherwise nullptr.
const HostDirectory* SearchedDirectoryOf(std::string_view dosName, std::string_view& lastComponent);

// What the held directory's listing makes of a component (filling removed):
//   Exact    the listing has an entry of exactly that name (hostName): open it by that name;
//   Listed   the entry that the rules find is hostName, another name, and the listing still
//            holds: the directory's identity and change time are those it was listed with;
//   Unknown  the listing cannot tell (no such entry, or the directory has changed since).
// The full resolution decides whenever the open that follows misses.
enum class ListedResolution { Exact, Listed, Unknown };
ListedResolution ResolveInSearchedDirectory(std::string_view name, std::string_view& hostName);

// The number of directory scans made so far, for tests and the benchmark.
std::uint64_t DirectoryScans();

// The directory fields DOS keeps of an entry.
struct DosEntryStatus {
    std::uint8_t attribute = 0;  // 16 directory, 1 read-only, 32 archive (regular file)
    std::uint16_t time = 0;      // packed: hours, minutes, seconds / 2
    std::uint16_t date = 0;      // packed: years since 1980, month, day
    std::uint32_t size = 0;      // host size, clamped to 4,294,967,295
};

// The status of a listed entry. Code 2 when it is gone. An entry of a CD image has the fields
// of its directory record: attribute 16 or 1 (read-only), its recorded time, its size. A symbolic
// link whose target cannot be had (missing, a loop, not reachable) gives the link's own status with
// size 0: an ordinary entry, which fails when it is opened.
DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status);

// A host time (seconds since the epoch) in local time, packed as DOS packs it and clamped to
// 1980-01-01 00:00:00 through 2107-12-31 23:59:58.
void PackDosTimestamp(std::int64_t hostSeconds, std::uint16_t& time, std::uint16_t& date);

}  // namespace karvex
