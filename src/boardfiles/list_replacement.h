// The all-or-nothing run: the lists written under temporary names in the board's folder and
// put in place of the board's own only when the run ends well, so that whatever else ends the
// run (a failure, a CD without DIR files, a break, a stop signal, a kill) the board keeps the
// lists it had.
//
// The temporary names are fixed, KARVEX.DLP, KARVEX.LST and KARVEX.DIR beside DLPATH.LST,
// DIR.LST and DIR, and KARVEX.DRG beside DIRG when the run writes it (--graphics): a run finds what
// a killed run left by name. Each is held open and locked by the run that made it, so that a run
// that finds one locked knows it belongs to a run that still goes on and leaves it alone.
#pragma once

#include <optional>
#include <string_view>

#include "boardfiles/run_files.h"
#include "dos/run_error.h"

namespace karvex {

// Before the lists are opened, in a run whose files.allOrNothing is set: removes the temporary
// lists a killed run left (a locked one ends the run: another run is writing this board's lists),
// makes the run's own, locked, with DIR.LST's copied into its own unless the run empties the list
// (files.emptyDirListAtFirstRecord, then cleared: the temporary list is empty from the start), and
// has the run write its lists under their temporary names. A failure ends the run (RaiseRunError).
void PrepareAllOrNothingLists(RunFiles& files);

// Why the lists could not be put in place.
struct ReplacementFailure {
    ErrorCode code;
    std::string_view boardName;  // the board's file that could not be replaced
    bool othersReplaced;         // a list before it was replaced already
};

// After a run that ended well, with every list closed (written out and flushed): gives each
// temporary list the mode (and, run as the superuser, the owner) of the board's file it
// replaces and puts it in place by renaming it; then flushes the folder's names. The files are
// checked first, so that a file another program holds and that cannot be replaced stops the
// replacement before any list is replaced; and each board's file gets a second name (a hard
// link, KARVEX.BDL, KARVEX.BLS, KARVEX.BDR, KARVEX.BDG) before the first rename, so that when a
// later rename fails the lists already put in place are taken back. Gives the failure, nullopt when
// every list is in place. What is not in place is removed, and so are the second names.
std::optional<ReplacementFailure> PutListsInPlace(RunFiles& files);

// At every other end, with every list closed: removes the temporary lists this run made.
// Gives the temporary names that could not be removed, as text for a warning, empty when all
// went.
std::string DiscardTemporaryLists(RunFiles& files);

}  // namespace karvex
