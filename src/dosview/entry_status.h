// The directory fields DOS keeps of a listed entry: its attribute, time, date and size.
#pragma once

#include <cstdint>

#include "dos/dos_errors.h"
#include "dosview/listing.h"

namespace karvex {

// The directory fields DOS keeps of an entry.
struct DosEntryStatus {
    std::uint8_t attribute = 0;  // 16 directory, 1 read-only, 32 archive (regular file)
    std::uint16_t time = 0;      // packed: hours, minutes, seconds / 2
    std::uint16_t date = 0;      // packed: years since 1980, month, day
    std::uint32_t size = 0;      // host size, clamped to 4,294,967,295
};

// The status of a listed entry, looked up in the folder the search holds open when the listing is
// the search's (DosViewState::search, dosview/view_state.h). Code 2 when it is gone. An entry of a
// CD image has the fields of its directory record: attribute 16 or 1 (read-only), its recorded
// time, its size. A symbolic link whose target cannot be had (missing, a loop, not reachable) gives
// the link's own status with size 0: an ordinary entry, which fails when it is opened.
DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status);

// A host time (seconds since the epoch) in local time, packed as DOS packs it and clamped to
// 1980-01-01 00:00:00 through 2107-12-31 23:59:58.
void PackDosTimestamp(std::int64_t hostSeconds, std::uint16_t& time, std::uint16_t& date);

}  // namespace karvex
