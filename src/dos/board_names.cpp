#include "dos/board_names.h"

#include <algorithm>

#include "dos/dos_text.h"

namespace karvex {
namespace {

std::string UpperCasedAscii(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper)
        ch = UpperLetter(ch);
    return upper;
}

std::string WithoutBlanks(std::string_view text) {
    std::string kept;
    for (const char ch : text) {
        if (ch != ' ')
            kept.push_back(ch);
    }
    return kept;
}

std::size_t DigitsOf(std::uint32_t number) {
    std::size_t digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

bool HasByteBeyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

// How a short name's NAME (cut to 8) stands to an earlier short name: 0 when the earlier one
// answers to it, else the byte order of NAME against it.
int CompareNumbered(std::string_view base, const BoardNaming::Numbered& earlier) {
    const std::string_view name = earlier.name;
    const std::string_view stem = name.substr(0, name.find('~'));
    if (base.substr(0, stem.size()) == stem &&
        base.size() <= stem.size() + 1 + DigitsOf(earlier.number))
        return 0;
    const int order = base.compare(name);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

const BoardNaming::Numbered& NumberedAt(const BoardNaming& folder, std::size_t position) {
    const auto block =
        std::upper_bound(folder.blockStarts.begin(), folder.blockStarts.end(), position) - 1;
    const auto index = static_cast<std::size_t>(block - folder.blockStarts.begin());
    return folder.blocks[index][position - *block];
}

// The position behind the short names that sort before key.
std::size_t PositionAfter(const BoardNaming& folder, const std::string& key) {
    std::size_t position = 0;
    for (std::size_t b = 0; b < folder.blocks.size(); ++b) {
        const auto& block = folder.blocks[b];
        if (block.empty() || block.back().name < key) {
            position = folder.blockStarts[b] + block.size();
            continue;
        }
        const auto at = std::lower_bound(
            block.begin(), block.end(), key,
            [](const BoardNaming::Numbered& one, const std::string& k) { return one.name < k; });
        return folder.blockStarts[b] + static_cast<std::size_t>(at - block.begin());
    }
    return position;
}

// The number of the next short name of NAME base: the search of the folder's earlier short
// names that DOSBox makes.
std::uint32_t NumberFor(const BoardNaming& folder, std::string_view base) {
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(folder.numbered) - 1;
    while (low <= high) {
        std::ptrdiff_t middle = (low + high) / 2;
        const int order =
            CompareNumbered(base, NumberedAt(folder, static_cast<std::size_t>(middle)));
        if (order > 0) {
            low = middle + 1;
        } else if (order < 0) {
            high = middle - 1;
        } else {
            // On through the names that answer; the number of the last one counts. The names
            // of one NAME stand together, and when even the shortest of their numbers lets
            // them answer, all of them do: they are passed over at once.
            std::uint32_t found = 0;
            auto position = static_cast<std::size_t>(middle);
            while (position < folder.numbered) {
                const BoardNaming::Numbered& at = NumberedAt(folder, position);
                if (CompareNumbered(base, at) != 0)
                    break;
                const std::string_view name = at.name;
                const std::string_view stem = name.substr(0, name.find('~'));
                const auto fewest = folder.fewestDigits.find(std::string(stem));
                if (fewest != folder.fewestDigits.end() &&
                    base.size() <= stem.size() + 1 + fewest->second) {
                    const std::size_t end = PositionAfter(folder, std::string(stem) + '\x7F');
                    found = NumberedAt(folder, end - 1).number;
                    position = end;
                    continue;
                }
                found = at.number;
                ++position;
            }
            return found + 1;
        }
    }
    return 1;
}

constexpr std::size_t BlockLimit = 512;

// Puts a short name into the byte order, behind the names equal to it.
void InsertNumbered(BoardNaming& folder, BoardNaming::Numbered numbered) {
    if (folder.blocks.empty())
        folder.blocks.emplace_back();
    auto block = std::find_if(folder.blocks.begin(), folder.blocks.end(), [&](const auto& b) {
        return !b.empty() && numbered.name < b.back().name;
    });
    if (block == folder.blocks.end())
        block = folder.blocks.end() - 1;
    const auto at =
        std::upper_bound(block->begin(), block->end(), numbered.name,
                         [](const std::string& name, const BoardNaming::Numbered& other) {
                             return name < other.name;
                         });
    block->insert(at, std::move(numbered));
    if (block->size() > BlockLimit) {
        std::vector<BoardNaming::Numbered> back(block->begin() + BlockLimit / 2, block->end());
        block->resize(BlockLimit / 2);
        folder.blocks.insert(block + 1, std::move(back));
    }
    ++folder.numbered;
    folder.blockStarts.clear();
    std::size_t start = 0;
    for (const auto& b : folder.blocks) {
        folder.blockStarts.push_back(start);
        start += b.size();
    }
}

// FNV-1a over the bytes of a name: spreads short names that differ in one digit.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char ch : name) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 16777619u;
    }
    return hash;
}

std::string_view NameAt(const CompactNameSet& set, std::uint32_t index) {
    const std::uint32_t start = set.starts[index];
    const std::uint32_t end = index + 1 < set.starts.size()
                                  ? set.starts[index + 1]
                                  : static_cast<std::uint32_t>(set.text.size());
    return std::string_view(set.text).substr(start, end - start);
}

// The slot that holds name, or the free slot where it would go.
std::size_t SlotOf(const CompactNameSet& set, std::string_view name) {
    const std::size_t mask = set.slots.size() - 1;
    std::size_t slot = NameHash(name) & mask;
    while (set.slots[slot] != 0 && NameAt(set, set.slots[slot] - 1) != name)
        slot = (slot + 1) & mask;
    return slot;
}

}  // namespace

