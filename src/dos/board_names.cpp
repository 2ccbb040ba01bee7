#include "dos/board_names.h"

#include <algorithm>
#include <array>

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

// The cast matters where char is signed: bytes from 0x80 up would be negative there and never
// compare as large.
bool HasByteBeyondAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

// strncmp over texts that hold no zero byte: a text ends where it ends.
int CompareFirst(std::string_view a, std::string_view b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const int x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const int y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

// How a new name stands to an earlier short name: 0 when the earlier one answers to it, else
// their order. name is the whole new name as DOSBox compares it (upper-cased, blanks gone,
// leading dots dropped where they are), nameLength its part before the first dot cut to 8.
// The earlier one's stem (before its first "~") is compared, or, when the new name's part is
// longer than the stem and the earlier one's number together, that many bytes of the part.
int CompareNumbered(std::string_view name, std::size_t nameLength,
                    const BoardNaming::Numbered& earlier) {
    const std::string_view shortName = earlier.name;
    const std::size_t stemLength = shortName.find('~');
    const std::size_t numberSize = shortName.substr(stemLength).find('.');
    const std::size_t numberLength =
        numberSize == std::string_view::npos ? shortName.size() - stemLength : numberSize;
    std::size_t count = stemLength;
    if (nameLength > stemLength + numberLength)
        count = nameLength - numberLength;
    return CompareFirst(name, shortName, count);
}

const BoardNaming::Numbered& NumberedAt(const BoardNaming& folder, std::size_t position) {
    // The block is the last one starting at or before position, which must be below
    // folder.numbered: with starts 0 and 256, position 300 is entry 44 of the second block.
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
std::uint32_t NumberFor(const BoardNaming& folder, std::string_view name, std::size_t nameLength) {
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(folder.numbered) - 1;
    while (low <= high) {
        std::ptrdiff_t middle = (low + high) / 2;
        const int order =
            CompareNumbered(name, nameLength, NumberedAt(folder, static_cast<std::size_t>(middle)));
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
                if (CompareNumbered(name, nameLength, at) != 0)
                    break;
                const std::string_view atName = at.name;
                const std::string_view stem = atName.substr(0, atName.find('~'));
                const auto fewest = folder.fewestDigits.find(std::string(stem));
                if (fewest != folder.fewestDigits.end() &&
                    nameLength <= stem.size() + 1 + fewest->second) {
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
    // A name equal to a block's last goes on to the next block, which keeps equal names in order
    // of arrival.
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
        // At 513 names the block splits into 256 and 257. It is shortened before the insert, which
        // can move the blocks and make the iterator invalid.
        std::vector<BoardNaming::Numbered> back(block->begin() + BlockLimit / 2, block->end());
        block->resize(BlockLimit / 2);
        folder.blocks.insert(block + 1, std::move(back));
    }
    ++folder.numbered;
    // NumberedAt and PositionAfter rely on these starts, and an insert shifts those of all later
    // blocks.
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

// The bytes DOSBox's path parser takes in a name: letters, digits, the separators, and the
// punctuation below, and a few bytes beyond ASCII; a blank it drops. Any other byte fails the
// open ("path not found").
constexpr std::array<bool, 256> ParserTakes = [] {
    std::array<bool, 256> takes{};
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        takes[static_cast<std::size_t>(ch)] = takes[static_cast<std::size_t>(ch + 32)] = true;
    for (int ch = '0'; ch <= '9'; ++ch)
        takes[static_cast<std::size_t>(ch)] = true;
    for (const char ch : std::string_view("\\/ $#@()!%{}`~_-.*?&'+^"))
        takes[static_cast<unsigned char>(ch)] = true;
    for (const int ch : {246, 255, 0xA0, 0xE5, 0xBD, 0x9D})
        takes[static_cast<std::size_t>(ch)] = true;
    return takes;
}();

// Letters of either case, digits, '_' and '-'.
constexpr std::array<bool, 256> PlainNameByte = [] {
    std::array<bool, 256> plain{};
    for (int ch = 'A'; ch <= 'Z'; ++ch)
        plain[static_cast<std::size_t>(ch)] = plain[static_cast<std::size_t>(ch + 32)] = true;
    for (int ch = '0'; ch <= '9'; ++ch)
        plain[static_cast<std::size_t>(ch)] = true;
    plain['_'] = plain['-'] = true;
    return plain;
}();

// The short name NAME~N.EXT of a name (upper-cased, blanks gone), numbered among the folder's
// earlier short names, and taken into them. dot: where its first dot is; length: its part
// before that dot.
std::string NumberedName(BoardNaming& folder, const std::string& name, std::size_t dot,
                         std::size_t length) {
    const std::uint32_t number = NumberFor(folder, name, std::min<std::size_t>(length, 8));
    const std::string digits = std::to_string(number);
    const std::size_t kept =
        length + digits.size() + 1 > 8 ? 8 - std::min<std::size_t>(digits.size() + 1, 8) : length;
    const std::string prefix = name.substr(0, kept);
    std::string numbered = prefix + "~" + digits;
    if (dot != std::string::npos)
        numbered += name.substr(name.rfind('.'), 4);
    if (numbered.size() > 12)
        numbered.resize(12);
    const auto digitCount = static_cast<std::uint8_t>(digits.size());
    const auto [fewest, first] = folder.fewestDigits.try_emplace(prefix, digitCount);
    if (!first)
        fewest->second = std::min(fewest->second, digitCount);
    InsertNumbered(folder, BoardNaming::Numbered{numbered, number});
    return numbered;
}

// The name DOSBox 0.74 shows for a host name: see the header.
std::optional<std::string> DosboxNameOf(BoardNaming& folder, std::string_view hostName) {
    if (hostName.empty() || HasByteBeyondAscii(hostName))
        return std::nullopt;
    std::string name = UpperCasedAscii(WithoutBlanks(hostName));
    bool shortName = name.size() != hostName.size();
    std::size_t dot = name.find('.');
    std::size_t length = name.size();
    if (dot != std::string::npos) {
        // Leading dots go only where the part from the first dot on is no extension.
        if (name.size() - dot > 4) {
            name.erase(0, name.find_first_not_of('.'));
            if (name.find_first_not_of('.') == std::string::npos)
                name.clear();
            shortName = true;
        }
        dot = name.find('.');
        length = dot != std::string::npos ? dot : name.size();
    }
    shortName = shortName || length > 8;
    if (!shortName) {
        std::string_view plain = name;
        if (!plain.empty() && plain.back() == '.')
            plain.remove_suffix(1);
        shortName = folder.given.contains(std::string(plain));
    }
    if (shortName)
        name = NumberedName(folder, name, dot, length);
    // One dot at the end is dropped, as DOS drops an empty extension.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    folder.given.insert(name);
    if (name.empty())
        return std::nullopt;
    return name;
}

// Whether halving the range of names, taken as if in byte order, meets one equal to name: the
// search DOSBox-X makes of the names met so far.
bool MetByHalving(const std::vector<std::string>& names, std::string_view name) {
    std::ptrdiff_t low = 0;
    std::ptrdiff_t high = static_cast<std::ptrdiff_t>(names.size()) - 1;
    while (low <= high) {
        const std::ptrdiff_t middle = (low + high) / 2;
        const int order = name.compare(names[static_cast<std::size_t>(middle)]);
        if (order == 0)
            return true;
        if (order > 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return false;
}

// The name DOSBox-X shows for a host name's code page 437 form: see the header.
std::optional<std::string> DosboxXNameOf(BoardNaming& folder, std::string_view cp437Name) {
    if (folder.inOrder.empty() && !folder.view.longNames)
        folder.inOrder = {".", ".."};
    std::string name;
    bool shortName = false;
    for (const char ch : cp437Name) {
        if (ch == ' ') {
            shortName = true;
        } else if (DosboxXReplaces(ch)) {
            name.push_back('_');
            shortName = true;
        } else {
            name.push_back(UpperLetter(ch));
        }
    }
    if (name.starts_with('.')) {
        name.erase(0, name.find_first_not_of('.'));
        shortName = true;
    }
    if (name.empty())
        return std::nullopt;
    const std::size_t dot = name.find('.');
    const std::size_t length = dot != std::string::npos ? dot : name.size();
    shortName = shortName || length > 8 ||
                (dot != std::string::npos &&
                 (name.size() - dot > 4 || name.find('.', dot + 1) != std::string::npos));
    if (!shortName) {
        std::string_view plain = name;
        if (plain.back() == '.')
            plain.remove_suffix(1);
        shortName = folder.view.longNames
                        ? folder.upperNames.contains(plain) || folder.given.contains(plain)
                        : MetByHalving(folder.inOrder, plain);
    }
    if (shortName)
        name = NumberedName(folder, name, dot, length);
    if (name.size() > 1 && name.back() == '.')
        name.pop_back();
    if (folder.view.longNames) {
        folder.given.insert(name);
        folder.upperNames.insert(UpperCasedAscii(cp437Name));
    } else {
        folder.inOrder.push_back(name);
    }
    return name;
}

// Why DOSBox-X cannot open a name as it stands: see BoardRefusalOf.
NameRefusal DosboxXRefusalOf(std::string_view name) {
    if (std::find(name.begin(), name.end(), ' ') != name.end())
        return NameRefusal::NotShort;
    if (std::any_of(name.begin(), name.end(),
                    [](char ch) { return DosboxXReplaces(ch) || ch == '\\' || ch == '/'; }))
        return NameRefusal::RefusedCharacter;
    const auto dotAt = std::find(name.begin(), name.end(), '.');
    if (dotAt == name.end())
        return name.size() <= 8 ? NameRefusal::None : NameRefusal::NotShort;
    const auto dot = static_cast<std::size_t>(dotAt - name.begin());
    if (dot == 0 || dot > 8 || name.size() - dot - 1 > 3 ||
        std::find(dotAt + 1, name.end(), '.') != name.end())
        return NameRefusal::NotShort;
    return NameRefusal::None;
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

std::optional<BoardEmulator> EmulatorNamed(std::string_view name) {
    if (name == "dosbox")
        return BoardEmulator::Dosbox;
    if (name == "dosbox-x")
        return BoardEmulator::DosboxX;
    if (name == "host")
        return BoardEmulator::Host;
    return std::nullopt;
}

std::string_view EmulatorName(BoardEmulator emulator) {
    switch (emulator) {
        case BoardEmulator::Host:
            return "host";
        case BoardEmulator::DosboxX:
            return "dosbox-x";
        case BoardEmulator::Dosbox:
            break;
    }
    return "dosbox";
}

bool DosboxKeepsName(std::string_view hostName) {
    if (hostName.empty() || hostName.find(' ') != std::string_view::npos)
        return false;
    // Only the first dot splits: ".bat" is kept with nothing before the dot, ".profile" is not,
    // having 7 bytes behind it.
    const std::size_t dot = hostName.find('.');
    if (dot == std::string_view::npos)
        return hostName.size() <= 8;
    return dot <= 8 && hostName.size() - dot - 1 <= 3;
}

std::optional<std::string> BoardNameOf(BoardNaming& folder, std::string_view hostName) {
    if (folder.view.emulator == BoardEmulator::DosboxX)
        return DosboxXNameOf(folder, hostName);
    return DosboxNameOf(folder, hostName);
}

bool DosboxXReplaces(char ch) {
    return static_cast<unsigned char>(ch) < 0x20 ||
           std::string_view("\"+,;=[]:<>|*?").find(ch) != std::string_view::npos;
}

bool DosboxXLongNames(std::string_view ver, std::string_view lfn) {
    const std::string value = UpperCasedAscii(lfn);
    if (value == "TRUE" || value == "1")
        return true;
    if (value == "FALSE" || value == "0")
        return false;
    int major = 0;
    std::size_t digits = 0;
    while (digits < ver.size() && ver[digits] >= '0' && ver[digits] <= '9' && major < 100)
        major = major * 10 + (ver[digits++] - '0');
    return (digits > 0 ? major : 5) >= 7;
}

std::vector<bool> DosboxXShadowed(const std::vector<std::string_view>& namesInOrder) {
    // The names in byte order, those of one name in the order met, "." and ".." among them.
    std::vector<std::uint32_t> sorted;
    sorted.reserve(namesInOrder.size());
    for (std::uint32_t i = 0; i < namesInOrder.size(); ++i) {
        if (!namesInOrder[i].empty())
            sorted.push_back(i);
    }
    const auto nameAt = [&namesInOrder](std::uint32_t i) { return namesInOrder[i]; };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return nameAt(a) < nameAt(b); });
    bool twins = false;
    for (std::size_t i = 1; i < sorted.size() && !twins; ++i)
        twins = nameAt(sorted[i - 1]) == nameAt(sorted[i]);
    if (!twins)
        return {};
    // The whole list as DOSBox-X keeps it: "." and ".." sort among the names.
    std::vector<std::string_view> keys = {".", ".."};
    std::vector<std::ptrdiff_t> entryOf = {-1, -1};
    for (const std::uint32_t i : sorted) {
        keys.push_back(nameAt(i));
        entryOf.push_back(static_cast<std::ptrdiff_t>(i));
    }
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<bool> shadowed(namesInOrder.size(), false);
    // Which one opens is known only in small folders: in larger ones DOSBox-X's sort leaves
    // the order of one name's entries its own affair, and none of them opens surely.
    const bool known = sorted.size() <= DosboxXKnownOpenLimit;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first + 1;
        while (end < order.size() && keys[order[end]] == keys[order[first]])
            ++end;
        if (end - first > 1) {
            // The one that halving the sorted list meets opens; the others do not.
            const std::string_view name = keys[order[first]];
            std::ptrdiff_t low = 0;
            std::ptrdiff_t high = static_cast<std::ptrdiff_t>(order.size()) - 1;
            std::size_t opened = first;
            while (low <= high) {
                const std::ptrdiff_t middle = (low + high) / 2;
                const int compared = name.compare(keys[order[static_cast<std::size_t>(middle)]]);
                if (compared == 0) {
                    opened = static_cast<std::size_t>(middle);
                    break;
                }
                if (compared > 0)
                    low = middle + 1;
                else
                    high = middle - 1;
            }
            for (std::size_t i = first; i < end; ++i) {
                if ((i != opened || !known) && entryOf[order[i]] >= 0)
                    shadowed[static_cast<std::size_t>(entryOf[order[i]])] = true;
            }
        }
        first = end;
    }
    return shadowed;
}

NameRefusal BoardRefusalOf(std::string_view name, BoardEmulator emulator) {
    if (name.empty())
        return NameRefusal::NotShort;
    // The usual name, letters, digits, '_' and '-' alone: all the parser takes, no dot.
    std::size_t plain = 0;
    while (plain < name.size() && PlainNameByte[static_cast<unsigned char>(name[plain])])
        ++plain;
    if (plain == name.size()) {
        return emulator == BoardEmulator::Host || name.size() <= 8 ? NameRefusal::None
                                                                   : NameRefusal::NotShort;
    }
    // One pass over the bytes for every test, judged below in the order of the refusals.
    bool beyondAscii = false;
    bool blank = false;
    bool refused = false;
    std::size_t dots = 0;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        beyondAscii = beyondAscii || byte >= 0x80;
        blank = blank || byte == ' ';
        refused = refused || !ParserTakes[byte] || byte == '\\' || byte == '/';
        if (byte == '.' && dots++ == 0)
            dot = i;
    }
    if (beyondAscii && emulator != BoardEmulator::DosboxX)
        return NameRefusal::BeyondAscii;
    if (emulator == BoardEmulator::Host)
        return NameRefusal::None;
    if (emulator == BoardEmulator::DosboxX)
        return DosboxXRefusalOf(name);
    // A blank the parser drops, so that the name opens as another: no 8.3 name.
    if (blank)
        return NameRefusal::NotShort;
    if (refused)
        return NameRefusal::RefusedCharacter;
    // A dot at the end is an empty extension ("TRAIL." opens TRAIL); a second dot is none.
    if (dot == std::string_view::npos)
        return name.size() <= 8 ? NameRefusal::None : NameRefusal::NotShort;
    if (dot > 8 || name.size() - dot - 1 > 3 || dots > 1)
        return NameRefusal::NotShort;
    return NameRefusal::None;
}

namespace {

// The notes each byte of a host name calls for by itself.
constexpr std::array<std::uint8_t, 256> ByteNotes = [] {
    std::array<std::uint8_t, 256> notes{};
    for (std::size_t byte = 0; byte < 0x20; ++byte)
        notes[byte] = NoteRefusedByDos;
    for (const char ch : std::string_view("\"+,:;<=>[]|"))
        notes[static_cast<unsigned char>(ch)] = NoteRefusedByDos;
    for (std::size_t byte = 0x80; byte < 0x100; ++byte)
        notes[byte] = NoteBeyondAscii;
    return notes;
}();

}  // namespace

std::uint8_t NameNotesOf(std::string_view hostName) {
    std::uint8_t notes = 0;
    if (!hostName.empty() && hostName.front() == '.')
        notes |= NoteDotStem;
    // The dots behind the leading ones.
    std::size_t dots = 0;
    bool leading = true;
    for (const char ch : hostName) {
        notes |= ByteNotes[static_cast<unsigned char>(ch)];
        leading = leading && ch == '.';
        dots += !leading && ch == '.' ? 1 : 0;
    }
    if (dots >= 2)
        notes |= NoteSecondDot;
    return notes;
}

std::string NameNotesText(std::uint8_t notes) {
    std::string text;
    for (const auto& [bit, kind] :
         {std::pair{NoteCaseDuplicate, "case duplicates"}, std::pair{NoteSecondDot, "a second dot"},
          std::pair{NoteDotStem, "a leading dot"},
          std::pair{NoteRefusedByDos, "characters DOS refuses"},
          std::pair{NoteBeyondAscii, "bytes beyond ASCII"}}) {
        if ((notes & bit) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += kind;
    }
    return text;
}

bool BoardCanOpenName(std::string_view name, BoardEmulator emulator) {
    return BoardRefusalOf(name, emulator) == NameRefusal::None;
}

}  // namespace karvex
