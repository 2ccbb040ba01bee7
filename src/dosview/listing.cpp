// Directory listings: the names of a directory taken once and stored compactly, the orders
// their lookups need, and the listings kept for resolution.
#include <algorithm>
#include <array>
#include <optional>

#include "dos/board_names.h"
#include "dos/cp437.h"
#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/listing_order.h"
#include "dosview/listing_store.h"
#include "dosview/view_state.h"
#include "host/host_errors.h"
#include "host/host_fs.h"

namespace karvex {
namespace {

// How many directory listings are kept. A path is resolved component by component, each
// through its own directory, so this is more than the deepest path that is resolved again and
// again (a name of at most 129 characters has at most 64 components).
constexpr std::size_t KeptListingLimit = 64;
constexpr std::uint64_t ImageDevice = ~std::uint64_t{0};

// A directory whose last change lies within a tick of the file system's clock before its
// listing was taken may have changed again within that tick without its times showing it. A
// time of whole seconds may come from a file system that keeps no finer ones (FAT keeps two
// seconds); a time with a part of a second comes from a clock whose tick, and whose lag
// behind the host's clock, are some milliseconds.
constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t WholeSecondsTick = 2 * NanosecondsPerSecond;
constexpr std::int64_t FineTick = 50'000'000;

}  // namespace

bool SettledBefore(std::int64_t seconds, std::int64_t nanoseconds, std::int64_t nowSeconds,
                   std::int64_t nowNanoseconds) {
    const std::int64_t tick = nanoseconds == 0 ? WholeSecondsTick : FineTick;
    // Seconds far apart settle it before their difference in nanoseconds could overflow.
    const std::int64_t apartSeconds =
        nowSeconds - std::clamp<std::int64_t>(seconds, nowSeconds - 4, nowSeconds + 4);
    return apartSeconds * NanosecondsPerSecond + nowNanoseconds - nanoseconds > tick;
}

namespace {

// Whether a directory's status is the one it had when it was listed.
bool Unchanged(const HostEntryInfo& status, const DirectoryListing& listing) {
    return status.device == listing.device && status.inode == listing.inode &&
           status.modifiedSeconds == listing.modifiedSeconds &&
           status.modifiedNanoseconds == listing.modifiedNanoseconds &&
           status.changedSeconds == listing.changedSeconds &&
           status.changedNanoseconds == listing.changedNanoseconds;
}

// Adds one name to a listing: its text, the name as the DOS view sees it (a host name's code
// page 437 form, where host names are seen so) and its DOS name, each kept only where it
// differs from what the text already holds. A host entry's DOS name is the board's name of it
// (dos/board_names.h), given by naming in the order the host lists the directory; a name the
// board cannot open (bytes beyond ASCII) keeps the component rule's form of its name as seen.
// An entry of a CD image keeps its own name, through the component rule.
// Without naming, a host entry's board name is its own name upper-cased: the caller has made
// sure that this is so (BoardNameIsOwnUpperCase, no case twins).
// Adds a host name that DOSBox keeps as it stands (BoardNameIsOwnUpperCase) while nothing in
// its folder is named in order: what AddListedName gives such a name, its DOS name its own
// upper-cased form, without building that form more than once.
void AddOwnBoardName(ListedEntries& entries, std::string_view name, ListedKind kind) {
    std::array<char, 255> upper;
    if (name.size() > upper.size())
        return;
    ListedName listed;
    listed.offset = static_cast<std::uint32_t>(entries.text.size());
    listed.hostLength = static_cast<std::uint8_t>(name.size());
    listed.kind = kind;
    listed.ownName = true;
    bool lower = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        upper[i] = UpperLetter(name[i]);
        lower = lower || upper[i] != name[i];
    }
    const std::string_view dosName(upper.data(), name.size());
    listed.beyondBoard = !BoardCanOpenName(dosName);
    listed.dosLength = static_cast<std::uint8_t>(name.size());
    listed.dosDiffers = lower;
    entries.text.append(name);
    if (lower)
        entries.text.append(dosName);
    entries.names.push_back(listed);
}

void AddListedName(const KeptListings& kept, ListedEntries& entries, std::string_view name,
                   ListedKind kind, bool hostName, BoardNaming* naming, std::uint32_t imageIndex,
                   bool& viewsDiffer) {
    if (name.size() > 255)
        return;  // longer than any host allows: no name for the DOS view
    ListedName listed;
    listed.offset = static_cast<std::uint32_t>(entries.text.size());
    listed.hostLength = static_cast<std::uint8_t>(name.size());
    listed.kind = kind;
    listed.imageIndex = imageIndex;
    entries.text.append(name);
    // A name seen in code page 437 answers to that form and to its own bytes; its DOS name
    // comes from that form.
    const bool plain = !hostName || std::all_of(name.begin(), name.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80;
    });
    listed.ownName = hostName && plain && naming == nullptr;
    // DOSBox-X sees a host name in code page 437 whatever the locale; one without that form it
    // does not list.
    const bool dosboxX = hostName && kept.view.emulator == BoardEmulator::DosboxX;
    const std::optional<std::string> cp437 =
        dosboxX && !plain ? Cp437FromUtf8(name) : std::optional<std::string>();
    const std::string view = plain ? std::string() : cp437 ? *cp437 : ViewOfHostName(kept, name);
    if (!plain && view != name && view.size() <= 255) {
        listed.viewDiffers = true;
        listed.viewLength = static_cast<std::uint8_t>(view.size());
        entries.text.append(view);
        viewsDiffer = true;
    }
    std::optional<std::string> dosName;
    if (dosboxX) {
        std::optional<std::string> boardName;
        if ((plain || cp437) && naming != nullptr)
            boardName = BoardNameOf(*naming, plain ? name : std::string_view(*cp437));
        if (boardName) {
            listed.beyondBoard = !BoardCanOpenName(*boardName, BoardEmulator::DosboxX);
            dosName = std::move(boardName);
        } else {
            // Not listed: the lists name it all the same, and the run warns of it.
            dosName = DosNameOf(listed.viewDiffers ? std::string_view(view) : name);
            listed.beyondBoard = true;
        }
    } else if (hostName && plain) {
        // Every entry takes its part of the folder's names, whether or not DOS can name it.
        if (std::optional<std::string> boardName =
                naming != nullptr ? BoardNameOf(*naming, name) : UpperCased(name)) {
            if (kept.view.emulator == BoardEmulator::Host) {
                // The board knows the entry by its host name: the search gives it where the
                // transfer area holds it and the search's pattern can match it (no blank, at
                // most one dot), else its DOS name, which names nothing there.
                const bool fits = !boardName->empty() && boardName->size() <= 12 &&
                                  boardName->find(' ') == std::string::npos &&
                                  std::count(boardName->begin(), boardName->end(), '.') <= 1 &&
                                  boardName->front() != '.' && boardName->back() != '.';
                dosName = fits ? boardName : DosNameOf(name);
                listed.beyondBoard = dosName != boardName;
            } else {
                // DOSBox lists the name as it shows it, whether or not DOS programs can open
                // it (A=B, A.B.C).
                listed.beyondBoard = !BoardCanOpenName(*boardName);
                dosName = std::move(boardName);
            }
        } else {
            listed.beyondBoard = true;
        }
    } else {
        dosName = DosNameOf(listed.viewDiffers ? std::string_view(view) : name);
        listed.beyondBoard = !BoardCanOpenName(name);
    }
    if (dosName) {
        listed.dosLength = static_cast<std::uint8_t>(dosName->size());
        listed.dosDiffers = name.substr(0, dosName->size()) != *dosName;
        if (listed.dosDiffers)
            entries.text.append(*dosName);
    }
    entries.names.push_back(listed);
}

bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

bool HasLowerLetter(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
}

// Names the entries listed so far again, in their order (the host's), through naming.
void NameInOrder(const KeptListings& kept, ListedEntries& entries, BoardNaming& naming,
                 bool& viewsDiffer) {
    ListedEntries earlier = std::move(entries);
    entries = ListedEntries{};
    entries.text.reserve(earlier.text.capacity());
    entries.names.reserve(earlier.names.capacity());
    viewsDiffer = false;
    for (std::uint32_t i = 0; i < earlier.names.size(); ++i)
        AddListedName(kept, entries, HostNameAt(earlier, i), earlier.names[i].kind, true, &naming,
                      earlier.names[i].imageIndex, viewsDiffer);
}

// Whether two entries named as their own names upper-cased have the same name, which naming
// in order would have told apart: side by side in the order of DOS names (their DOS name is
// that name), or, where one has another DOS name, found by a sort of their own.
bool HasCaseTwins(const DirectoryListing& listing) {
    const ListedEntries& entries = listing.entries;
    bool allTheirOwn = true;
    for (std::uint32_t i = 0; i < entries.size() && allTheirOwn; ++i) {
        if (entries.names[i].ownName)
            allTheirOwn = EqualIgnoringCase(DosNameAt(entries, i), HostNameAt(entries, i)) &&
                          DosNameAt(entries, i).size() == HostNameAt(entries, i).size();
    }
    if (allTheirOwn && listing.byDosName.made && !listing.byDosName.inOwnOrder) {
        const std::vector<std::uint32_t>& order = listing.byDosName.indices;
        for (std::size_t i = 1; i < order.size(); ++i) {
            if (entries.names[order[i - 1]].ownName && entries.names[order[i]].ownName &&
                DosNameAt(entries, order[i - 1]) == DosNameAt(entries, order[i]))
                return true;
        }
        return false;
    }
    std::vector<std::uint32_t> named;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (entries.names[i].ownName)
            named.push_back(i);
    }
    std::sort(named.begin(), named.end(), [&entries](std::uint32_t a, std::uint32_t b) {
        return CompareIgnoringCase(HostNameAt(entries, a), HostNameAt(entries, b)) < 0;
    });
    for (std::size_t i = 1; i < named.size(); ++i) {
        if (CompareIgnoringCase(HostNameAt(entries, named[i - 1]), HostNameAt(entries, named[i])) ==
            0)
            return true;
    }
    return false;
}