bool CompactNameSet::contains(std::string_view name) const {
    return !slots.empty() && slots[SlotOf(*this, name)] != 0;
}

CompactNameSet::Inserted CompactNameSet::insert(std::string_view name) {
    // The table is kept at most half full, so that a search ends soon at a free slot.
    if ((starts.size() + 1) * 2 > slots.size()) {
        slots.assign(std::max<std::size_t>(64, slots.size() * 2), 0);
        for (std::uint32_t i = 0; i < starts.size(); ++i)
            slots[SlotOf(*this, NameAt(*this, i))] = i + 1;
    }
    const std::size_t slot = SlotOf(*this, name);
    if (slots[slot] != 0)
        return Inserted{false};
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    text.append(name);
    slots[slot] = static_cast<std::uint32_t>(starts.size());
    return Inserted{true};
}

bool BoardNameIsOwnUpperCase(std::string_view hostName) {
    return !hostName.empty() && hostName.back() != '.' && !HasByteBeyondAscii(hostName) &&
           hostName.find('~') == std::string_view::npos && DosboxKeepsName(hostName);
}

bool DosboxKeepsName(std::string_view hostName) {
    if (hostName.empty() || hostName.find(' ') != std::string_view::npos)
        return false;
    const std::size_t dot = hostName.find('.');
    if (dot == std::string_view::npos)
        return hostName.size() <= 8;
    return dot <= 8 && hostName.size() - dot - 1 <= 3;
}

std::optional<std::string> BoardNameOf(BoardNaming& folder, std::string_view hostName) {
    if (hostName.empty() || hostName.back() == '.' || HasByteBeyondAscii(hostName))
        return std::nullopt;
    if (DosboxKeepsName(hostName)) {
        std::string name = UpperCasedAscii(hostName);
        if (folder.given.insert(name).second)
            return name;
    }
    // A short name: NAME up to the first dot (leading dots dropped), EXT behind the last.
    std::string_view rest = hostName;
    while (!rest.empty() && rest.front() == '.')
        rest.remove_prefix(1);
    const std::size_t firstDot = rest.find('.');
    const std::size_t lastDot = rest.rfind('.');
    std::string base = UpperCasedAscii(WithoutBlanks(rest.substr(0, firstDot)));
    std::string extension;
    if (lastDot != std::string_view::npos)
        extension = UpperCasedAscii(WithoutBlanks(rest.substr(lastDot + 1))).substr(0, 3);
    if (base.size() > 8)
        base.resize(8);
    const std::uint32_t number = NumberFor(folder, base);
    const std::string digits = std::to_string(number);
    const std::size_t kept = std::min(base.size(), 8 - 1 - std::min<std::size_t>(digits.size(), 7));
    const std::string prefix = base.substr(0, kept);
    std::string name = prefix + "~" + digits;
    if (!extension.empty())
        name += "." + extension;
    folder.given.insert(name);
    const auto digitCount = static_cast<std::uint8_t>(digits.size());
    const auto [fewest, first] = folder.fewestDigits.try_emplace(prefix, digitCount);
    if (!first)
        fewest->second = std::min(fewest->second, digitCount);
    InsertNumbered(folder, BoardNaming::Numbered{name, number});
    return name;
}

bool BoardCanOpenName(std::string_view name) {
    return !name.empty() && !HasByteBeyondAscii(name) && name.back() != '.' &&
           std::count(name.begin(), name.end(), '.') <= 1 && DosboxKeepsName(name);
}

}  // namespace karvex
