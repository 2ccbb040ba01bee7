// The sort byte of a DIR.LST record: how the board orders the entries of a DIR file when it
// lists them. The values are those of PCBoard's own description of DIR.LST: no sort, by file
// name or by file date, each ascending or descending. Every other value is none it knows.
#pragma once

#include <optional>
#include <string_view>

namespace karvex {

enum class SortKind : unsigned char {
    None = 0,
    Name = 1,
    Date = 2,
    NameDescending = 3,
    DateDescending = 4,
};
inline constexpr unsigned char HighestSortByte = 4;

// The kind's name on the command line and in the text form of DIR.LST: "none", "name",
// "date", "name-desc", "date-desc"; empty for a byte that is no kind.
std::string_view SortKindName(unsigned char sortByte);

// The sort byte of a kind's name, nullopt for any other text.
std::optional<unsigned char> SortByteOfName(std::string_view name);

// The kinds' names, as a message lists them.
inline constexpr std::string_view SortKindNames = "none, name, date, name-desc, date-desc";

}  // namespace karvex