// Entries whose host names differ in case only: emulators tell them apart or not. A board that
// reads host names and ignores case cannot: none of them opens surely there (unopenable).
void MarkCaseDuplicates(ListedEntries& entries, bool unopenable) {
    // Names without a lower-case letter that are equal ignoring case are the same name, which
    // a folder holds once: only a folder with lower-case names can hold such entries. They
    // are found side by side in the order of their upper-cased names, a sort of indices, not
    // a set of every name.
    if (!HasLowerLetter(entries.text))
        return;
    // Where the upper-cased names rise strictly in the entries' order, no two are equal: in
    // the byte order of host names, that of a folder whose names share their case.
    bool rising = true;
    for (std::uint32_t i = 1; i < entries.size() && rising; ++i)
        rising = CompareIgnoringCase(HostNameAt(entries, i - 1), HostNameAt(entries, i)) < 0;
    if (rising)
        return;
    // Else by the first eight bytes of each upper-cased name as one number, whole names compared
    // only where those are the same.
    struct Keyed {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::vector<Keyed> keyed(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        const std::string_view name = HostNameAt(entries, i);
        std::uint64_t prefix = 0;
        for (std::size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) |
                     (k < name.size() ? static_cast<unsigned char>(UpperLetter(name[k])) : 0u);
        keyed[i] = Keyed{prefix, i};
    }
    std::sort(keyed.begin(), keyed.end(), [&entries](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return CompareIgnoringCase(HostNameAt(entries, a.index), HostNameAt(entries, b.index)) < 0;
    });
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].index;
    keyed = {};
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first + 1;
        while (end < order.size() && CompareIgnoringCase(HostNameAt(entries, order[first]),
                                                         HostNameAt(entries, order[end])) == 0)
            ++end;
        if (end - first > 1) {
            for (std::size_t i = first; i < end; ++i) {
                ListedName& name = entries.names[order[i]];
                name.beyondBoard = name.beyondBoard || unopenable;
                name.caseDuplicate = true;
            }
        }
        first = end;
    }
}

