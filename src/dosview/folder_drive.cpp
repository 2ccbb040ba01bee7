// The operations of a drive whose root is a host folder: names are host paths, files are the
// host's files.
#include <variant>

#include "dos/dos_text.h"

#include "dosview/drive_ops.h"
#include "dosview/held_store.h"
#include "dosview/listing.h"
#include "dosview/listing_store.h"
#include "host/host_fs.h"
#include "host/host_paths.h"
#include "host/signals.h"

namespace karvex {
namespace {

// The return after the switch serves a value outside the three enumerators and falls back to the
// least access.
HostAccess HostAccessOf(DosAccess access) {
    switch (access) {
        case DosAccess::ReadOnly:
            return HostAccess::ReadOnly;
        case DosAccess::WriteOnly:
            return HostAccess::WriteOnly;
        case DosAccess::ReadWrite:
            return HostAccess::ReadWrite;
    }
    return HostAccess::ReadOnly;
}

// The host path that a resolved DOS name names, or would name when created; false with the
// error when the name reaches no host directory.
bool HostPathOf(const ResolvedPath& resolved, std::string& hostPath, DosError& error) {
    // A missing last component still has a usable path when its directory exists, which is what
    // lets CreateOrOpenByName make the file. "NEW.TXT" in an existing folder passes;
    // "NODIR\NEW.TXT" without that folder keeps the resolver's error, and hostPath is left alone.
    if (Succeeded(resolved.error) ||
        (resolved.error.code == DosFileNotFound && resolved.parentExists)) {
        hostPath = resolved.hostPath;
        return true;
    }
    error = resolved.error;
    return false;
}

// Zero and HostStop are sorted out first, since neither is a host error to be mapped.
bool IsMissingFile(int hostError) {
    return hostError != 0 && hostError != HostStop &&
           MapHostError(hostError, HostOp::Open).code == DosFileNotFound;
}

// An open that failed, in DOS terms: a missing name is a missing file only when the directory
// that should hold it exists.
DosError OpenFailure(int hostError, const std::string& hostPath) {
    if (hostError == HostStop)
        return StopError();
    // The parent is looked up on the host only when the name is missing; for other errors the left
    // side is already true and the lookup is skipped.
    return MapHostError(hostError, HostOp::Open,
                        !IsMissingFile(hostError) || HostParentExists(hostPath));
}

}  // namespace

HostFile& HostFileOf(DosFile& file) {
    if (HostFile* host = std::get_if<HostFile>(&file.open))
        return *host;
    // Replacing the alternative destroys what the variant held, an image file for instance. The
    // reference given back lasts until file.open changes its alternative again.
    return file.open.emplace<HostFile>();
}

// The signal goes into the stop field and the code keeps its default, the same as in the
// DosError{} returned for success, so a test of the code alone does not show a stop.
DosError StopError() {
    DosError error;
    error.stop = PendingStopSignal();
    return error;
}

// A stop is separated before the mapping, so MapHostError sees only real errors of the host.
DosError Mapped(int hostError, HostOp op) {
    if (hostError == HostStop)
        return StopError();
    return hostError == 0 ? DosError{} : MapHostError(hostError, op);
}

std::string RootPath(const FolderLocation&, const DosDrive& drive) {
    return drive.hostRoot;
}

std::string JoinPath(const FolderLocation&, std::string_view directory, std::string_view name) {
    return JoinHostPath(directory, name);
}

Lookup FindComponent(FolderLocation&, KeptListings& kept, const std::string& directory,
                     std::string_view name, FoundEntry& found, DosError& error) {
    std::shared_ptr<const DirectoryListing> listing = ListingOf(kept, nullptr, directory, error);
    if (listing == nullptr)
        return Lookup::Failed;
    std::optional<std::uint32_t> index = LookUp(*listing, name);
    // Only a miss leads to a second scan, and only once; a name found in a racy listing is taken
    // as it is. Without the rescan, a file created just after the listing was made could be
    // reported missing.
    if (!index && listing->racy) {
        // The listing may predate a change that its directory's time does not show.
        listing = ScanDirectory(kept, directory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        // The new listing is kept so that later lookups in this directory start from it.
        Keep(kept, listing);
        index = LookUp(*listing, name);
    }
    if (!index)
        return Lookup::Missing;
    // The fields are copied into found, which therefore does not depend on the listing staying
    // alive.
    found.hostName = ListedHostName(*listing, *index);
    found.dosName = ListedDosName(*listing, *index);
    found.beyondBoard = ListedBeyondBoard(*listing, *index);
    found.caseDuplicate = ListedCaseDuplicate(*listing, *index);
    found.notes = ListedNameNotes(*listing, *index);
    found.shadowing = ListedShadowing(*listing, *index);
    return Lookup::Found;
}

void TakeFoundEntry(const FolderLocation&, const KeptListings& kept, std::string_view name,
                    std::string_view written, std::size_t offset, const FoundEntry& entry,
                    ResolvedPath& resolved) {
    // Notes and the beyondBoard flag gather over the components of a name: once one component sets
    // them, later ones cannot clear them.
    resolved.notes = static_cast<std::uint8_t>(resolved.notes | entry.notes);
    if (kept.view.emulator == BoardEmulator::Host) {
        // A board reading host names finds what is typed when it is the host name, in any
        // case: the typed name stands, upper-cased.
        resolved.beyondBoard =
            resolved.beyondBoard || entry.caseDuplicate || !EqualIgnoringCase(name, entry.hostName);
        // The comparison is with the text as written, so removed filling counts as a change too.
        // "readme.txt" is recorded as "README.TXT" over its 10 characters, while "README.TXT"
        // typed in full adds nothing. Components of the working directory have no place in the
        // typed name and are left out.
        if (offset != std::string_view::npos) {
            std::string upper(name);
            for (char& ch : upper)
                ch = UpperLetter(ch);
            if (upper != written)
                resolved.renamed.push_back({offset, written.size(), std::move(upper)});
        }
        return;
    }
    resolved.beyondBoard = resolved.beyondBoard || entry.beyondBoard;
    if (!entry.shadowing.empty())
        resolved.shadowing.push_back(entry.shadowing);
    // A component typed otherwise than the board names its entry (by its host name) is the
    // board's name in the board's form of the path.
    if (offset != std::string_view::npos && !entry.dosName.empty() && !entry.beyondBoard &&
        !EqualIgnoringCase(entry.dosName, name))
        resolved.renamed.push_back({offset, written.size(), entry.dosName});
}

DosError CheckDirectory(const FolderLocation&, KeptListings&, const ResolvedPath& resolved) {
    HostEntryInfo status;
    if (const int hostError = HostEntryStatus(resolved.hostPath, true, status); hostError != 0)
        return MapHostError(hostError, HostOp::ChangeDirectory, false);
    if (!status.directory)
        return PlainDosError(DosPathNotFound);
    // Existing as a directory is not enough: the host may still refuse entry, and that is asked
    // separately.
    if (const int hostError = HostDirectoryEnterable(resolved.hostPath); hostError != 0)
        return MapHostError(hostError, HostOp::ChangeDirectory, true);
    return DosError{};
}

// A search scans the directory anew instead of using a kept listing, and leaves the result for
// later component lookups.
DosError ListDirectory(const FolderLocation&, DosViewState& view, std::string_view dosDirectory,
                       const ResolvedPath& resolved,
                       std::shared_ptr<const DirectoryListing>& listing) {
    HostEntryInfo status;
    if (const int hostError = HostEntryStatus(resolved.hostPath, true, status); hostError != 0)
        return MapHostError(hostError, HostOp::Search, false);
    if (!status.directory)
        return PlainDosError(DosPathNotFound);
    DosError error;
    HostDirectory held;
    // The scan is handed held only while the view holds its working directory; otherwise held goes
    // on to the search as it was constructed.
    std::shared_ptr<const DirectoryListing> fresh = ScanDirectory(
        view.kept, resolved.hostPath, error, WorkingDirectoryHeld(view.working) ? &held : nullptr);
    // The directory can vanish between the status check and the scan. What is missing is then the
    // path, not a file in it, so the code is changed.
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? PlainDosError(DosPathNotFound) : error;
    Keep(view.kept, fresh);
    // The store, the search and the caller share one listing object. GetDosEntryStatus recognises
    // the search's listing by its address, so a copy here would stop it from using the held
    // folder.
    HoldSearchDirectory(view.search, dosDirectory, fresh, std::move(held));
    listing = std::move(fresh);
    return DosError{};
}

DosError OpenByName(const FolderLocation&, const ResolvedPath& resolved, DosAccess access,
                    DosFile& file) {
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    // HostFileOf is reached only once the name has a host path, so a name refused earlier leaves
    // the caller's file untouched.
    const int hostError = OpenHostFile(hostPath, HostAccessOf(access), HostFileOf(file));
    return hostError == 0 ? DosError{} : OpenFailure(hostError, hostPath);
}

DosError OpenByNameReading(const FolderLocation&, const ResolvedPath& resolved, DosFile& file,
                           std::span<char> buffer, std::size_t& count, DosError& readError) {
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    int hostReadError = 0;
    const int hostError = OpenHostFileReading(nullptr, hostPath.c_str(), HostFileOf(file), buffer,
                                              count, hostReadError);
    if (hostError != 0)
        return OpenFailure(hostError, hostPath);
    // A failed first read does not fail the open: the function returns success with the file open
    // and the read's error in readError, so callers must look at both. When the open fails,
    // readError is not set.
    readError = Mapped(hostReadError, HostOp::Read);
    return DosError{};
}

// The accesses are tried in the order given and the list must not be empty, as its first element
// is read without a check. With ReadWrite then ReadOnly, a file that refuses writing ends up open
// for reading.
DosError CreateOrOpenByName(const FolderLocation&, const ResolvedPath& resolved,
                            std::initializer_list<DosAccess> accesses, bool flushAtClose,
                            DosFile& file) {
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    HostFile& host = HostFileOf(file);
    const DosAccess first = *accesses.begin();
    int hostError = OpenHostFile(hostPath, HostAccessOf(first), host);
    if (IsMissingFile(hostError) && HostParentExists(hostPath)) {
        // Missing: create it empty, close it, and open it as any existing file.
        HostFile created;
        if (const int createError = CreateHostFile(hostPath, created); createError != 0)
            return createError == HostStop ? StopError()
                                           : MapHostError(createError, HostOp::Create);
        // An error here ends the call, and the empty file just created stays on the host.
        if (const int closeError = CloseHostFile(created); closeError != 0)
            return MapHostError(closeError, HostOp::Close);
        hostError = OpenHostFile(hostPath, HostAccessOf(first), host);
    }
    // Refused: lesser access may still do.
    for (auto next = accesses.begin() + 1; next != accesses.end(); ++next) {
        // Success, a stop, or an error other than access denied ends the attempts, since lesser
        // access would not change any of them.
        if (hostError == 0 || hostError == HostStop ||
            MapHostError(hostError, HostOp::Open).code != DosAccessDenied)
            break;
        hostError = OpenHostFile(hostPath, HostAccessOf(*next), host);
    }
    if (hostError != 0)
        return OpenFailure(hostError, hostPath);
    // Set after the last open, so that it applies to the handle of whichever access succeeded.
    host.syncAtClose = flushAtClose;
    return DosError{};
}

DosError FolderFilePath(const FolderLocation&, const ResolvedPath& resolved,
                        std::string& hostPath) {
    DosError error;
    return HostPathOf(resolved, hostPath, error) ? DosError{} : error;
}

// Whatever is not a regular file counts as a device, a pipe included.
bool IsDevice(const HostFile& file) {
    return !file.regular;
}

bool IsOpenedWriteOnly(const HostFile& file) {
    return file.writeOnly;
}

DosError ReadOpen(HostFile& file, std::span<char> buffer, std::size_t& count) {
    return Mapped(ReadHostFile(file, buffer, count), HostOp::Read);
}

DosError ReadOpenAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                    std::size_t& count) {
    return Mapped(ReadHostFileAt(file, offset, buffer, count), HostOp::Read);
}

// DOS terms for a failed length query are those of a read, as no separate operation is passed.
DosError LengthOf(HostFile& file, std::uint64_t& length) {
    return Mapped(HostFileLength(file, length), HostOp::Read);
}

// A host file can always be handed on for changing, so the error is left unset; whether the host
// permits the write shows when it is tried.
HostFile* FileToChange(HostFile& file, DosError&) {
    return &file;
}

DosError CloseOpen(HostFile& file) {
    return Mapped(CloseHostFile(file), HostOp::Close);
}

}  // namespace karvex
