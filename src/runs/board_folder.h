// What a run tells at its end about the board folder and the lists it leaves there, as a
// board will read them: its own summaries DIR and DIRG read back as DIR files when the CD's
// DIR-file path is the board folder itself, DIR<digits> files that PCBoard shows callers of
// those security levels in place of DIR, and a DIR.LST that ends in a part record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// One of the run's own summaries that the search of a CD gave as a DIR file.
struct SummaryReadBack {
    std::int16_t cdNumber = 0;
    std::string dirFilesPath;  // the CD's DIR-file path, as the records name it
    std::string name;          // "DIR" or "DIRG"
    std::uint32_t record = 0;  // the DIR.LST record it gave, counted from 1
};

// Whether an entry's name (blank-filled or not) is that of a summary the run writes: DIR, DIRG.
bool IsOwnSummaryName(std::string_view entryName);

// Whether the DOS directory dirFilesPath is the folder the lists are written into, the working
// directory: the same host directory, however it is reached. Lists both; call it between
// searches only (a listing lets go of the directory the search holds). False when either cannot
// be listed or the host gives no identity.
bool IsBoardFolder(std::string_view dirFilesPath);

// One warning line per CD whose DIR-file path is the board folder and whose search gave DIR or
// DIRG; empty for none. Paths shown as their code page 437 glyphs (UTF-8 when utf8).
std::string ReadBackWarnings(std::span<const SummaryReadBack> readBack, bool utf8);

// The DOS names in the board folder that are DIR and a security level, 0 to 255 in decimal
// (DIR1, DIR10), in search order: display files of DIR for callers of those levels. Empty when
// the folder cannot be listed.
std::vector<std::string> SecurityLevelSummaries();

// The warning line for such names, empty for none.
std::string SecurityLevelWarning(std::span<const std::string> names);

// The warning line for a DIR.LST of length bytes that ends in a part record; empty when its
// length is a whole number of records.
std::string PartRecordWarning(std::uint64_t length);

}  // namespace karvex
