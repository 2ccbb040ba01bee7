// The orders of a directory listing's lookups and of its search: the names' byte order, the
// orders by DOS name and ignoring case, each worked out once when first wanted.
#include "dosview/listing_order.h"

#include <algorithm>

#include "dos/dos_text.h"

namespace karvex {
namespace {

// Byte order of texts, as std::string compares them.
int CompareBytes(std::string_view a, std::string_view b) {
    return a.compare(b);
}

}  // namespace

// Byte order of texts with their letters a to z upper-cased.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpperLetter(a[i]));
        const auto y = static_cast<unsigned char>(UpperLetter(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view HostNameAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    return std::string_view(entries.text).substr(name.offset, name.hostLength);
}

// The name as the DOS view sees it (its code page 437 form), from which its DOS name comes.
std::string_view ViewAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    if (!name.viewDiffers)
        return HostNameAt(entries, index);
    return std::string_view(entries.text).substr(name.offset + name.hostLength, name.viewLength);
}

std::string_view DosNameAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    if (!name.dosDiffers)
        return HostNameAt(entries, index).substr(0, name.dosLength);
    const std::size_t offset =
        name.offset + name.hostLength + (name.viewDiffers ? name.viewLength : 0);
    return std::string_view(entries.text).substr(offset, name.dosLength);
}

namespace {

// The indices of the entries that have a DOS name, in byte order of their key, entries of the
// same key in their own order. The entries that already come in order stay where they are;
// only those out of it are sorted, then merged in.
template <typename Key>
std::vector<std::uint32_t> SortedIndices(const ListedEntries& entries, Key key,
                                         int (*compare)(std::string_view, std::string_view)) {
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> outOfOrder;
    indices.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (key(i).empty())
            continue;
        if (indices.empty() || compare(key(indices.back()), key(i)) < 0)
            indices.push_back(i);
        else
            outOfOrder.push_back(i);
    }
    if (outOfOrder.empty())
        return indices;
    // Of two entries of one key the earlier comes first: a total order, so the merge keeps it.
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        const int order = compare(key(a), key(b));
        return order < 0 || (order == 0 && a < b);
    };
    std::sort(outOfOrder.begin(), outOfOrder.end(), before);
    const auto middle = static_cast<std::ptrdiff_t>(indices.size());
    indices.insert(indices.end(), outOfOrder.begin(), outOfOrder.end());
    outOfOrder = {};
    std::inplace_merge(indices.begin(), indices.begin() + middle, indices.end(), before);
    return indices;
}

// Whether the entries' own order already is the byte order of a key, with no key twice and
// no entry without one.
template <typename Key>
bool InOwnOrder(const ListedEntries& entries, Key key,
                int (*compare)(std::string_view, std::string_view)) {
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (key(i).empty() || (i > 0 && compare(key(i - 1), key(i)) >= 0))
            return false;
    }
    return true;
}

template <typename Key>
void MakeOrder(const ListedEntries& entries, LookupOrder& order, Key key,
               int (*compare)(std::string_view, std::string_view)) {
    if (order.made)
        return;
    order.inOwnOrder = InOwnOrder(entries, key, compare);
    if (!order.inOwnOrder)
        order.indices = SortedIndices(entries, key, compare);
    order.made = true;
}

// The orders of the lookup ignoring case: by the names as seen, and, where some are seen
// otherwise than their bytes, by the bytes too.
void MakeUpperOrder(const DirectoryListing& listing) {
    const ListedEntries& entries = listing.entries;
    MakeOrder(
        entries, listing.byUpperName, [&entries](std::uint32_t i) { return ViewAt(entries, i); },
        CompareIgnoringCase);
    if (listing.viewsDiffer) {
        MakeOrder(
            entries, listing.byUpperBytes,
            [&entries](std::uint32_t i) { return HostNameAt(entries, i); }, CompareIgnoringCase);
    }
}

// The first entry, in the order, whose key equals the wanted text by compare.
template <typename Key>
std::optional<std::uint32_t> FindInOrder(const LookupOrder& order, std::size_t count, Key key,
                                         int (*compare)(std::string_view, std::string_view),
                                         std::string_view wanted) {
    std::size_t low = 0;
    std::size_t high = order.inOwnOrder ? count : order.indices.size();
    const auto at = [&order](std::size_t position) {
        return order.inOwnOrder ? static_cast<std::uint32_t>(position) : order.indices[position];
    };
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (compare(key(at(middle)), wanted) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const std::size_t end = order.inOwnOrder ? count : order.indices.size();
    if (low < end && compare(key(at(low)), wanted) == 0)
        return at(low);
    return std::nullopt;
}

}  // namespace

