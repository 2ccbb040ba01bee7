// How a directory listing stores its entries, and the listing's functions for the other files
// of the DOS view (resolution, the held directories, the entries' status). Code outside the DOS
// view asks a listing through listing.h; tests that look at the storage itself include this.
// The functions that read or change the kept listings, or the way names are seen, are given
// them (KeptListings, view_state.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/board_names.h"
#include "dos/dos_errors.h"
#include "dosview/cd_image.h"
#include "dosview/listed_entry.h"
#include "host/host_file.h"

namespace karvex {

struct KeptListings;

// One entry as the listing keeps it: its host name in the listing's text, followed there by
// the name as the DOS view sees it when that differs, then by its DOS name when that is not
// the start of the host name.
struct ListedName {
    std::uint32_t offset = 0;     // where the host name begins in the text
    std::uint8_t hostLength = 0;  // host names have at most 255 bytes
    std::uint8_t viewLength = 0;  // the seen name's, when viewDiffers
    std::uint8_t dosLength = 0;   // 0: the entry has no DOS name
    bool viewDiffers : 1 = false;
    bool dosDiffers : 1 = false;
    ListedKind kind : 2 = ListedKind::Unknown;
    bool beyondBoard : 1 = false;    // no form of its name opens on the board (BoardCanOpenName)
    bool caseDuplicate : 1 = false;  // another entry's host name differs from it in case only
    bool ownName : 1 = false;        // named as its host name upper-cased, not in the host's order
    bool shadowed : 1 = false;       // DOSBox-X shows it by another entry's name, opening that one
    std::uint32_t imageIndex = 0;    // in a directory of a CD image: its entry there
};
static_assert(sizeof(ListedName) == 12);

// The entries of a listing, stored compactly: about the size of their names.
struct ListedEntries {
    std::string text;               // the names, back to back
    std::vector<ListedName> names;  // every entry but . and .., in byte order of host names

    std::size_t size() const { return names.size(); }
    ListedEntry operator[](std::size_t index) const;  // the entry's names, copied
};

// The entries that a search yields, in byte order of their DOS names, each DOS name once as
// the entry that resolving it finds. When every entry's DOS name is unique and the DOS names
// already come in the entries' own order (the usual case on a CD, whose names are their own
// DOS names), the order is the entries' order and no index is kept.
struct SearchOrder {
    std::vector<std::uint32_t> indices;  // the entries' indices; unused when inOwnOrder
    bool inOwnOrder = false;
    std::uint32_t count = 0;  // entries in the order

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::uint32_t operator[](std::size_t position) const {
        return inOwnOrder ? static_cast<std::uint32_t>(position) : indices[position];
    }
    std::uint32_t front() const { return (*this)[0]; }
    std::uint32_t back() const { return (*this)[count - 1]; }
    struct Iterator {
        const SearchOrder* order;
        std::size_t position;
        std::uint32_t operator*() const { return (*order)[position]; }
        Iterator& operator++() {
            ++position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return position == other.position; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }
};

// A permutation of the entries for the lookups that do not go by host name, made when a
// lookup first needs it, and only when the entries' own order does not serve.
struct LookupOrder {
    bool made = false;
    bool inOwnOrder = false;
    std::vector<std::uint32_t> indices;
};

struct DirectoryListing {
    std::string hostDirectory;  // the directory's host path; in a CD image, its path there
    CdImage* image = nullptr;   // the CD image that holds the directory, if one does
    BoardEmulator emulator = BoardEmulator::Dosbox;     // whose names its host entries got
    std::shared_ptr<const CdDirectory> imageDirectory;  // the image's own listing of it
    ListedEntries entries;
    SearchOrder dosOrder;
    // For the lookups ignoring case, and by DOS name: in byte order of the upper-cased names as
    // seen, of the upper-cased host names (only where some are seen otherwise), and of DOS names
    // (the first host name of each in the lead).
    mutable LookupOrder byUpperName;
    mutable LookupOrder byUpperBytes;
    mutable LookupOrder byDosName;
    bool viewsDiffer = false;  // some names are seen otherwise than their bytes
    bool hasShadowed = false;  // some entries are shadowed (ListedName::shadowed)
    // The directory's state when it was listed, to tell whether the listing still holds.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool racy = false;  // the directory changed within the clock tick before the listing
};

// Whether host names are seen as code page 437 text (SetHostNamesInCodePage437, dos_fs.h).
// Returns whether the setting changed, the kept listings then forgotten: their DOS names were
// made the other way.
bool SetListedNamesInCodePage437(KeptListings& kept, bool cp437);

// The emulator whose names the listings give (SetBoardNames, dos_fs.h). Returns whether it
// changed, the kept listings then forgotten.
bool SetListedBoardView(KeptListings& kept, BoardView view);

// A host name as the DOS view sees it, by that setting.
std::string ViewOfHostName(const KeptListings& kept, std::string_view hostName);

// Lists a host directory afresh, counted among the scans. With held given, the directory stays
// open in it. nullptr with the error when it cannot be listed.
std::shared_ptr<const DirectoryListing> ScanDirectory(KeptListings& kept,
                                                      const std::string& hostDirectory,
                                                      DosError& error,
                                                      HostDirectory* held = nullptr);

// Keeps a listing for resolution, in place of an older one of the same directory.
void Keep(KeptListings& kept, std::shared_ptr<const DirectoryListing> listing);

// The kept listing of a host directory while the directory is unchanged (or, while listings
// are kept as listed, whenever there is one), else a fresh one (kept). A directory of a CD
// image (image not nullptr) does not change: its kept listing always holds.
std::shared_ptr<const DirectoryListing> ListingOf(KeptListings& kept, CdImage* image,
                                                  const std::string& hostDirectory,
                                                  DosError& error);

// Forgets every kept listing.
void ForgetKeptListings(KeptListings& kept);

// The entry a component (filling removed) names in a listing: the entry of exactly that host
// name, else the first in byte order whose name equals it ignoring case, else the first in byte
// order whose DOS name equals the component's DOS name.
std::optional<std::uint32_t> LookUp(const DirectoryListing& listing, std::string_view name);

// LookUp for a listing whose entries are asked for in their order: the entry at hint is tried
// first, taken when it is the one the rules find.
std::optional<std::uint32_t> LookUpFrom(const DirectoryListing& listing, std::string_view name,
                                        std::uint32_t hint);

// Whether a directory's time (seconds and nanoseconds since the epoch) lies a whole tick of
// its file system's clock before the moment given, so that any change after that moment shows
// in it: two seconds for a time of whole seconds, some milliseconds for a finer one.
bool SettledBefore(std::int64_t seconds, std::int64_t nanoseconds, std::int64_t nowSeconds,
                   std::int64_t nowNanoseconds);

// Whether a host directory's status is the one it had when it was listed.
bool ListingStillHolds(const DirectoryListing& listing, const HostDirectory& directory);

// The entry of a CD image that a listed entry of the image stands for.
const CdEntry& ImageEntryOf(const DirectoryListing& listing, std::uint32_t index);

}  // namespace karvex
