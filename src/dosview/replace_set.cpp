#include "dosview/replace_set.h"

#include <array>
#include <span>
#include <variant>

#include "dosview/dos_fs.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/host_fs.h"
#include "host/host_paths.h"
#include "host/signals.h"

namespace karvex {
namespace {

constexpr char Prepared = 'P';
constexpr char Committed = 'C';
constexpr char Undoing = 'U';
constexpr std::string_view JournalHead = "KARVEX replacement journal\n";
constexpr std::string_view JournalEnd = "END\n";

// The largest journal read back: four files' three paths each, with room to spare.
constexpr std::size_t LargestJournal = 1 << 20;

// How many times the lock is tried when the journal's name went to another file meanwhile.
constexpr int LockTries = 8;

DosError Mapped(int hostError, HostOp op) {
    if (hostError == HostStop) {
        DosError error;
        error.stop = PendingStopSignal();
        return error;
    }
    return hostError == 0 ? DosError{} : MapHostError(hostError, op);
}

std::string JournalPath() {
    return std::string(ReplaceJournalName);
}

// Whether an entry of the exact host path exists (a dangling link counts).
bool Exists(const std::string& path) {
    HostEntryInfo info;
    return HostEntryStatus(path, false, info) == 0;
}

// Removes the file at the exact host path; a missing one counts as removed.
int RemoveIfThere(const std::string& path) {
    const int error = RemoveHostFile(path);
    return error != 0 && IsMissingEntryError(error) ? 0 : error;
}

// Flushes the names of every folder that holds a file of the set.
int SyncFolders(const std::vector<ReplacedFile>& files) {
    int first = 0;
    std::vector<std::string> done;
    for (const ReplacedFile& file : files) {
        const std::string folder = HostFolderOf(file.target);
        bool seen = false;
        for (const std::string& other : done)
            seen = seen || other == folder;
        if (seen)
            continue;
        done.push_back(folder);
        if (const int error = SyncHostDirectoryOf(file.target); error != 0 && first == 0)
            first = error;
    }
    return first;
}

// The journal's whole text: the state, the head, each file (E or N for whether it existed,
// then its target, temporary and second name, each ended by a zero byte), the end mark.
std::string JournalText(const std::vector<ReplacedFile>& files, char state) {
    std::string text(1, state);
    text += JournalHead;
    for (const ReplacedFile& file : files) {
        text += file.existed ? 'E' : 'N';
        for (const std::string* path : {&file.target, &file.temporary, &file.backup}) {
            text += *path;
            text += '\0';
        }
    }
    text += JournalEnd;
    return text;
}

// Reads a journal's text back; false when it is not a whole journal (a run killed while
// writing it had made nothing yet).
bool ParseJournal(std::string_view text, char& state, std::vector<ReplacedFile>& files) {
    if (text.size() < 1 + JournalHead.size() + JournalEnd.size() ||
        text.substr(1, JournalHead.size()) != JournalHead || !text.ends_with(JournalEnd))
        return false;
    state = text[0];
    if (state != Prepared && state != Committed && state != Undoing)
        return false;
    std::string_view rest = text.substr(1 + JournalHead.size());
    rest.remove_suffix(JournalEnd.size());
    while (!rest.empty()) {
        ReplacedFile& file = files.emplace_back();
        if (rest[0] != 'E' && rest[0] != 'N')
            return false;
        file.existed = rest[0] == 'E';
        rest.remove_prefix(1);
        for (std::string* path : {&file.target, &file.temporary, &file.backup}) {
            const std::size_t end = rest.find('\0');
            if (end == std::string_view::npos || end == 0)
                return false;
            path->assign(rest.substr(0, end));
            rest.remove_prefix(end + 1);
        }
    }
    return true;
}

int WriteJournal(HostFile& journal, const std::vector<ReplacedFile>& files, char state) {
    const std::string text = JournalText(files, state);
    if (const int error = CutHostFile(journal, 0); error != 0)
        return error;
    std::size_t count = 0;
    const std::uint64_t start = 0;
    if (const int error = WriteAllBytes(journal.fd, text, &start, count); error != 0)
        return error;
    return SyncHostFile(journal);
}

// Changes the journal's state in place: one byte, flushed.
int MarkJournal(HostFile& journal, char state) {
    std::size_t count = 0;
    const std::array<char, 1> byte{state};
    if (const int error = WriteHostFileAt(journal, 0, byte, count); error != 0)
        return error;
    return SyncHostFile(journal);
}

// Empties the journal: nothing is left for a next run to do.
int ClearJournal(HostFile& journal) {
    if (const int error = CutHostFile(journal, 0); error != 0)
        return error;
    return SyncHostFile(journal);
}

// Puts a file's second name back in its place, and the second name goes; a file that did not
// exist before goes again, unless its temporary is still there (it was never put in place).
int PutBack(const ReplacedFile& file) {
    if (file.existed) {
        if (Exists(file.backup)) {
            if (const int error = RenameHostFileOver(file.backup, file.target); error != 0)
                return error;
            // Two names of one file: the rename may leave both.
            if (const int error = RemoveIfThere(file.backup); error != 0)
                return error;
        }
    } else if (!Exists(file.temporary)) {
        if (const int error = RemoveIfThere(file.target); error != 0)
            return error;
    }
    return RemoveIfThere(file.temporary);
}

// Gives the file at target its second name: a hard link, or on a file system without links a
// copy, flushed, with the file's mode.
int MakeBackup(const ReplacedFile& file) {
    if (LinkHostFile(file.target, file.backup) == 0)
        return 0;
    HostFile from;
    if (const int error = OpenHostFile(file.target, HostAccess::ReadOnly, from); error != 0)
        return error;
    HostFile copy;
    if (const int error = CreateNewHostFile(file.backup, copy); error != 0)
        return error;
    int error = TakeHostFileMode(copy, file.target);
    std::array<char, 65536> buffer{};
    for (std::uint64_t offset = 0; error == 0;) {
        std::size_t count = 0;
        error = ReadHostFileAt(from, offset, buffer, count);
        if (error != 0 || count == 0)
            break;
        std::size_t written = 0;
        error = WriteHostFileAt(copy, offset, std::span<const char>(buffer.data(), count), written);
        offset += count;
    }
    if (error == 0)
        error = SyncHostFile(copy);
    if (const int closeError = CloseHostFile(copy); error == 0)
        error = closeError;
    if (error != 0)
        RemoveIfThere(file.backup);
    return error;
}

// Finishes what a killed run's journal tells. 0 or the host error of the first step that
// failed; the journal then stays for the next try.
int Recover(ReplaceSet& set, ReplaceRecovery& recovered) {
    std::string text;
    std::array<char, 65536> buffer{};
    for (std::uint64_t offset = 0;;) {
        std::size_t count = 0;
        if (const int error = ReadHostFileAt(set.journal, offset, buffer, count); error != 0)
            return error;
        if (count == 0)
            break;
        text.append(buffer.data(), count);
        offset += count;
        if (text.size() > LargestJournal)
            break;
    }
    if (text.empty())
        return 0;
    char state = Prepared;
    std::vector<ReplacedFile> files;
    if (!ParseJournal(text, state, files))
        return ClearJournal(set.journal);
    if (state == Committed) {
        for (const ReplacedFile& file : files) {
            if (Exists(file.temporary)) {
                if (const int error = RenameHostFileOver(file.temporary, file.target); error != 0)
                    return error;
            }
        }
        if (const int error = SyncFolders(files); error != 0)
            return error;
        for (const ReplacedFile& file : files) {
            if (const int error = RemoveIfThere(file.backup); error != 0)
                return error;
        }
        recovered = ReplaceRecovery::Completed;
    } else {
        for (const ReplacedFile& file : files) {
            if (state == Undoing) {
                if (const int error = PutBack(file); error != 0)
                    return error;
                continue;
            }
            // Prepared: the board's files are untouched, their second names are links to them.
            for (const std::string* path : {&file.temporary, &file.backup}) {
                if (const int error = RemoveIfThere(*path); error != 0)
                    return error;
            }
        }
        recovered = ReplaceRecovery::Undone;
    }
    if (const int error = SyncFolders(files); error != 0)
        return error;
    return ClearJournal(set.journal);
}

// Removes the temporaries this run made and still has; the names that would not go.
std::string RemoveMade(ReplaceSet& set) {
    std::string left;
    for (ReplacedFile& file : set.files) {
        if (!file.made)
            continue;
        if (RemoveIfThere(file.temporary) != 0) {
            if (!left.empty())
                left += ", ";
            left += file.temporary;
        }
        file.made = false;
    }
    return left;
}

}  // namespace

DosError LockReplaceSet(ReplaceSet& set, ReplaceRecovery& recovered) {
    recovered = ReplaceRecovery::None;
    const std::string path = JournalPath();
    for (int attempt = 0; attempt < LockTries; ++attempt) {
        // Made by this run, or found: a journal this run made and could not lock goes again.
        HostFile created;
        int error = CreateNewHostFile(path, created);
        // An exclusive create that failed otherwise than on an existing name may still have
        // made the file (its open succeeded, what followed did not): this run's either way.
        const bool made = !IsExistingEntryError(error);
        if (error == 0)
            error = CloseHostFile(created);
        else if (!made)
            error = 0;
        HostFile journal;
        if (error == 0)
            error = OpenHostFile(path, HostAccess::ReadWrite, journal);
        if (error == 0)
            error = LockHostFile(journal);
        if (error != 0) {
            CloseHostFile(journal);
            if (made)
                RemoveIfThere(path);
            return Mapped(error, error == HostStop ? HostOp::Open : HostOp::Write);
        }
        // The run that held it may have removed it before this lock: its name is then another
        // file's, or none, and this lock locks nothing.
        if (!HostFileIsAt(journal, path))
            continue;
        set.journal = std::move(journal);
        // A journal this run made is empty: there is nothing to finish.
        if (made)
            return DosError{};
        if (const int recoverError = Recover(set, recovered); recoverError != 0) {
            CloseHostFile(set.journal);
            return Mapped(recoverError, HostOp::Create);
        }
        return DosError{};
    }
    return PlainDosError(DosAccessDenied);
}

bool ReplaceJournalExists() {
    return Exists(JournalPath());
}

DosError PrepareReplaceSet(ReplaceSet& set, std::size_t& culprit) {
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        culprit = i;
        ReplacedFile& file = set.files[i];
        const ResolvedPath resolved = ResolveDosPath(file.dosName);
        // Nothing of a CD image is replaced: it is read only.
        if (std::holds_alternative<ImageLocation>(resolved.location))
            return PlainDosError(DosAccessDenied);
        if (!Succeeded(resolved.error) &&
            !(resolved.error.code == DosFileNotFound && resolved.parentExists))
            return resolved.error;
        if (const int error = HostReplacedPath(resolved.hostPath, file.target); error != 0)
            return Mapped(error, HostOp::Open);
        file.existed = Succeeded(resolved.error) && Exists(file.target);
        // A file that may not be written is not replaced either: the run would be refused it.
        if (const int error = HostFileWritable(file.target); error != 0)
            return Mapped(error, HostOp::Open);
        const std::string folder = HostFolderOf(file.target);
        file.temporary = JoinHostPath(folder, file.temporaryName);
        file.backup = JoinHostPath(folder, file.backupName);
        // A name of the set that exists and that no journal holds is not this program's to
        // take: it is left alone, and the run refused.
        if (Exists(file.temporary) || Exists(file.backup))
            return PlainDosError(DosFileExists);
    }
    if (const int error = WriteJournal(set.journal, set.files, Prepared); error != 0)
        return Mapped(error, HostOp::Write);
    if (const int error = SyncHostDirectoryOf(JournalPath()); error != 0)
        return Mapped(error, HostOp::Write);
    for (std::size_t i = 0; i < set.files.size(); ++i) {
        culprit = i;
        ReplacedFile& file = set.files[i];
        HostFile made;
        const int error = CreateNewHostFile(file.temporary, made);
        // The name was free: whatever a failed create left under it is this run's.
        file.made = true;
        if (error != 0) {
            RemoveMade(set);
            return Mapped(error, HostOp::Create);
        }
        if (const int closeError = CloseHostFile(made); closeError != 0) {
            RemoveMade(set);
            return Mapped(closeError, HostOp::Close);
        }
    }
    return DosError{};
}

