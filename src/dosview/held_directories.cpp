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
std::string DosFormOfHostNames(const KeptListings& kept, std::span<const std::string> hostNames) {
    std::string dosForm;
    for (const std::string& hostName : hostNames) {
        const std::string view = ViewOfHostName(kept, hostName);
        const std::optional<std::string> dosName = DosNameOf(view);
        if (!dosForm.empty())
            dosForm.push_back('\\');
        dosForm += dosName ? *dosName : UpperCased(view);
    }
    return dosForm;
}

}  // namespace

CurrentPlace CurrentPlaceNow(const DosViewState& view) {
    return view.working.held ? view.working.place : GetCurrentPlace();
}

std::string WorkingDosForm(const DosViewState& view, const CurrentPlace& place) {
    return view.working.held ? view.working.dosForm
                             : DosFormOfHostNames(view.kept, place.belowRoot);
}

void RetakeWorkingDosForm(DosViewState& view) {
    if (view.working.held)
        view.working.dosForm = DosFormOfHostNames(view.kept, view.working.place.belowRoot);
}

void HoldSearchDirectory(HeldSearchDirectory& search, std::string_view dosDirectory,
                         std::shared_ptr<const DirectoryListing> listing, HostDirectory directory) {
    search = HeldSearchDirectory{};
    search.dosDirectory.assign(dosDirectory);
    search.listing = std::move(listing);
    search.directory = std::move(directory);
}

bool WorkingDirectoryHeld(const HeldWorkingDirectory& working) {
    return working.held;
}

void DropSearchDirectory(HeldSearchDirectory& search) {
    search = HeldSearchDirectory{};
}

void HoldWorkingDirectory() {
    HeldWorkingDirectory& working = dosView.working;
    working = HeldWorkingDirectory{};
    working.place = GetCurrentPlace();
    working.dosForm = DosFormOfHostNames(dosView.kept, working.place.belowRoot);
    working.held = true;
    dosView.search = HeldSearchDirectory{};
}

void ReleaseWorkingDirectory() {
    dosView.working = HeldWorkingDirectory{};
    dosView.search = HeldSearchDirectory{};
}

const HostDirectory* SearchedDirectoryOf(std::string_view dosName,
                                         std::string_view& lastComponent) {
    // Names are completed by the working directory: the held directory stands for the
    // directory part only while the run holds the working directory it was resolved with.
    const HeldSearchDirectory& search = dosView.search;
    if (!dosView.working.held || search.directory.fd < 0)
        return nullptr;
    const std::string_view directory = search.dosDirectory;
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
    return &search.directory;
}

ListedResolution ResolveInSearchedDirectory(std::string_view name, std::string_view& hostName) {
    HeldSearchDirectory& search = dosView.search;
    const DirectoryListing* listing = search.listing.get();
    if (listing == nullptr)
        return ListedResolution::Unknown;
    // The files of a directory are opened in the order the search gives them: the entry after
    // the one found last is tried first.
    const std::optional<std::uint32_t> index = LookUpFrom(*listing, name, search.hint);
    if (!index)
        return ListedResolution::Unknown;
    search.hint = *index + 1;
    hostName = ListedHostName(*listing, *index);
    if (hostName == name)
        return ListedResolution::Exact;
    // Another name than the one given: only while the listing still shows the directory,
    // which is asked once for the search, or at every open while a change within the tick of
    // the listing could hide from the directory's times (as the full rules would ask it).
    // Should the directory change later, an open by the listed name that misses still goes
    // on by the full rules.
    if (!search.confirmed && !ListingStillHolds(*listing, search.directory))
        return ListedResolution::Unknown;
    search.confirmed = !listing->racy;
    return ListedResolution::Listed;
}

}  // namespace karvex
