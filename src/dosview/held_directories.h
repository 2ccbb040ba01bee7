// The directories a run holds: the working directory, taken once for the whole run, and the
// directory that the search listed last, held open so that a file in it opens by its name
// there, with no path looked up again. Both are part of the DOS view's state
// (DosViewState::working and DosViewState::search, dosview/view_state.h): the functions below
// read and change them.
#pragma once

#include <string_view>

#include "host/host_file.h"

namespace karvex {

// The working directory is asked of the host at each use, or taken once for a whole run: from
// HoldWorkingDirectory until ReleaseWorkingDirectory, names are completed and resolved by the
// working directory (its drive and DOS form) as it was when it was taken, and the directory
// that the last ListDosDirectory listed is held open for the names in it (below). The drive
// table stays as it is meanwhile.
void HoldWorkingDirectory();
void ReleaseWorkingDirectory();

// The working directory held for a scope: the run's, or a walk's, which never change it, so
// that every name is completed and resolved by the same one.
struct HeldWorkingDirectoryScope {
    HeldWorkingDirectoryScope() { HoldWorkingDirectory(); }
    ~HeldWorkingDirectoryScope() { ReleaseWorkingDirectory(); }
    HeldWorkingDirectoryScope(const HeldWorkingDirectoryScope&) = delete;
    HeldWorkingDirectoryScope& operator=(const HeldWorkingDirectoryScope&) = delete;
};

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

}  // namespace karvex