// Entries DOSBox-X shows by a name another entry has, and does not open (long names off): in
// the host's order, as the entries still stand.
void MarkShadowed(DirectoryListing& listing) {
    ListedEntries& entries = listing.entries;
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        names.push_back(entries.names[i].beyondBoard && !entries.names[i].shadowed
                            ? std::string_view()
                            : DosNameAt(entries, i));
    const std::vector<bool> shadowed = DosboxXShadowed(names);
    for (std::size_t i = 0; i < shadowed.size(); ++i) {
        if (shadowed[i]) {
            entries.names[i].shadowed = true;
            entries.names[i].beyondBoard = true;
            listing.hasShadowed = true;
        }
    }
}

}  // namespace

std::shared_ptr<const DirectoryListing> ScanDirectory(KeptListings& kept,
                                                      const std::string& hostDirectory,
                                                      DosError& error, HostDirectory* held) {
    std::int64_t startedSeconds = 0;
    std::int64_t startedNanoseconds = 0;
    HostClock(startedSeconds, startedNanoseconds);
    ++kept.scans;
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = hostDirectory;
    ListedEntries& entries = listing->entries;
    HostEntryInfo state;
    bool haveState = false;
    bool opened = false;
    bool viewsDiffer = false;
    // The host lists the directory in its own order, which is the order DOSBox names it in.
    // While every name is its own board name upper-cased, nothing is named in order; the first
    // name that the board shortens starts the naming in order, from the folder's first entry.
    // A name the board always shortens (one it cannot keep: a blank, a part past 8 or 3) is
    // numbered among the short names alone, which never equal a name of its own: the names
    // of their own need no set of every name for it.
    std::optional<BoardNaming> naming;
    std::optional<BoardNaming> shortOnly;
    bool mayHaveCaseTwins = false;  // some names have lower-case letters
    // DOSBox-X's names all depend on the order met: named in order from the first entry.
    if (kept.view.emulator == BoardEmulator::DosboxX) {
        naming.emplace();
        naming->view = kept.view;
    }
    const auto take = [&kept, &entries, &viewsDiffer, &naming, &shortOnly, &mayHaveCaseTwins](
                          std::string_view name, HostEntryKind kind) {
        const ListedKind listedKind = kind == HostEntryKind::File        ? ListedKind::File
                                      : kind == HostEntryKind::Directory ? ListedKind::Directory
                                                                         : ListedKind::Unknown;
        if (!naming) {
            // A board reading host names names nothing in order: every name is its own.
            const bool ownUpperCase = IsAscii(name) && BoardNameIsOwnUpperCase(name);
            if (ownUpperCase && kept.view.emulator == BoardEmulator::Dosbox) {
                mayHaveCaseTwins = mayHaveCaseTwins || HasLowerLetter(name);
                AddOwnBoardName(entries, name, listedKind);
                return;
            }
            if (!IsAscii(name) || ownUpperCase || kept.view.emulator == BoardEmulator::Host) {
                mayHaveCaseTwins = mayHaveCaseTwins || HasLowerLetter(name);
                AddListedName(kept, entries, name, listedKind, true, nullptr, 0, viewsDiffer);
                return;
            }
            if (!DosboxKeepsName(name)) {
                if (!shortOnly)
                    shortOnly.emplace();
                AddListedName(kept, entries, name, listedKind, true, &*shortOnly, 0, viewsDiffer);
                return;
            }
            naming.emplace();
            NameInOrder(kept, entries, *naming, viewsDiffer);
        }
        AddListedName(kept, entries, name, listedKind, true, &*naming, 0, viewsDiffer);
    };
    if (const int hostError =
            ListHostDirectory(hostDirectory, take, state, haveState, opened, held);
        hostError != 0) {
        error = MapHostError(hostError, HostOp::Search, opened);
        return nullptr;
    }
    if (haveState) {
        listing->device = state.device;
        listing->inode = state.inode;
        listing->modifiedSeconds = state.modifiedSeconds;
        listing->modifiedNanoseconds = state.modifiedNanoseconds;
        listing->changedSeconds = state.changedSeconds;
        listing->changedNanoseconds = state.changedNanoseconds;
        // A change sets both times to the moment it is made: one that falls into the same
        // tick as an earlier one shows in neither, but one made a tick later than either of
        // them shows in that one.
        listing->racy = !SettledBefore(state.modifiedSeconds, state.modifiedNanoseconds,
                                       startedSeconds, startedNanoseconds) &&
                        !SettledBefore(state.changedSeconds, state.changedNanoseconds,
                                       startedSeconds, startedNanoseconds);
    }
    // The names taken are no longer needed once every entry has its name: freed before the
    // orders are made.
    const bool namedInOrder = naming.has_value();
    naming.reset();
    shortOnly.reset();
    listing->viewsDiffer = viewsDiffer;
    listing->emulator = kept.view.emulator;
    if (kept.view.emulator == BoardEmulator::DosboxX && !kept.view.longNames)
        MarkShadowed(*listing);
    entries.text.shrink_to_fit();
    entries.names.shrink_to_fit();
    // Names that differ in case only would be named apart in order: only where the order of
    // DOS names does not show every entry with a name of its own are they looked for.
    std::vector<ListedName> hostOrder;
    if (!namedInOrder && mayHaveCaseTwins)
        hostOrder = entries.names;
    OrderListing(*listing);
    // In byte order of host names now, where names of one case show at once that none are
    // case duplicates (nothing before this asks which are).
    MarkCaseDuplicates(entries, kept.view.emulator == BoardEmulator::Host);
    if (!namedInOrder && mayHaveCaseTwins && kept.view.emulator != BoardEmulator::Host &&
        !listing->dosOrder.inOwnOrder && HasCaseTwins(*listing)) {
        entries.names = std::move(hostOrder);
        listing->dosOrder = SearchOrder{};
        listing->byDosName = LookupOrder{};
        BoardNaming inOrder;
        NameInOrder(kept, entries, inOrder, viewsDiffer);
        MarkCaseDuplicates(entries, false);
        listing->viewsDiffer = viewsDiffer;
        OrderListing(*listing);
    }
    return listing;
}

