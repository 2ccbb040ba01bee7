// The directory fields DOS keeps of a listed entry, taken from the host or from a CD image.
#include "dosview/entry_status.h"

#include <algorithm>

#include "dos/dos_attributes.h"
#include "dos/dos_time.h"
#include "dosview/listing_store.h"
#include "dosview/view_state.h"
#include "host/host_errors.h"
#include "host/host_fs.h"

namespace karvex {

DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status) {
    if (index >= listing.entries.size())
        return PlainDosError(DosFileNotFound);
    if (listing.image != nullptr) {
        const CdEntry& entry = ImageEntryOf(listing, index);
        status.attribute = entry.attribute;
        status.time = entry.time;
        status.date = entry.date;
        status.size = CdDosSize(entry);
        return DosError{};
    }
    // The folder the search holds open, when this is its listing: the entry's name is looked up
    // in it alone.
    const HeldSearchDirectory& search = dosView.search;
    const HostDirectory* folder =
        search.listing.get() == &listing && search.directory.fd >= 0 ? &search.directory : nullptr;
    const std::string_view name = ListedHostName(listing, index);
    HostEntryInfo host;
    if (const int statError = HostEntryStatusIn(folder, listing.hostDirectory, name, true, host);
        statError != 0) {
        // A symbolic link whose target cannot be had is still an entry of the directory, as
        // DOS would list it: it shows as itself, and opening it fails as its target does.
        if (HostEntryStatusIn(folder, listing.hostDirectory, name, false, host) != 0 ||
            !host.symbolicLink)
            return MapHostError(statError, HostOp::Search, true);
        host.size = 0;
    }
    status.attribute = 0;
    if (host.directory)
        status.attribute |= AttributeDirectory;
    if (host.regular)
        status.attribute |= AttributeArchive;
    if (!host.ownerMayWrite)
        status.attribute |= AttributeReadOnly;
    PackDosTimestamp(host.modifiedSeconds, status.time, status.date);
    constexpr std::uint64_t LargestSize = 0xFFFFFFFFu;
    status.size = static_cast<std::uint32_t>(std::min(host.size, LargestSize));
    return DosError{};
}

void PackDosTimestamp(std::int64_t hostSeconds, std::uint16_t& time, std::uint16_t& date) {
    CalendarTime local;
    const PackedDosTime packed = !HostLocalTime(hostSeconds, local)
                                     ? (hostSeconds < 0 ? EarliestDosTime : LatestDosTime)
                                     : PackDosTime(local);
    time = packed.time;
    date = packed.date;
}

}  // namespace karvex
