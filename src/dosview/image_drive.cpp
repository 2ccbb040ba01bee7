// The operations of a drive whose root is a CD image, read in place: names are paths in the
// image, files are its entries. A CD is read-only: what would write to it, or create on it, is
// refused as DOS refuses it.
#include <algorithm>
#include <variant>

#include "dos/dos_attributes.h"
#include "dosview/drive_ops.h"
#include "dosview/listing.h"
#include "dosview/listing_store.h"
#include "host/signals.h"

namespace karvex {
namespace {

DosError ReadOnlyMedium() {
    return PlainDosError(DosAccessDenied);
}

// A file of an image, read at offset: a read that fails inside the image (truncated, damaged,
// a host read error) is the drive's general failure.
DosError ReadImageFile(ImageFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count) {
    if (const int signal = PendingStopSignal(); signal != 0) {
        count = 0;
        DosError error;
        error.stop = signal;
        return error;
    }
    if (ReadCdFile(*file.image, *file.directory, *file.entry, offset, buffer, count) !=
        CdStatus::Ok)
        return CriticalDosError(CriticalGeneralFailure);
    return DosError{};
}

// Opens a file that a name resolved into an image names: a directory, and any access but
// reading, are refused.
DosError OpenImageFile(const ImageLocation& location, const ResolvedPath& resolved,
                       DosAccess access, DosFile& file) {
    if (!Succeeded(resolved.error))
        return resolved.error;
    if (location.entry == nullptr || (location.entry->attribute & AttributeDirectory) != 0 ||
        access != DosAccess::ReadOnly)
        return ReadOnlyMedium();
    file.open = ImageFile{location.image, location.entry, location.directory, 0};
    return DosError{};
}

// Whether the location is a directory of the image: its root, or an entry of attribute 16.
bool IsImageDirectory(const ImageLocation& location) {
    return location.entry == nullptr || (location.entry->attribute & AttributeDirectory) != 0;
}

}  // namespace

std::string RootPath(const ImageLocation&, const DosDrive&) {
    return "/";
}

std::string JoinPath(const ImageLocation&, std::string_view directory, std::string_view name) {
    // Paths in an image are separated by "/" on every host.
    std::string path(directory);
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

Lookup FindComponent(ImageLocation& location, KeptListings& kept, const std::string& directory,
                     std::string_view name, FoundEntry& found, DosError& error) {
    const std::shared_ptr<const DirectoryListing> listing =
        ListingOf(kept, location.image, directory, error);
    if (listing == nullptr)
        return Lookup::Failed;
    const std::optional<std::uint32_t> index = LookUp(*listing, name);
    if (!index)
        return Lookup::Missing;
    found.hostName = ListedHostName(*listing, *index);
    found.dosName = ListedDosName(*listing, *index);
    found.beyondBoard = ListedBeyondBoard(*listing, *index);
    // The image keeps its listings, and with them their entries, as long as it is open.
    location.entry = &ImageEntryOf(*listing, *index);
    location.directory = listing->imageDirectory.get();
    return Lookup::Found;
}

void TakeFoundEntry(const ImageLocation&, const KeptListings&, std::string_view, std::string_view,
                    std::size_t, const FoundEntry& entry, ResolvedPath& resolved) {
    // In a CD image names stand as typed, under any emulator.
    resolved.beyondBoard = resolved.beyondBoard || entry.beyondBoard;
}

DosError CheckDirectory(const ImageLocation& location, KeptListings& kept,
                        const ResolvedPath& resolved) {
    if (!IsImageDirectory(location))
        return PlainDosError(DosPathNotFound);
    DosError error;
    return ListingOf(kept, location.image, resolved.hostPath, error) != nullptr ? DosError{}
                                                                                : error;
}

DosError ListDirectory(const ImageLocation& location, DosViewState& view, std::string_view,
                       const ResolvedPath& resolved,
                       std::shared_ptr<const DirectoryListing>& listing) {
    // A search in a CD image holds no directory, its files being opened through the image.
    if (!IsImageDirectory(location))
        return PlainDosError(DosPathNotFound);
    // A CD image does not change: its kept listing is as fresh as a new one.
    DosError error;
    listing = ListingOf(view.kept, location.image, resolved.hostPath, error);
    return listing != nullptr ? DosError{} : error;
}

DosError OpenByName(const ImageLocation& location, const ResolvedPath& resolved, DosAccess access,
                    DosFile& file) {
    return OpenImageFile(location, resolved, access, file);
}

DosError OpenByNameReading(const ImageLocation& location, const ResolvedPath& resolved,
                           DosFile& file, std::span<char> buffer, std::size_t& count,
                           DosError& readError) {
    if (const DosError error = OpenImageFile(location, resolved, DosAccess::ReadOnly, file);
        !Succeeded(error))
        return error;
    readError = ReadOpen(std::get<ImageFile>(file.open), buffer, count);
    return DosError{};
}

DosError CreateOrOpenByName(const ImageLocation& location, const ResolvedPath& resolved,
                            std::initializer_list<DosAccess> accesses, bool, DosFile& file) {
    // An existing file of the image opens for reading when reading is among the accesses;
    // nothing is created on a CD.
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? ReadOnlyMedium() : resolved.error;
    if (std::find(accesses.begin(), accesses.end(), DosAccess::ReadOnly) == accesses.end())
        return ReadOnlyMedium();
    return OpenImageFile(location, resolved, DosAccess::ReadOnly, file);
}

DosError FolderFilePath(const ImageLocation&, const ResolvedPath&, std::string&) {
    return ReadOnlyMedium();
}

bool IsDevice(const ImageFile&) {
    return false;
}

bool IsOpenedWriteOnly(const ImageFile&) {
    return false;
}

DosError ReadOpen(ImageFile& file, std::span<char> buffer, std::size_t& count) {
    const DosError error = ReadImageFile(file, file.position, buffer, count);
    file.position += count;
    return error;
}

DosError ReadOpenAt(ImageFile& file, std::uint64_t offset, std::span<char> buffer,
                    std::size_t& count) {
    return ReadImageFile(file, offset, buffer, count);
}

DosError LengthOf(ImageFile& file, std::uint64_t& length) {
    length = file.entry->length;
    return DosError{};
}

HostFile* FileToChange(ImageFile&, DosError& error) {
    error = ReadOnlyMedium();
    return nullptr;
}

DosError CloseOpen(ImageFile&) {
    return DosError{};
}

}  // namespace karvex
