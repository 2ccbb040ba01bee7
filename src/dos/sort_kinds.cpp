/*
 * Translates between sort bytes and their names through one table, in which a name's position is
 * its byte.
 */
#include "dos/sort_kinds.h"

#include <array>
#include <cstddef>

namespace karvex {
namespace {

// The order must follow SortKind: index 3 is "name-desc". A missing name would leave an empty last
// element, which SortByteOfName would match to empty text.
constexpr std::array<std::string_view, HighestSortByte + 1> SortNames = {"none", "name", "date",
                                                                         "name-desc", "date-desc"};

}  // namespace

std::string_view SortKindName(unsigned char sortByte) {
    return sortByte <= HighestSortByte ? SortNames[sortByte] : std::string_view();
}

std::optional<unsigned char> SortByteOfName(std::string_view name) {
    for (std::size_t byte = 0; byte < SortNames.size(); ++byte) {
        if (SortNames[byte] == name)
            return static_cast<unsigned char>(byte);
    }
    return std::nullopt;
}

}  // namespace karvex
