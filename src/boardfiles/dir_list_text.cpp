#include "boardfiles/dir_list_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <utility>

#include "boardfiles/dir_list_record.h"
#include "dos/cp437.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

constexpr std::size_t FieldCount = 4;  // number, DIR file, download path, description

// The name of each column, as errors name it; the fifth, the sort kind, stands only where the
// sort byte is not 0.
constexpr std::array<std::string_view, FieldCount + 1> FieldNames = {
    "number", "DIR file", "download path", "description", "sort"};

// Bytes from 128 up are not control bytes here; they are code page 437 characters.
bool IsControlByte(unsigned char byte) {
    return byte < 32 || byte == 127;
}

// Appends a field's text without its trailing blanks. Gives false when the text does not
// show the field's bytes as they are.
bool AppendFieldText(std::string& out, std::span<const char> field, bool utf8) {
    const std::string_view text =
        WithoutTrailingBlanks(std::string_view(field.data(), field.size()));
    bool faithful = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A run of printable ASCII bytes is its own text in either form: appended at once.
        std::size_t run = i;
        while (run < text.size() && static_cast<unsigned char>(text[run]) >= 0x20 &&
               static_cast<unsigned char>(text[run]) < 0x7F)
            ++run;
        if (run > i) {
            out.append(text.substr(i, run - i));
            i = run - 1;
            continue;
        }
        const char ch = text[i];
        const auto byte = static_cast<unsigned char>(ch);
        if (utf8) {
            // Byte 0 shows as a blank; every other byte has a glyph of its own.
            faithful = faithful && byte != 0;
            AppendGlyph(out, byte, true);
        } else if (IsControlByte(byte)) {
            faithful = false;
            out.push_back('?');
        } else {
            out.push_back(ch);
        }
    }
    return faithful;
}

// Turns one field of a line into its code page 437 bytes, or says why it cannot be stored.
// stored is the bytes: the text itself where it is printable ASCII, else bytes.
std::optional<std::string> FieldBytes(std::string_view text, std::size_t width, bool utf8,
                                      std::string& bytes, std::string_view& stored) {
    // Printable ASCII is its own code page 437 text, in either form: taken as it stands.
    if (std::all_of(text.begin(), text.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7F;
        })) {
        if (text.size() > width)
            return "has " + std::to_string(text.size()) + " characters, at most " +
                   std::to_string(width) + " fit";
        stored = text;
        return std::nullopt;
    }
    // A picture glyph of a control byte stands for that byte, as the listing shows it.
    Cp437Text field =
        Cp437OfText(text, {.utf8 = utf8, .refuseControls = true, .glyphs = Cp437Glyphs::Any});
    bytes = std::move(field.bytes);
    stored = bytes;
    switch (field.fault) {
        case Cp437Fault::None:
            break;
        case Cp437Fault::ControlByte:
            return "holds the control character " +
                   std::to_string(static_cast<unsigned char>(text[field.at]));
        case Cp437Fault::NotUtf8:
            return std::string("is not valid UTF-8");
        case Cp437Fault::Lacking:
            return "holds " + Quoted(text.substr(field.at, field.length)) +
                   ", which code page 437 lacks";
    }
    if (bytes.size() > width)
        return "has " + std::to_string(bytes.size()) + " characters, at most " +
               std::to_string(width) + " fit";
    return std::nullopt;
}