namespace {

// A failure inside a CD image: a path that names no directory there, or a read that fails (a
// truncated image, a host read error, a directory whose records are damaged), which is the
// drive's general failure.
DosError ImageFailure(CdStatus status) {
    if (status != CdStatus::ReadFailed && status != CdStatus::Damaged)
        return PlainDosError(DosPathNotFound);
    DosError error = CriticalDosError(CriticalGeneralFailure);
    error.damaged = status == CdStatus::Damaged;
    return error;
}

// A directory of a CD image as the DOS view lists it. The image never changes, so the listing
// holds for the whole run; the image reads the directory once however often it is listed. Its
// names are taken as they stand.
std::shared_ptr<const DirectoryListing> ScanImageDirectory(KeptListings& kept, CdImage& image,
                                                           const std::string& path,
                                                           DosError& error) {
    std::shared_ptr<const CdDirectory> directory;
    std::uint64_t block = 0;
    if (const CdStatus status = ListCdDirectory(image, path, directory, &block);
        status != CdStatus::Ok) {
        error = ImageFailure(status);
        return nullptr;
    }
    ++kept.scans;
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = path;
    listing->image = &image;
    listing->imageDirectory = directory;
    // A directory of an image is known by its extent: no host device is all ones.
    listing->device = ImageDevice;
    listing->inode = block;
    bool viewsDiffer = false;
    for (std::uint32_t i = 0; i < directory->entries.size(); ++i) {
        const CdEntry& entry = directory->entries[i];
        AddListedName(
            kept, listing->entries, CdEntryName(*directory, entry),
            (entry.attribute & AttributeDirectory) != 0 ? ListedKind::Directory : ListedKind::File,
            false, nullptr, i, viewsDiffer);
    }
    listing->entries.text.shrink_to_fit();
    listing->entries.names.shrink_to_fit();
    OrderListing(*listing);
    return listing;
}

}  // namespace

