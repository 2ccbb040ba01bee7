// A set of files of the working directory replaced all or nothing, as one transaction that
// survives a kill at any moment: the new versions are written under temporary names beside the
// files they replace, and a journal in the working directory (KARVEX.JNL, held open and locked
// by the run from the start to the end) names every file the transaction makes, so that the
// next run finds what a killed one left and either completes it or undoes it.
//
// The journal's first byte is its state: P (prepared: the temporaries are being written, the
// board's files are untouched), C (committed: every temporary is whole and flushed, and each
// board's file has its second name; the renames are under way), U (undoing: a rename failed,
// the files put in place go back). A killed run's P is undone (its temporaries and second
// names removed), its C completed (the temporaries left are renamed into place), its U undone
// (the second names put back). Only the names the journal holds are ever removed, and only by
// their exact host names: a file of another case, or of a name the journal does not hold, is
// never touched.
//
// A file that is a symbolic link is replaced where it points: the temporary and the second name
// lie beside the link's final target, and the link stays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_errors.h"
#include "dosview/dos_file.h"
#include "host/host_file.h"

namespace karvex {

// The journal's exact name in the working directory.
inline constexpr std::string_view ReplaceJournalName = "KARVEX.JNL";

// One file of the set.
struct ReplacedFile {
    std::string_view dosName;        // the file replaced, by its DOS name
    std::string_view temporaryName;  // the exact host name of its new version, beside it
    std::string_view backupName;     // the exact host name of its second name, beside it
    // Worked out by PrepareReplaceSet:
    std::string target;     // the host path replaced: the file, or a link's final target
    std::string temporary;  // the host path of the new version
    std::string backup;     // the host path of the second name
    bool existed = false;   // the file existed when the set was prepared
    bool made = false;      // this run made the temporary, and it has not been put in place
};

// What a run's lock found of an earlier run that was killed.
enum class ReplaceRecovery {
    None,       // nothing: no journal, or one with nothing left to do
    Completed,  // its new files had been committed: they are in place now
    Undone,     // it had not committed, or was undoing: its files are gone, the old ones kept
};

struct ReplaceSet {
    HostFile journal;  // held open and locked while the set is this run's
    std::vector<ReplacedFile> files;
    bool workLeft = false;   // the journal holds work that the next run is to finish
    std::string notRemoved;  // the names that would not go, for a warning
};

// Takes the set's lock: the journal is opened (made when missing) and locked; a journal that
// another run holds locked is a sharing violation (access denied, extended error 32), the other
// run's files then being left alone. What a killed run's journal tells is then finished
// (recovered). A failure leaves the lock untaken.
DosError LockReplaceSet(ReplaceSet& set, ReplaceRecovery& recovered);

// Whether the working directory holds a journal (of a run that goes on, or of one that was
// killed).
bool ReplaceJournalExists();

// With the lock taken: works out each file's target, refuses a file that this process may not
// write (access denied, as writing it would be refused) or a temporary name that is taken,
// writes and flushes the journal, then makes each temporary, empty. culprit: the index of the
// file that failed. A failure removes what was made.
DosError PrepareReplaceSet(ReplaceSet& set, std::size_t& culprit);

// Opens a prepared file's temporary by its exact host path.
DosError OpenReplacementFile(const ReplacedFile& file, DosAccess access, bool flushAtClose,
                             DosFile& opened);

// Why the set could not be put in place.
struct ReplaceSetFailure {
    DosError error;
    std::size_t culprit = 0;      // the file that could not be replaced
    bool othersReplaced = false;  // files before it are new still: they could not be put back
};

// With every temporary closed (written out and flushed): gives each the mode (and, run as the
// superuser, the owner) of the file it replaces, gives each existing file its second name,
// commits the journal and renames every temporary into place; then removes the second names.
// A failure before the commit changes nothing; a failed rename puts the files renamed before
// it back. nullopt when every file is in place.
std::optional<ReplaceSetFailure> CommitReplaceSet(ReplaceSet& set);

// At the end of every run that locked the set: removes the temporaries this run made and not
// put in place, then the journal, and lets the lock go. Gives the names that would not go, as
// text for a warning, empty when all went. A journal that still has work for the next run (a
// rename that failed and could not be put back) is kept.
std::string DiscardReplaceSet(ReplaceSet& set);

}  // namespace karvex
