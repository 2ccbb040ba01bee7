/*
 * Takes one replacement set, files.replacement, through a run: the lock is taken and an earlier
 * run's remains are settled, the set is filled from a fixed table and its new versions are made,
 * and at the end it is committed or discarded. Failures while preparing are raised, while a failed
 * commit is handed back as a value. The set's entries must keep their order from preparation to
 * commit, because a failure names its list by index.
 */
#include "boardfiles/list_replacement.h"

#include <array>

#include "dos/call_sites.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

// The board's lists, the names of their new versions and their second names.
struct ListNamesOfSet {
    std::string_view boardName;
    std::string_view temporaryName;
    std::string_view backupName;
};
constexpr std::array<ListNamesOfSet, 4> ReplacedLists{{
    {DownloadPathListName, "KARVEX.DLP", "KARVEX.BDL"},
    {DirListName, "KARVEX.LST", "KARVEX.BLS"},
    {SummaryName, "KARVEX.DIR", "KARVEX.BDR"},
    {GraphicsSummaryName, "KARVEX.DRG", "KARVEX.BDG"},
}};

// Whether the run writes the list: DIRG only when it was asked for, and otherwise it is not
// touched, nor made under its temporary name.
bool Written(const RunFiles& files, const ListNamesOfSet& list) {
    return list.boardName != GraphicsSummaryName || files.writeGraphicsSummary;
}

void RaiseOnError(const DosError& error, ErrorCode otherFailure, CallSite site) {
    if (!Succeeded(error))
        RaiseRunError(HostFailure(error, otherFailure), site);
}

// The board's DIR.LST copied into the new list, as the list's old records stay.
void CopyBoardDirList(const ReplacedFile& newList) {
    const CallSite site = sites::MakeTemporaries;
    DosFile board;
    const DosError openError = OpenDosFile(DirListName, DosAccess::ReadOnly, board);
    // A board without DIR.LST has nothing to copy, and the new list stays as it was made. Only a
    // plain file-not-found counts: one that comes with a critical error or a stop is raised below,
    // since taking it for a missing list would let the commit put an empty list over real records.
    if (openError.code == DosFileNotFound && openError.critical < 0 && openError.stop == 0)
        return;
    RaiseOnError(openError, ErrorCode::PathFileAccessError, site);
    DosFile copy;
    RaiseOnError(OpenReplacementFile(newList, DosAccess::WriteOnly, true, copy),
                 ErrorCode::PathFileAccessError, site);
    std::array<char, 65536> buffer{};
    for (;;) {
        std::size_t count = 0;
        // A failed read is raised and not taken for the end, or a list cut short could later be
        // committed. A list of 100000 bytes, read in full blocks, passes as 65536, then 34464,
        // then a count of 0 that ends the loop.
        RaiseOnError(ReadDosFile(board, buffer, count), ErrorCode::PathFileAccessError, site);
        if (count == 0)
            break;
        RaiseOnError(WriteDosFile(copy, std::span<const char>(buffer.data(), count)),
                     ErrorCode::PathFileAccessError, site);
    }
    // The board's list was only read, so its close is not checked; the copy's is, because a
    // failure there may mean lost records.
    CloseDosFile(board);
    RaiseOnError(CloseDosFile(copy), ErrorCode::PathFileAccessError, site);
}

// Takes the lock and finishes what a killed run left, with the note of it.
void LockAndFinish(RunFiles& files) {
    ReplaceRecovery recovered = ReplaceRecovery::None;
    RaiseOnError(LockReplaceSet(files.replacement, recovered), ErrorCode::PathFileAccessError,
                 sites::RemoveLeftTemporaries);
    if (recovered == ReplaceRecovery::Completed)
        files.replacementNote = MessageLine(
            "a run that was killed had committed its new lists: they were put in place");
    else if (recovered == ReplaceRecovery::Undone)
        files.replacementNote = MessageLine(
            "a run that was killed had not put its new lists in "
            "place: they were removed, the lists before it kept");
}

}  // namespace

void FinishKilledReplacement(RunFiles& files) {
    if (ReplaceJournalExists())
        LockAndFinish(files);
}

void PrepareAllOrNothingLists(RunFiles& files) {
    ReplaceSet& set = files.replacement;
    // The lock comes before anything is made: the temporary and backup names are fixed, so two
    // runs in one directory would meet in the same files.
    LockAndFinish(files);
    set.files.clear();
    for (const ListNamesOfSet& list : ReplacedLists) {
        if (!Written(files, list))
            continue;
        ReplacedFile& file = set.files.emplace_back();
        file.dosName = list.boardName;
        file.temporaryName = list.temporaryName;
        file.backupName = list.backupName;
    }
    std::size_t culprit = 0;
    // The note must be complete before the raise at the end of this block. It is appended, because
    // LockAndFinish may already have left a note of its own.
    if (const DosError error = PrepareReplaceSet(set, culprit); !Succeeded(error)) {
        const ReplacedFile& file = set.files[culprit];
        if (error.code == DosFileExists)
            files.replacementNote += MessageLine(
                file.temporary + " or " + file.backup +
                " exists and is no file this program left: the lists are not replaced while it "
                "is there");
        else if (error.code == DosAccessDenied)
            files.replacementNote += MessageLine(std::string(file.dosName) +
                                                 " may not be written or replaced; the board's "
                                                 "lists are as they were");
        RaiseOnError(error, ErrorCode::PathFileAccessError, sites::MakeTemporaries);
    }
    for (const ReplacedFile& file : set.files) {
        if (file.dosName == DirListName && !files.emptyDirListAtFirstRecord)
            CopyBoardDirList(file);
    }
    // The new list starts empty: there is nothing left to empty at the first record.
    files.emptyDirListAtFirstRecord = false;
}

std::optional<ReplacementFailure> PutListsInPlace(RunFiles& files) {
    const std::optional<ReplaceSetFailure> failure = CommitReplaceSet(files.replacement);
    if (!failure)
        return std::nullopt;
    return ReplacementFailure{HostFailure(failure->error, ErrorCode::PathFileAccessError),
                              files.replacement.files[failure->culprit].dosName,
                              failure->othersReplaced};
}

std::string DiscardTemporaryLists(RunFiles& files) {
    return DiscardReplaceSet(files.replacement);
}

}  // namespace karvex
