// The types of a directory listing that the listing's functions (listing.h), its storage
// (listing_store.h) and the DOS view's state (view_state.h) share: an entry's names, what the
// listing knows of its kind, the listed directory's identity.
#pragma once

#include <cstdint>
#include <string>

namespace karvex {

// The entries of one listed directory.
struct DirectoryListing;

// One listed entry's names, as copies.
struct ListedEntry {
    std::string hostName;          // the name in the host directory
    std::string dosName;           // its DOS name; empty when it has none
    std::uint32_t imageIndex = 0;  // in a directory of a CD image: its entry there
};

// What the listing knows of an entry's kind without asking for its status.
enum class ListedKind : std::uint8_t { Unknown, File, Directory };

// The identity of the listed directory (on the host its device and file number; in a CD image
// all ones and the first block of its extent), to tell a directory reached twice through a link
// or a shared extent; both 0 where the host gives none.
struct ListedDirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const ListedDirectoryIdentity&) const = default;
};

}  // namespace karvex
