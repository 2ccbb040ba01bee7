/*
 * Packs a calendar moment into DOS's two 16-bit words; month, day, hour and minute are not checked
 * and must arrive in range.
 */
#include "dos/dos_time.h"

#include <algorithm>

namespace karvex {

PackedDosTime PackDosTime(const CalendarTime& moment) {
    if (moment.year < 1980)
        return EarliestDosTime;
    if (moment.year > 2107)
        return LatestDosTime;
    PackedDosTime packed;
    // Second 60 counts as 59 and is stored as 29.
    packed.time = static_cast<std::uint16_t>((moment.hour << 11) | (moment.minute << 5) |
                                             (std::min(moment.second, 59) / 2));
    packed.date =
        static_cast<std::uint16_t>(((moment.year - 1980) << 9) | (moment.month << 5) | moment.day);
    return packed;
}

}  // namespace karvex
