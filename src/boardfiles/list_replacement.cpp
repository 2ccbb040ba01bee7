#include "boardfiles/list_replacement.h"

#include <array>
#include <vector>

#include "dos/call_sites.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

// The board's lists and the temporary names they are written under in an all-or-nothing run.
struct ListPair {
    std::string_view boardName;
    std::string_view temporaryName;
    std::string_view backupName;
};
constexpr std::array<ListPair, 4> ReplacedLists{{
    {DownloadPathListName, "KARVEX.DLP", "KARVEX.BDL"},
    {DirListName, "KARVEX.LST", "KARVEX.BLS"},
    {SummaryName, "KARVEX.DIR", "KARVEX.BDR"},
    {GraphicsSummaryName, "KARVEX.DRG", "KARVEX.BDG"},
}};

// Whether the run writes the list: DIRG only when it was asked for, and otherwise it is not
// touched, nor made under its temporary name.
bool Written(const RunFiles& files, const ListPair& pair) {
    return pair.boardName != GraphicsSummaryName || files.writeGraphicsSummary;
}

void RaiseOnError(const DosError& error, ErrorCode otherFailure, CallSite site) {
    if (!Succeeded(error))
        RaiseRunError(HostFailure(error, otherFailure), site);
}

// Removes what a killed run left under the temporary name: a file that another run holds
// locked is that run's, and ends this one.
void RemoveLeftTemporary(std::string_view name) {
    DosFile left;
    // Opened for reading only: a left file may have taken a read-only board file's mode.
    const DosError openError = OpenDosFile(name, DosAccess::ReadOnly, left);
    if (openError.code == DosFileNotFound && openError.critical < 0 && openError.stop == 0)
        return;
    const CallSite site = sites::RemoveLeftTemporaries;
    RaiseOnError(openError, ErrorCode::PathFileAccessError, site);
    RaiseOnError(LockDosFile(left), ErrorCode::PathFileAccessError, site);
    RaiseOnError(RemoveDosFile(name), ErrorCode::PathFileAccessError, site);
    CloseDosFile(left);
}

// The board's DIR.LST copied into the temporary list, as the list's old records stay.
void CopyBoardDirList(DosFile& copy) {
    const CallSite site = sites::MakeTemporaries;
    DosFile board;
    const DosError openError = OpenDosFile(DirListName, DosAccess::ReadOnly, board);
    if (openError.code == DosFileNotFound && openError.critical < 0 && openError.stop == 0)
        return;
    RaiseOnError(openError, ErrorCode::PathFileAccessError, site);
    std::array<char, 65536> buffer{};
    for (;;) {
        std::size_t count = 0;
        RaiseOnError(ReadDosFile(board, buffer, count), ErrorCode::PathFileAccessError, site);
        if (count == 0)
            break;
        RaiseOnError(WriteDosFile(copy, std::span<const char>(buffer.data(), count)),
                     ErrorCode::PathFileAccessError, site);
    }
    CloseDosFile(board);
}

// Removes the temporary lists the run made; the names that would not go.
std::string RemoveMadeTemporaries(RunFiles& files) {
    std::string left;
    for (TemporaryList& list : files.temporaries) {
        if (!list.made)
            continue;
        // Removed while still held, so that no other run can take it meanwhile.
        if (!Succeeded(RemoveDosFile(list.temporaryName))) {
            if (!left.empty())
                left += ", ";
            left += list.temporaryName;
        }
        CloseDosFile(list.held);
        list.made = false;
    }
    return left;
}

}  // namespace