// Reads one line into record; every fault found goes to errors.
void ParseLine(std::string_view line, std::size_t lineNumber, bool utf8, DirListRecord& record,
               std::vector<TextLineError>& errors) {
    std::array<std::string_view, FieldCount + 1> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (count == FieldCount) {
            // The sort kind is the rest of the line: a tab in it is a fault of its own.
            fields[count++] = line.substr(start);
            break;
        }
        fields[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    if (count < FieldCount) {
        errors.push_back({lineNumber, "",
                          std::to_string(count) + (count == 1 ? " field" : " fields") +
                              " where a record has 4 (number, DIR file, download path, "
                              "description, separated by tabs) or 5 (and its sort kind)"});
        return;
    }
    unsigned char sortByte = 0;
    if (count > FieldCount) {
        const std::string_view kind = fields[FieldCount];
        const std::optional<unsigned char> byte = SortByteOfName(kind);
        if (!byte) {
            // Put together by appending: g++ warns wrongly about operator+ on temporaries.
            std::string reason;
            if (kind.find('\t') != std::string_view::npos) {
                reason = "holds a tab: a line has at most 5 fields";
            } else {
                reason = Quoted(kind);
                reason += " is none of ";
                reason += SortKindNames;
            }
            reason += " (a description cannot hold a tab)";
            errors.push_back({lineNumber, std::string(FieldNames[FieldCount]), std::move(reason)});
            return;
        }
        sortByte = *byte;
    }
    const std::array<std::span<char>, FieldCount - 1> targets = {
        std::span<char>(record.dirFile), std::span<char>(record.downloadPath),
        std::span<char>(record.description)};
    std::string bytes;
    for (std::size_t i = 1; i < FieldCount; ++i) {
        const std::span<char> target = targets[i - 1];
        std::string_view stored;
        if (auto reason = FieldBytes(fields[i], target.size(), utf8, bytes, stored)) {
            errors.push_back({lineNumber, std::string(FieldNames[i]), std::move(*reason)});
            continue;
        }
        StoreField(target, stored);
    }
    record.endByte = sortByte;
}

}  // namespace

DirListListing ListDirList(std::string_view bytes, bool utf8) {
    DirListListing listing;
    listing.records = bytes.size() / DirListRecordSize;
    listing.partBytes = bytes.size() % DirListRecordSize;
    listing.text.reserve(listing.records * 100);
    DirListRecord record{};
    std::array<char, 24> digits{};
    for (std::size_t n = 1; n <= listing.records; ++n) {
        const std::string_view bytesOfRecord =
            bytes.substr((n - 1) * DirListRecordSize, DirListRecordSize);
        std::copy(bytesOfRecord.begin(), bytesOfRecord.end(), RecordBytes(record).begin());
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), n);
        listing.text.append(digits.data(), written.ptr);
        // A sort byte that is no kind has no name the text could give back.
        bool faithful = record.endByte <= HighestSortByte;
        for (const std::span<const char> field :
             {std::span<const char>(record.dirFile), std::span<const char>(record.downloadPath),
              std::span<const char>(record.description)}) {
            listing.text.push_back('\t');
            faithful = AppendFieldText(listing.text, field, utf8) && faithful;
        }
        if (record.endByte != 0) {
            listing.text.push_back('\t');
            const std::string_view kind = SortKindName(record.endByte);
            if (kind.empty()) {
                const auto sortDigits = std::to_chars(digits.data(), digits.data() + digits.size(),
                                                      static_cast<unsigned>(record.endByte));
                listing.text.append(digits.data(), sortDigits.ptr);
            } else {
                listing.text.append(kind);
            }
        }
        listing.text.push_back('\n');
        if (!faithful) {
            if (listing.changedRecords++ == 0)
                listing.firstChangedRecord = n;
        }
    }
    return listing;
}

DirListFromText ParseDirListText(std::string_view text, bool utf8) {
    DirListFromText result;
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (utf8 && text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    // One record serves all lines: a line without errors overwrites all three fields and the end
    // byte, so nothing of the line before remains.
    DirListRecord record{};
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Takes the line feed along with the line. A text that ends in a line feed is then empty
        // and gives no extra blank line at the end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (lineNumber > MaxTextRecords) {
            result.errors.push_back({lineNumber, "",
                                     "one record too many: DIR.LST holds at most " +
                                         std::to_string(MaxTextRecords) + " records"});
            break;
        }
        const std::size_t errorsBefore = result.errors.size();
        ParseLine(line, lineNumber, utf8, record, result.errors);
        // After the first bad line no more records are collected, but the remaining lines are
        // still parsed to find their errors.
        if (result.errors.size() == errorsBefore && result.errors.empty()) {
            const auto recordBytes = RecordBytes(record);
            result.bytes.append(recordBytes.begin(), recordBytes.end());
        }
    }
    // Drops the records collected before the first bad line, so a caller never gets part of a
    // list.
    if (!result.errors.empty())
        result.bytes.clear();
    return result;
}

std::string DescribeTextLineError(const TextLineError& error) {
    std::string text = "line " + std::to_string(error.line);
    if (!error.field.empty()) {
        text += ", ";
        text += error.field;
        text += ' ';
    } else {
        text += ": ";
    }
    text += error.reason;
    return text;
}

}  // namespace karvex