void Keep(KeptListings& kept, std::shared_ptr<const DirectoryListing> listing) {
    std::vector<std::shared_ptr<const DirectoryListing>>& listings = kept.listings;
    std::erase_if(listings, [&listing](const auto& other) {
        return other->image == listing->image && other->hostDirectory == listing->hostDirectory;
    });
    listings.insert(listings.begin(), std::move(listing));
    if (listings.size() > KeptListingLimit)
        listings.pop_back();
}

std::shared_ptr<const DirectoryListing> ListingOf(KeptListings& kept, CdImage* image,
                                                  const std::string& hostDirectory,
                                                  DosError& error) {
    std::vector<std::shared_ptr<const DirectoryListing>>& listings = kept.listings;
    const auto found = std::find_if(
        listings.begin(), listings.end(), [image, &hostDirectory](const auto& listing) {
            return listing->image == image && listing->hostDirectory == hostDirectory;
        });
    if (image != nullptr) {
        if (found != listings.end()) {
            std::rotate(listings.begin(), found, found + 1);
            return listings.front();
        }
        std::shared_ptr<const DirectoryListing> listing =
            ScanImageDirectory(kept, *image, hostDirectory, error);
        if (listing != nullptr)
            Keep(kept, listing);
        return listing;
    }
    if (found != listings.end()) {
        HostEntryInfo status;
        if (kept.asListed ||
            (HostEntryStatus(hostDirectory, true, status) == 0 && Unchanged(status, **found))) {
            std::rotate(listings.begin(), found, found + 1);
            return listings.front();
        }
        listings.erase(found);
    }
    std::shared_ptr<const DirectoryListing> listing = ScanDirectory(kept, hostDirectory, error);
    if (listing != nullptr)
        Keep(kept, listing);
    return listing;
}

std::optional<std::uint32_t> LookUp(const DirectoryListing& listing, std::string_view name) {
    // The board's name first, as the board finds it: of two host entries that differ in case
    // only, the one DOSBox gives the plain name; then the host names, for the operator.
    // A component the rule refuses may still be a name DOSBox shows (.ABC, DIR+8).
    std::optional<std::string> dosName = DosNameOf(name);
    if (!dosName && listing.image == nullptr && !name.empty() &&
        listing.emulator != BoardEmulator::Host) {
        dosName.emplace(name);
        for (char& ch : *dosName)
            ch = UpperLetter(ch);
    }
    if (dosName) {
        if (const auto found = LookUpByDosName(listing, *dosName))
            return found;
    }
    return LookUpByName(listing, name);
}

bool SetListedBoardView(KeptListings& kept, BoardView view) {
    const bool changed =
        kept.view.emulator != view.emulator || kept.view.longNames != view.longNames;
    if (changed)
        kept.listings.clear();
    kept.view = view;
    return changed;
}

void ForgetKeptListings(KeptListings& kept) {
    kept.listings.clear();
}

bool SetListedNamesInCodePage437(KeptListings& kept, bool cp437) {
    const bool changed = kept.namesInCp437 != cp437;
    if (changed)
        kept.listings.clear();
    kept.namesInCp437 = cp437;
    return changed;
}

