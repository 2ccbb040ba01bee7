// The orders of a directory listing, private to the DOS view: the names stored in a listing
// read back, the orders its lookups and its search need, and the lookups through them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dosview/listing_store.h"

namespace karvex {

// Byte order of texts with their letters a to z upper-cased.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// An entry's host name, the name as the DOS view sees it (its code page 437 form, from which
// its DOS name comes), and its DOS name (empty: none).
std::string_view HostNameAt(const ListedEntries& entries, std::uint32_t index);
std::string_view ViewAt(const ListedEntries& entries, std::uint32_t index);
std::string_view DosNameAt(const ListedEntries& entries, std::uint32_t index);

// Puts the entries into byte order of host names and works out the order of the search.
void OrderListing(DirectoryListing& listing);

// The first entry of that DOS name, in byte order of host names.
std::optional<std::uint32_t> LookUpByDosName(const DirectoryListing& listing,
                                             std::string_view dosName);

// The host names of the entries that share an entry's DOS name and that the board does not
// open (ListedName::shadowed), in byte order; none in most listings.
std::vector<std::string_view> ShadowedTwinsOf(const DirectoryListing& listing, std::uint32_t index);

// The entry of exactly that host name, else the first in byte order whose name equals it
// ignoring case, as seen or by its own bytes.
std::optional<std::uint32_t> LookUpByName(const DirectoryListing& listing, std::string_view name);

}  // namespace karvex
