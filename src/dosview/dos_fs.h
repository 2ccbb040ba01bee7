// DOS names resolved onto host paths, through the drive table and the directories' listings.
//
// Drives: those of the drive table (dosview/drive_table.h). The current drive's current
// directory is the process's working directory, held as the working directory's own host path,
// so that a name relative to it, or one that begins with the current directory's DOS form,
// resolves into the working directory whatever its host name is. Every other drive stands at
// its root, and no name leads above a drive's root. A letter that the table does not hold
// names no drive.
//
// Names: "/" and "\" both separate components. Each component of a DOS name finds, in its
// host directory, the entry whose DOS name (the board's name of it, dos/board_names.h) is the
// component's DOS name, as the board finds it; else the entry of exactly that host name; else
// the first in byte order of host names whose name equals it ignoring the case of a to z (a
// convenience for the operator, who knows the host names: "PCBoardFiles" finds PCBOAR~1). When host
// names are seen in code page 437 (under a UTF-8 locale), a host name is compared in that form (the
// UTF-8 "é" is the DOS byte 0x82) and by its own bytes too. Blanks at the end of a name part or of
// an extension are filling, as on DOS: "C:\PCB\CD1\DIR1    .   " names C:\PCB\CD1\DIR1.
//
// Cost: every component uses a listing of its directory (listing.h), since only the listing
// tells which of two entries that differ in case the board names plainly; the listing is which is
// kept while the directory's identity and change time are unchanged, so that resolving the names
// that a search has just listed costs no further scan. The directory that a search lists is
// moreover held open for the run (held_directories.h): a file in it opens by its name there, with
// no path looked up again.
//
// State: these functions read the DOS view's state (DosViewState, dosview/view_state.h): the
// drive table, the held working directory, and the kept listings, to which they add what they
// list. ListDosDirectory also holds the directory it lists (and lets go of the one before);
// SetHostNamesInCodePage437, SetBoardNames and ForgetDirectoryListings change how names are
// seen and what is kept.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/board_names.h"
#include "dos/dos_errors.h"
#include "dosview/listing.h"
#include "dosview/resolved_path.h"

namespace karvex {

// The current drive's letter: the drive that holds the working directory (C: when none does).
char CurrentDosDrive();

// Whether host names are seen as code page 437 text, their UTF-8 characters turned into the
// bytes of their glyphs (a name holding a character without one keeps its own bytes). Set
// when the locale's character set is UTF-8; otherwise host names are taken as they are.
void SetHostNamesInCodePage437(bool cp437);

// The emulator the board runs under (--emulator), whose names every host entry gets
// (dos/board_names.h): the search, resolution, the records and their check. DOSBox until set.
void SetBoardNames(BoardView view);
BoardView BoardNames();

// The current directory of a drive as DOS gives it.
struct DosCurrentDirectory {
    DosError error;    // code 15 (invalid drive) for a letter that names no drive
    std::string path;  // without drive and leading backslash, components joined by
                       // backslashes, empty for the root. A working directory component
                       // that has no DOS name stands as its host name, a to z upper-cased.
                       // The text may be longer than the 63 characters DOS allows.
};

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter);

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

// The board's form of a resolved name: each component that found its host entry by the host's
// name ("PCBoardFiles") replaced by the entry's DOS name (PCBOAR~1), everything else as it was
// written (drive, separators, "." and "..", components that are DOS names already), so that
// E:\PCBoardFiles\ becomes E:\PCBOAR~1\ and E:\PCBOAR~1\ stays.
std::string BoardFormOf(std::string_view dosName, const ResolvedPath& resolved);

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

// Lists the directory that a DOS name names, afresh, and keeps the listing for resolution.
// Errors as CheckDosDirectory gives them; an empty name is the current directory.
DosError ListDosDirectory(std::string_view dosDirectory,
                          std::shared_ptr<const DirectoryListing>& listing);

// The same for a name resolved already (resolved is what ResolveDosPath gave for it), so that
// a name that is checked and then listed is resolved once: nothing is resolved again.
DosError CheckDosDirectory(const ResolvedPath& resolved);
DosError ListDosDirectory(std::string_view dosDirectory, const ResolvedPath& resolved,
                          std::shared_ptr<const DirectoryListing>& listing);

// Forgets every kept listing (the next resolution lists afresh).
void ForgetDirectoryListings();

// With asListed, a directory listed once is taken as it was listed until this is called again
// without: names are resolved through its kept listing without the host asked first whether
// the directory has changed. For a run that changes nothing and reports what it found, such
// as a check of the list files. A listing made afresh (ListDosDirectory) is still afresh.
void KeepListingsAsListed(bool asListed);

}  // namespace karvex