std::string ViewOfHostName(const KeptListings& kept, std::string_view hostName) {
    if (kept.namesInCp437) {
        if (std::optional<std::string> bytes = Cp437FromUtf8(hostName))
            return std::move(*bytes);
    }
    return std::string(hostName);
}

std::optional<std::uint32_t> LookUpFrom(const DirectoryListing& listing, std::string_view name,
                                        std::uint32_t hint) {
    const ListedEntries& entries = listing.entries;
    // The entry at the hint is the one the rules find when it bears the name as its DOS name
    // (the search gives DOS names): no two entries of a listing share one.
    if (hint < entries.size() && DosNameAt(entries, hint) == name && !listing.viewsDiffer)
        return hint;
    return LookUp(listing, name);
}

bool ListingStillHolds(const DirectoryListing& listing, const HostDirectory& directory) {
    HostEntryInfo status;
    return HostDirectoryStatus(directory, status) == 0 && Unchanged(status, listing);
}

const CdEntry& ImageEntryOf(const DirectoryListing& listing, std::uint32_t index) {
    return listing.imageDirectory->entries.at(listing.entries.names[index].imageIndex);
}

std::size_t SearchedEntryCount(const DirectoryListing& listing) {
    return listing.dosOrder.size();
}

std::uint32_t SearchedEntryAt(const DirectoryListing& listing, std::size_t position) {
    return listing.dosOrder[position];
}

std::string_view ListedViewName(const DirectoryListing& listing, std::uint32_t index) {
    return ViewAt(listing.entries, index);
}

ListedDirectoryIdentity IdentityOfListing(const DirectoryListing& listing) {
    return {listing.device, listing.inode};
}

ListedKind ListedKindOf(const DirectoryListing& listing, std::uint32_t index) {
    return listing.entries.names[index].kind;
}

ListedEntry ListedEntries::operator[](std::size_t index) const {
    const auto i = static_cast<std::uint32_t>(index);
    return ListedEntry{std::string(HostNameAt(*this, i)), std::string(DosNameAt(*this, i)),
                       names[index].imageIndex};
}

std::string_view ListedHostName(const DirectoryListing& listing, std::uint32_t index) {
    return HostNameAt(listing.entries, index);
}

std::string_view ListedDosName(const DirectoryListing& listing, std::uint32_t index) {
    return DosNameAt(listing.entries, index);
}

std::uint8_t ListedNameNotes(const DirectoryListing& listing, std::uint32_t index) {
    if (listing.image != nullptr)
        return 0;  // a CD image's names are the image's under every emulator
    return static_cast<std::uint8_t>(
        NameNotesOf(HostNameAt(listing.entries, index)) |
        (listing.entries.names[index].caseDuplicate ? NoteCaseDuplicate : 0));
}

std::string ListedShadowing(const DirectoryListing& listing, std::uint32_t index) {
    const std::vector<std::string_view> twins = ShadowedTwinsOf(listing, index);
    if (twins.empty())
        return {};
    // The entry itself among them: DOSBox-X opens one of them, which cannot be told.
    const bool itself = listing.entries.names[index].shadowed;
    std::string text = itself ? Joined({ListedDosName(listing, index), " is one of "})
                              : Joined({ListedDosName(listing, index), " is ",
                                        ListedHostName(listing, index), ", never "});
    for (std::size_t i = 0; i < twins.size(); ++i)
        text += Joined({i > 0 ? ", " : "", twins[i]});
    return text;
}

bool ListedCaseDuplicate(const DirectoryListing& listing, std::uint32_t index) {
    return listing.entries.names[index].caseDuplicate;
}

bool ListedBeyondBoard(const DirectoryListing& listing, std::uint32_t index) {
    return listing.entries.names[index].beyondBoard;
}

std::uint64_t DirectoryScans() {
    return dosView.kept.scans;
}

}  // namespace karvex