DosError OpenReplacementFile(const ReplacedFile& file, DosAccess access, bool flushAtClose,
                             DosFile& opened) {
    const HostAccess hostAccess = access == DosAccess::ReadOnly    ? HostAccess::ReadOnly
                                  : access == DosAccess::WriteOnly ? HostAccess::WriteOnly
                                                                   : HostAccess::ReadWrite;
    HostFile host;
    if (const int error = OpenHostFile(file.temporary, hostAccess, host); error != 0)
        return Mapped(error, HostOp::Open);
    host.syncAtClose = flushAtClose;
    opened.open = std::move(host);
    return DosError{};
}

std::optional<ReplaceSetFailure> CommitReplaceSet(ReplaceSet& set) {
    std::vector<ReplacedFile>& files = set.files;
    const auto failed = [](int error, std::size_t culprit, HostOp op) {
        return ReplaceSetFailure{Mapped(error, op), culprit, false};
    };
    // Nothing changes until every file is known to be replaceable and every new one has its
    // old one's mode.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = HostFileReplaceable(files[i].target); error != 0)
            return failed(error, i, HostOp::Open);
        HostFile made;
        int error = OpenHostFile(files[i].temporary, HostAccess::ReadOnly, made);
        if (error == 0)
            error = TakeHostFileMode(made, files[i].target);
        if (error != 0)
            return failed(error, i, HostOp::Write);
        if (const int closeError = CloseHostFile(made); closeError != 0)
            return failed(closeError, i, HostOp::Close);
    }
    // The second names, which the journal already holds: a file put in place can be taken back
    // by them, by this run or the next.
    const auto dropBackups = [&] {
        for (const ReplacedFile& file : files)
            RemoveIfThere(file.backup);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!files[i].existed)
            continue;
        if (const int error = MakeBackup(files[i]); error != 0) {
            dropBackups();
            return failed(error, i, HostOp::Create);
        }
    }
    int error = SyncFolders(files);
    if (error == 0)
        error = MarkJournal(set.journal, Committed);
    if (error != 0) {
        // Not committed as far as this run knows: the board's files are untouched.
        dropBackups();
        if (MarkJournal(set.journal, Prepared) != 0)
            return ReplaceSetFailure{Mapped(error, HostOp::Write), 0, false};
        return failed(error, 0, HostOp::Write);
    }
    std::size_t replaced = 0;
    for (; replaced < files.size(); ++replaced) {
        error = RenameHostFileOver(files[replaced].temporary, files[replaced].target);
        if (error != 0)
            break;
        files[replaced].made = false;
    }
    if (replaced == files.size()) {
        SyncFolders(files);
        // A second name that would not go stays named in the committed journal: the next run
        // removes it.
        bool allGone = true;
        for (const ReplacedFile& file : files) {
            if (RemoveIfThere(file.backup) == 0)
                continue;
            allGone = false;
            set.notRemoved += set.notRemoved.empty() ? "" : ", ";
            set.notRemoved += file.backup;
        }
        SyncFolders(files);
        if (allGone)
            ClearJournal(set.journal);
        else
            set.workLeft = true;
        return std::nullopt;
    }
    // A rename failed: the files put in place go back, and the journal says so first, so that
    // a kill meanwhile ends the same way.
    ReplaceSetFailure failure = failed(error, replaced, HostOp::Create);
    bool allBack = MarkJournal(set.journal, Undoing) == 0;
    for (std::size_t i = 0; i < files.size() && allBack; ++i) {
        allBack = PutBack(files[i]) == 0;
        if (allBack)
            files[i].made = false;
    }
    allBack = allBack && SyncFolders(files) == 0 && ClearJournal(set.journal) == 0;
    failure.othersReplaced = !allBack && replaced > 0;
    set.workLeft = !allBack;
    return failure;
}

std::string DiscardReplaceSet(ReplaceSet& set) {
    if (set.journal.fd < 0)
        return {};
    std::string left = RemoveMade(set);
    // A temporary that would not go stays named in the journal, for the next run to remove.
    const bool workLeft = set.workLeft || !left.empty();
    if (!set.notRemoved.empty())
        left += (left.empty() ? "" : ", ") + set.notRemoved;
    if (workLeft)
        left += (left.empty() ? "" : ", ") + JournalPath();
    // Removed while still held and locked, so that no other run takes it meanwhile; a run
    // that opened it before finds it gone once it has the lock, and makes its own.
    if (!workLeft && RemoveIfThere(JournalPath()) != 0) {
        if (!left.empty())
            left += ", ";
        left += ReplaceJournalName;
    }
    CloseHostFile(set.journal);
    set.files.clear();
    set.workLeft = false;
    set.notRemoved.clear();
    return left;
}

}  // namespace karvex
