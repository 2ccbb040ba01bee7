/*
 * Builds a folder's listing in fixed columns by appending finished lines to a string that the
 * caller passes from call to call; no other state is kept. The header has to be appended first,
 * since nothing here inserts ahead of text already there. File lines and text lines both break
 * long text through WrapAtBlanks, which returns views, and copy the pieces out. Text lines also
 * put their further pieces to BoardReadsAsFileLine before writing them.
 */
#include "dirmaker/dir_file_lines.h"

#include <algorithm>
#include <cstdio>

#include "dos/dos_text.h"

namespace karvex {
namespace {

constexpr std::string_view LineEnd = "\r\n";

void AppendCut(std::string& text, std::string_view line) {
    text += WithoutTrailingBlanks(line.substr(0, std::min(line.size(), DirLineWidth)));
    text += LineEnd;
}

}  // namespace

void AppendDirHeader(std::string& text, std::string_view cdPath, std::string_view description,
                     std::string_view cdFolder) {
    std::string first = "Files in ";
    first += cdPath;
    AppendCut(text, first);
    AppendCut(text, description);
    text += "PATH ";
    text += cdFolder;
    text += LineEnd;
    text += LineEnd;
}

// The year takes the top 7 bits, the month 4 and the day 5: 0x1776 gives 11-22-91. Ranges are not
// checked, so a date of 0 comes out as 00-00-80.
std::string DosDateText(std::uint16_t date) {
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned day = date & 0x1F;
    const unsigned year = (1980 + (date >> 9)) % 100;
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%02u", month, day, year);
    return buffer;
}

// The pieces are views of text, whose storage must outlive them. With width 0 a pass would remove
// nothing and the loop would not end; firstWidth 0 would give an empty first piece.
std::vector<std::string_view> WrapAtBlanks(std::string_view text, std::size_t width,
                                           std::size_t firstWidth) {
    std::vector<std::string_view> lines;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    text = WithoutTrailingBlanks(text);
    while (!text.empty()) {
        const std::size_t limit = lines.empty() ? firstWidth : width;
        if (text.size() <= limit) {
            lines.push_back(text);
            break;
        }
        // The last blank that the line can end at: one right behind the limit counts too.
        std::size_t cut = text.rfind(' ', limit);
        std::size_t next = cut;
        if (cut == std::string_view::npos || cut == 0) {
            cut = limit;
            next = limit;
        }
        lines.push_back(WithoutTrailingBlanks(text.substr(0, cut)));
        text.remove_prefix(next);
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
    return lines;
}

bool AppendFileLines(std::string& text, std::string_view name, std::uint32_t size,
                     std::uint16_t date, std::span<const std::string_view> description) {
    std::string line(name);
    line.resize(std::max(line.size(), DirNameWidth), ' ');
    const std::string digits = std::to_string(size);
    const bool fits = digits.size() <= DirWidestSize;
    // A size of 8 digits still ends in column 21, taking the blank before it.
    line += digits.size() == DirWidestSize ? " " : "  ";
    if (digits.size() < DirSizeWidth)
        line.append(DirSizeWidth - digits.size(), ' ');
    line += digits;
    line += "  ";
    line += DosDateText(date);
    line += "  ";
    // A longer size (or name) has moved the description to the right by as much.
    const std::size_t shift = line.size() - (DirDescriptionColumn - 1);
    const std::size_t firstWidth = DirDescriptionWidth > shift ? DirDescriptionWidth - shift : 1;
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < description.size(); ++i) {
        const std::string_view source = WithoutTrailingBlanks(description[i]);
        const std::size_t room = parts.empty() ? firstWidth : DirDescriptionWidth;
        if (parts.empty() && source.find_first_not_of(' ') == std::string_view::npos)
            continue;  // nothing yet for the file line
        // A further line that fits bypasses WrapAtBlanks, which would strip its indentation; an
        // empty one is kept as well and becomes a bare "|".
        if (!parts.empty() && source.size() <= room) {
            parts.push_back(source);
            continue;
        }
        for (const std::string_view part : WrapAtBlanks(source, DirDescriptionWidth, room))
            parts.push_back(part);
    }
    if (!parts.empty())
        line += parts.front();
    text += WithoutTrailingBlanks(line);
    text += LineEnd;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        text.append(DirBarColumn - 1, ' ');
        text += parts[i].empty() ? "|" : "| ";
        text += parts[i];
        text += LineEnd;
    }
    return fits;
}

bool AppendFileLines(std::string& text, std::string_view name, std::uint32_t size,
                     std::uint16_t date, std::string_view description) {
    return AppendFileLines(text, name, size, date,
                           std::span<const std::string_view>(&description, 1));
}

void AppendTextLine(std::string& text, std::string_view line) {
    line = WithoutTrailingBlanks(line);
    if (line.size() <= DirLineWidth) {
        text += line;
        text += LineEnd;
        return;
    }
    // Leading blanks (a centred heading) stay on the first line.
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ')
        ++indent;
    // Leaves the first piece at least one column; an indent of 20 leaves it 58. Further pieces get
    // 77, so that a blank put before them still fits in 78.
    const std::size_t kept = std::min(indent, DirLineWidth - 1);
    text.append(kept, ' ');
    bool first = true;
    for (const std::string_view part :
         WrapAtBlanks(line.substr(indent), DirLineWidth - 1, DirLineWidth - kept)) {
        // A piece of text must not turn into a line of another kind.
        if (!first && (part.front() == '%' || BoardReadsAsFileLine(part)))
            text += ' ';
        text += part;
        text += LineEnd;
        first = false;
    }
}

// Needs 31 characters, so that the date's 8 columns are all there. Only digits and dashes are
// tested, not ranges: 99-99-99 counts as a date.
bool BoardReadsAsFileLine(std::string_view line) {
    if (line.size() < DirDateColumn + 7 || line.front() == ' ')
        return false;
    const std::string_view date = line.substr(DirDateColumn - 1, 8);
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (i == 2 || i == 5 ? date[i] != '-' : !digit)
            return false;
    }
    return true;
}

}  // namespace karvex
