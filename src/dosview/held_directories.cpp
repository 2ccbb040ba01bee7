// The held working directory and the held search directory.
#include "dosview/held_directories.h"

#include <optional>
#include <span>

#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/held_store.h"
#include "dosview/listing_store.h"

namespace karvex {
namespace {

// The DOS form of a current directory from its host names below the drive's root, as
// GetDosCurrentDirectory gives it: each name's DOS name, or the name a to z upper-cased when it
// has none.
std::string DosFormOfHostNames(std::span<const std::string> hostNames) {
    std::string dosForm;
    for (const std::string& hostName : hostNames) {
        const std::string view = ViewOfHostName(hostName);
        const std::optional<std::string> dosName = DosNameOf(view);
        if (!dosForm.empty())
            dosForm.push_back('\\');
        dosForm += dosName ? *dosName : UpperCased(view);
    }
    return dosForm;
}

// Where the working directory lies, as a run holds it: taken once, with its DOS form.
struct HeldWorkingDirectory {
    bool held = false;
    CurrentPlace place;
    std::string dosForm;
};

HeldWorkingDirectory workingDirectory;

// The directory that the search listed last, held open while the listing is used.
struct HeldSearchDirectory {
    std::string dosDirectory;  // the directory part of the search's pattern, as given
    std::shared_ptr<const DirectoryListing> listing;
    HostDirectory directory;
    std::uint32_t hint = 0;  // the entry after the one its listing found last
};

HeldSearchDirectory searchDirectory;

}  // namespace

CurrentPlace CurrentPlaceNow() {
    return workingDirectory.held ? workingDirectory.place : GetCurrentPlace();
}

std::string WorkingDosForm(const CurrentPlace& place) {
    return workingDirectory.held ? workingDirectory.dosForm : DosFormOfHostNames(place.belowRoot);
}

void RetakeWorkingDosForm() {
    if (workingDirectory.held)
        workingDirectory.dosForm = DosFormOfHostNames(workingDirectory.place.belowRoot);
}

void HoldSearchDirectory(std::string_view dosDirectory,
                         std::shared_ptr<const DirectoryListing> listing, HostDirectory directory) {
    searchDirectory = HeldSearchDirectory{};
    searchDirectory.dosDirectory.assign(dosDirectory);
    searchDirectory.listing = std::move(listing);
    searchDirectory.directory = std::move(directory);
}

bool WorkingDirectoryHeld() {
    return workingDirectory.held;
}

void DropSearchDirectory() {
    searchDirectory = HeldSearchDirectory{};
}

void HoldWorkingDirectory() {
    workingDirectory = HeldWorkingDirectory{};
    workingDirectory.place = GetCurrentPlace();
    workingDirectory.dosForm = DosFormOfHostNames(workingDirectory.place.belowRoot);
    workingDirectory.held = true;
    searchDirectory = HeldSearchDirectory{};
}

void ReleaseWorkingDirectory() {
    workingDirectory = HeldWorkingDirectory{};
    searchDirectory = HeldSearchDirectory{};
}

const HostDirectory* SearchedDirectoryOf(std::string_view dosName,
                                         std::string_view& lastComponent) {
    // Names are completed by the working directory: the held directory stands for the
    // directory part only while the run holds the working directory it was resolved with.
    if (!workingDirectory.held || searchDirectory.directory.fd < 0)
        return nullptr;
    const std::string_view directory = searchDirectory.dosDirectory;
    if (dosName.size() <= directory.size() || dosName.substr(0, directory.size()) != directory)
        return nullptr;
    if (!directory.empty() && !IsPathSeparator(directory.back()) &&
        !(directory.size() == 2 && HasDriveLetter(directory)))
        return nullptr;
    lastComponent = dosName.substr(directory.size());
    for (const char ch : lastComponent) {
        if (IsPathSeparator(ch))
            return nullptr;
    }
    return &searchDirectory.directory;
}

ListedResolution ResolveInSearchedDirectory(std::string_view name, std::string_view& hostName) {
    const DirectoryListing* listing = searchDirectory.listing.get();
    if (listing == nullptr)
        return ListedResolution::Unknown;
    // The files of a directory are opened in the order the search gives them: the entry after
    // the one found last is tried first.
    const std::optional<std::uint32_t> index = LookUpFrom(*listing, name, searchDirectory.hint);
    if (!index)
        return ListedResolution::Unknown;
    searchDirectory.hint = *index + 1;
    hostName = ListedHostName(*listing, *index);
    if (hostName == name)
        return ListedResolution::Exact;
    // Another name than the one given: only while the listing still shows the directory.
    if (!ListingStillHolds(*listing, searchDirectory.directory))
        return ListedResolution::Unknown;
    return ListedResolution::Listed;
}

}  // namespace karvex
