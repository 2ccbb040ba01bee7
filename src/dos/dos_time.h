// DOS timestamps: a time and a date packed into 16 bits each, as the directory entries of DOS
// hold them.
#pragma once

#include <cstdint>

namespace karvex {

// A moment as a calendar gives it: year (e.g. 1994), month 1 to 12, day 1 to 31, hour 0 to 23,
// minute 0 to 59, second 0 to 60 (a leap second counts as 59).
struct CalendarTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct PackedDosTime {
    std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
    std::uint16_t date = 0;  // (years since 1980) << 9 | month << 5 | day
};

// The earliest and latest moments DOS can hold: 1980-01-01 00:00:00 and 2107-12-31 23:59:58.
inline constexpr PackedDosTime EarliestDosTime{0, (0 << 9) | (1 << 5) | 1};
inline constexpr PackedDosTime LatestDosTime{(23 << 11) | (59 << 5) | 29,
                                             (127 << 9) | (12 << 5) | 31};

// The moment packed as DOS packs it, clamped to the years 1980 to 2107.
PackedDosTime PackDosTime(const CalendarTime& moment);

}  // namespace karvex