void PrepareAllOrNothingLists(RunFiles& files) {
    for (const ListPair& pair : ReplacedLists) {
        RemoveLeftTemporary(pair.temporaryName);
        RemoveLeftTemporary(pair.backupName);
    }
    files.temporaries.clear();
    files.temporaries.reserve(ReplacedLists.size());
    for (const ListPair& pair : ReplacedLists) {
        if (!Written(files, pair))
            continue;
        TemporaryList& list = files.temporaries.emplace_back();
        list.boardName = pair.boardName;
        list.temporaryName = pair.temporaryName;
        list.backupName = pair.backupName;
        const CallSite site = sites::MakeTemporaries;
        RaiseOnError(
            CreateOrOpenDosFile(pair.temporaryName, {DosAccess::ReadWrite}, true, list.held),
            ErrorCode::PathFileAccessError, site);
        // Made, and so this run's to remove, once it is locked; a file that another run made
        // at the same moment and locked first is that run's.
        RaiseOnError(LockDosFile(list.held), ErrorCode::PathFileAccessError, site);
        list.made = true;
        RaiseOnError(CutDosFile(list.held, 0), ErrorCode::PathFileAccessError, site);
        if (pair.boardName == DirListName && !files.emptyDirListAtFirstRecord)
            CopyBoardDirList(list.held);
    }
    // The temporary list starts empty: there is nothing left to empty at the first record.
    files.emptyDirListAtFirstRecord = false;
    files.names.downloadPathList = ReplacedLists[0].temporaryName;
    files.names.dirList = ReplacedLists[1].temporaryName;
    files.names.summary = ReplacedLists[2].temporaryName;
    files.names.graphicsSummary = ReplacedLists[3].temporaryName;
}

std::optional<ReplacementFailure> PutListsInPlace(RunFiles& files) {
    std::optional<ReplacementFailure> failure;
    const auto fail = [&](const DosError& error, const TemporaryList& list, bool others) {
        failure = ReplacementFailure{HostFailure(error, ErrorCode::PathFileAccessError),
                                     list.boardName, others};
    };
    for (TemporaryList& list : files.temporaries) {
        if (const DosError error = CheckDosFileReplaceable(list.boardName); !Succeeded(error)) {
            fail(error, list, false);
            break;
        }
        if (const DosError error = TakeDosFileMode(list.held, list.boardName); !Succeeded(error)) {
            fail(error, list, false);
            break;
        }
    }
    // Each board's file that exists gets a second name first: a list put in place is taken
    // back by it when a later one cannot be. A host without links goes on without.
    std::vector<bool> existed(files.temporaries.size(), false);
    for (std::size_t i = 0; i < files.temporaries.size() && !failure; ++i) {
        TemporaryList& list = files.temporaries[i];
        existed[i] = Succeeded(LookUpDosName(list.boardName).error);
        list.backedUp = existed[i] && Succeeded(LinkDosFile(list.boardName, list.backupName));
    }
    std::size_t replaced = 0;
    for (TemporaryList& list : files.temporaries) {
        if (failure)
            break;
        if (const DosError error = ReplaceDosFile(list.temporaryName, list.boardName);
            !Succeeded(error)) {
            fail(error, list, replaced > 0);
            break;
        }
        // In place: the name is the board's now, and nothing is left to remove.
        CloseDosFile(list.held);
        list.made = false;
        ++replaced;
    }
    if (failure && replaced > 0) {
        // The lists put in place go back to the board's files of before.
        bool allBack = true;
        for (std::size_t i = 0; i < replaced; ++i) {
            TemporaryList& list = files.temporaries[i];
            // A board's file that was not there before goes again.
            const bool back = list.backedUp
                                  ? Succeeded(ReplaceDosFile(list.backupName, list.boardName))
                                  : !existed[i] && Succeeded(RemoveDosFile(list.boardName));
            list.backedUp = list.backedUp && !back;
            allBack = allBack && back;
        }
        failure->othersReplaced = !allBack;
    }
    // The lists themselves were flushed when they were closed; the folder's new names are
    // flushed as far as the host can. The lists are in place either way.
    if (replaced > 0)
        SyncDosDirectoryOf(DirListName);
    for (TemporaryList& list : files.temporaries) {
        if (list.backedUp)
            RemoveDosFile(list.backupName);
        list.backedUp = false;
    }
    RemoveMadeTemporaries(files);
    return failure;
}

std::string DiscardTemporaryLists(RunFiles& files) {
    return RemoveMadeTemporaries(files);
}

}  // namespace karvex