// The entry of exactly that host name, else the first in byte order whose name equals it
// ignoring case, as seen or by its own bytes.
std::optional<std::uint32_t> LookUpByName(const DirectoryListing& listing, std::string_view name) {
    const ListedEntries& entries = listing.entries;
    const auto hostKey = [&entries](std::uint32_t i) { return HostNameAt(entries, i); };
    const LookupOrder byHostName{true, true, {}};
    if (const auto exact = FindInOrder(byHostName, entries.size(), hostKey, CompareBytes, name))
        return exact;
    MakeUpperOrder(listing);
    const auto viewKey = [&entries](std::uint32_t i) { return ViewAt(entries, i); };
    std::optional<std::uint32_t> found =
        FindInOrder(listing.byUpperName, entries.size(), viewKey, CompareIgnoringCase, name);
    if (listing.viewsDiffer) {
        const std::optional<std::uint32_t> byBytes =
            FindInOrder(listing.byUpperBytes, entries.size(), hostKey, CompareIgnoringCase, name);
        if (byBytes && (!found || *byBytes < *found))
            found = byBytes;
    }
    return found;
}

namespace {

// The first eight bytes of a name as one number, in the names' byte order: host names hold no
// zero byte, so a shorter name sorts before the longer ones it begins.
std::uint64_t SortPrefix(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix <<= 8;
        if (i < name.size())
            prefix |= static_cast<unsigned char>(name[i]);
    }
    return prefix;
}

// Puts the entries into byte order of host names, comparing whole names only where their
// first eight bytes are the same.
void SortByHostName(ListedEntries& entries) {
    struct Keyed {
        std::uint64_t prefix;
        ListedName name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.names.size());
    const std::string_view text = entries.text;
    for (const ListedName& name : entries.names)
        keyed.push_back(Keyed{SortPrefix(text.substr(name.offset, name.hostLength)), name});
    std::sort(keyed.begin(), keyed.end(), [text](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return text.substr(a.name.offset, a.name.hostLength) <
               text.substr(b.name.offset, b.name.hostLength);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries.names[i] = keyed[i].name;
}

}  // namespace

// Puts the entries into byte order of host names and works out the order of the search.
void OrderListing(DirectoryListing& listing) {
    ListedEntries& entries = listing.entries;
    SortByHostName(entries);
    const auto dosKey = [&entries](std::uint32_t i) { return DosNameAt(entries, i); };
    SearchOrder& search = listing.dosOrder;
    if (!listing.viewsDiffer && InOwnOrder(entries, dosKey, CompareBytes)) {
        // Each entry is its own DOS name's only entry, and they come in order already.
        search.inOwnOrder = true;
        search.count = static_cast<std::uint32_t>(entries.size());
        listing.byDosName.made = true;
        listing.byDosName.inOwnOrder = true;
        return;
    }
    LookupOrder& byDos = listing.byDosName;
    byDos.indices = SortedIndices(entries, dosKey, CompareBytes);
    byDos.made = true;
    if (listing.hasShadowed) {
        // Of entries that share a DOS name, the one the board opens leads.
        for (std::size_t first = 0; first < byDos.indices.size();) {
            std::size_t end = first + 1;
            while (end < byDos.indices.size() &&
                   dosKey(byDos.indices[end]) == dosKey(byDos.indices[first]))
                ++end;
            const auto begin = byDos.indices.begin();
            const auto opened =
                std::find_if(begin + static_cast<std::ptrdiff_t>(first),
                             begin + static_cast<std::ptrdiff_t>(end),
                             [&entries](std::uint32_t i) { return !entries.names[i].shadowed; });
            if (opened != begin + static_cast<std::ptrdiff_t>(end))
                std::rotate(begin + static_cast<std::ptrdiff_t>(first), opened, opened + 1);
            first = end;
        }
    }
    // Each DOS name once, as the entry that resolving it finds: the first of that DOS name in
    // byte order of host names.
    for (std::size_t first = 0; first < byDos.indices.size();) {
        const std::string_view dosName = dosKey(byDos.indices[first]);
        std::size_t end = first + 1;
        while (end < byDos.indices.size() && dosKey(byDos.indices[end]) == dosName)
            ++end;
        search.indices.push_back(byDos.indices[first]);
        first = end;
    }
    search.count = static_cast<std::uint32_t>(search.indices.size());
}

std::vector<std::string_view> ShadowedTwinsOf(const DirectoryListing& listing,
                                              std::uint32_t index) {
    std::vector<std::string_view> twins;
    if (!listing.hasShadowed)
        return twins;
    const ListedEntries& entries = listing.entries;
    const std::string_view dosName = DosNameAt(entries, index);
    const std::optional<std::uint32_t> first = LookUpByDosName(listing, dosName);
    if (!first)
        return twins;
    const std::vector<std::uint32_t>& order = listing.byDosName.indices;
    auto at = std::find(order.begin(), order.end(), *first);
    for (; at != order.end() && DosNameAt(entries, *at) == dosName; ++at) {
        if (entries.names[*at].shadowed)
            twins.push_back(HostNameAt(entries, *at));
    }
    return twins;
}

std::optional<std::uint32_t> LookUpByDosName(const DirectoryListing& listing,
                                             std::string_view dosName) {
    const ListedEntries& entries = listing.entries;
    const auto dosKey = [&entries](std::uint32_t i) { return DosNameAt(entries, i); };
    return FindInOrder(listing.byDosName, entries.size(), dosKey, CompareBytes, dosName);
}

}  // namespace karvex
