// The entry search: the entries of one directory that match a DOS wildcard pattern, one at a
// time, with the current entry's name, attribute, size, time and date. The entries come from
// one listing of the directory; an entry's attribute, size, time and date are taken from the
// host when a getter first asks for them (an entry gone by then shows zeros), so that a
// search that only wants names asks the host nothing per entry.
//
// Matching is DOS's: a name is an 8-character name field and a 3-character extension field,
// case ignored; ? matches any character of its field (a blank of the filling too); * matches
// the rest of its field, and what follows it within the field has no effect; a pattern
// without a dot has an empty extension field, which matches only names without extension.
// Entries come in byte order of their DOS names. Ordinary files always come; directories only
// when the attribute word holds 16 (the host has no hidden, system or volume-label entries;
// an attribute word of 8 alone asks for volume labels only).
//
// Results of FindFirstEntry and FindNextEntry:
//   0     an entry is current
//   2     nothing matches
//   3     the pattern's directory part names no directory; an empty pattern (no host call)
//   18    no more entries
//   19+   a critical error during the call: its code plus 19 (21 drive not ready, 31 general
//         failure, ...)
//   other another DOS error of the search, as it stands (5: access refused)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dosview/dos_fs.h"

#include "dirservices/search_area.h"

namespace karvex {

// The text handed to the host: at most 79 characters and a zero byte.
inline constexpr std::size_t PathBufferSize = 80;
inline constexpr std::size_t MaxPathLength = PathBufferSize - 1;

// The library keeps its own search area and path buffer, zero at program start and lasting
// for the whole run; only the calls below reach them.

// Copies text into the path buffer as the library hands it on: its first 79 characters at
// most, up to a zero byte, then a zero byte. Gives the text now in the buffer.
std::string FillPathBuffer(std::string_view text);

// Starts a new search, abandoning any earlier one, and makes the first match current.
void FindFirstEntry(std::string_view pattern, std::int16_t attribute, std::int16_t& result);

// The same for a pattern whose directory part has been resolved already: resolved stands for
// directory, and is the search's directory when the pattern's directory part, as taken, is
// directory (else that part is resolved), so that a path checked and then searched is resolved
// once.
void FindFirstEntry(std::string_view pattern, std::int16_t attribute, std::int16_t& result,
                    std::string_view directory, const ResolvedPath& resolved);

// Makes the next match of the running search current.
void FindNextEntry(std::int16_t& result);

// Copies the current entry's name into the front of buffer (at most 12 characters; the rest
// of buffer stays, its length does not change) and gives the name's length. A buffer of fewer
// than 12 characters is left alone, and so is length.
void GetEntryName(std::string& buffer, std::int16_t& length);

// The getters report the search area as the last search call left it.
void GetEntryAttribute(std::int16_t& attribute);  // the byte widened with its sign
void GetEntrySize(std::int16_t& low, std::int16_t& high);
void GetEntrySizeLong(std::uint32_t& size);
void GetEntryTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second);
void GetEntryDate(std::int16_t& month, std::int16_t& day, std::int16_t& year);

// How many entries the running search makes current from the current one on, the current one
// included, when the listing tells it without asking the host (every matching name's kind is
// known); nothing when no search runs or the count would need the host.
std::optional<std::size_t> EntriesLeftInSearch();

// Whether a DOS name (the last component of a pattern) matches a wildcard pattern, both as
// the search compares them.
bool MatchesDosPattern(std::string_view patternComponent, std::string_view dosName);

// Whether no form of the current entry's name opens on the board under DOSBox (a name of a CD
// image that is no 8.3 name, a host name with bytes beyond ASCII), as the last search call that
// made an entry current found it. The entry is listed all the same; the run warns of it.
bool EntryBeyondBoard();

// What makes the current entry's name depend on the emulator (NameNote, dos/board_names.h).
std::uint8_t EntryNameNotes();

// Where the board shows other entries by the current entry's name and never opens them
// (ListedShadowing, dosview/listing.h); empty in most folders.
const std::string& EntryShadowing();

}  // namespace karvex
