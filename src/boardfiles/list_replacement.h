// The all-or-nothing run: the lists written as new versions beside the board's own and put in
// place of them only when the run ends well, as one transaction (dosview/replace_set.h), so that
// whatever else ends the run (a failure, a CD without DIR files, a break, a stop signal, a kill
// at any moment) the board has either all of its old lists or all of the new ones.
//
// The new versions have fixed names, KARVEX.DLP, KARVEX.LST and KARVEX.DIR beside DLPATH.LST,
// DIR.LST and DIR, and KARVEX.DRG beside DIRG when the run writes it (--graphics); the board's
// files have the second names KARVEX.BDL, KARVEX.BLS, KARVEX.BDR and KARVEX.BDG while they are
// replaced. The journal KARVEX.JNL in the current directory, locked by the run from its start to
// its end, names them all, so that the next run finds by it what a killed run left.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "boardfiles/run_files.h"
#include "dos/run_error.h"

namespace karvex {

// Before the lists are opened, in a run whose files.allOrNothing is set: takes the lock (a lock
// that another run holds ends the run: it is writing this board's lists), completes or undoes
// what a killed run left (files.replacementNote says which), makes the run's new versions, with
// DIR.LST's records copied into its own unless the run empties the list
// (files.emptyDirListAtFirstRecord, then cleared: the new list is empty from the start), and has
// the run write its lists there. A failure ends the run (RaiseRunError).
void PrepareAllOrNothingLists(RunFiles& files);

// Before the lists are opened, in a run that writes them in place: when an all-or-nothing run
// left its journal, takes the lock and completes or undoes what that run left, as
// PrepareAllOrNothingLists does, so that this run's lists are not replaced later by that run's;
// the lock is held to the end of the run. Nothing happens when there is no journal. A failure
// ends the run (RaiseRunError).
void FinishKilledReplacement(RunFiles& files);

// Why the lists could not be put in place.
struct ReplacementFailure {
    ErrorCode code;
    std::string_view boardName;  // the board's file that could not be replaced
    bool othersReplaced;         // a list before it is new and could not be put back
};

// After a run that ended well, with every list closed (written out and flushed): puts every new
// list in place of the board's (CommitReplaceSet). Gives the failure, nullopt when every list is
// in place; after a failure the board's lists are the old ones.
std::optional<ReplacementFailure> PutListsInPlace(RunFiles& files);

// At every end of an all-or-nothing run, with every list closed: removes the new versions that
// were not put in place and the journal, and lets the lock go. Gives the names that could not
// be removed, as text for a warning, empty when all went.
std::string DiscardTemporaryLists(RunFiles& files);

}  // namespace karvex
