/*
 * Reads two layouts of file descriptions into entries of a name and its lines, and strips sizes
 * and dates that a list repeats in front of a description. ReadFilesBbs gathers a description over
 * several lines of the text, while ReadDescriptIon finds it within one; both ask the caller's
 * lookUp what a name stands for and tidy the entry with FinishEntry. The entries' lines are views
 * into the text passed in, so that text must outlive them and stay unchanged. PrepareText does the
 * cleaning of raw bytes that TextFileLines relies on.
 */
#include "dirmaker/description_files.h"

#include <algorithm>
#include <optional>

#include "dirmaker/dir_file_lines.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

constexpr char CtrlZ = 0x1A;
constexpr char CtrlD = 0x04;
// Behind a CtrlD, this byte says that a backslash and n written in the description are line
// breaks.
constexpr char ManyLinesMark = static_cast<char>(0xC2);

// The column (from 0) from which a "|" or "+" is text, not a continuation's mark: the DIR
// file's description column.
constexpr std::size_t FirstTextColumn = 33;
// The board's own column of the mark.
constexpr std::size_t BoardMarkColumn = 31;

std::string_view LeadingBlanksRemoved(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

std::string_view TrimmedBlanks(std::string_view text) {
    return WithoutTrailingBlanks(LeadingBlanksRemoved(text));
}

std::size_t LeadingBlanks(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && text[count] == ' ')
        ++count;
    return count;
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Whether a line goes on with the description above it, and what it adds: the text behind its
// mark and the one blank that follows a mark (marked true), or the whole line where it has none.
bool ContinuationText(std::string_view line, std::string_view& text, bool& marked) {
    // An empty line is no continuation, so it ends the description above it. On this path text and
    // marked are left as they were.
    if (line.empty() || (line.front() != ' ' && line.front() != '|' && line.front() != '+'))
        return false;
    const std::size_t at = LeadingBlanks(line);
    text = line;
    marked = false;
    // The length test comes first: a line of nothing but blanks has no byte at this column to look
    // at.
    if (at >= line.size() || at >= FirstTextColumn || (line[at] != '|' && line[at] != '+'))
        return true;
    const char mark = line[at];
    // A mark at the very end of the line is treated as if a blank followed, so a lone "+" is a
    // mark with empty text.
    const char next = at + 1 < line.size() ? line[at + 1] : ' ';
    // A box drawn in the text: its corner ("+---") or its side ("| ... |"), but where the board
    // puts its own mark.
    const bool corner = mark == '+' && (next == '-' || next == '=');
    const bool side = mark == '|' && line.size() > at + 1 && line.back() == '|';
    // "  | Menu |" is kept whole as drawn text, but the same bar at column 31 is a mark and is cut
    // off.
    if (at != BoardMarkColumn && (corner || side))
        return true;
    text = line.substr(at + 1);
    // Just one blank goes, so indentation behind the mark survives: "|   abc" gives "  abc".
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    marked = true;
    return true;
}

// The indentation that a description's unmarked further lines share, removed from them: what is
// left is their indentation relative to each other.
void RemoveSharedIndentation(DescribedEntry& entry, const std::vector<std::size_t>& unmarked) {
    // npos stands for no line measured yet. Empty lines are passed over, since their 0 blanks
    // would cancel the indentation the others share: indents of 4 and 6 become 0 and 2.
    std::size_t shared = std::string_view::npos;
    for (const std::size_t i : unmarked) {
        if (!entry.lines[i].empty())
            shared = std::min(shared, LeadingBlanks(entry.lines[i]));
    }
    if (shared == std::string_view::npos)
        return;
    // The limit to the line's own size matters for the empty lines, where removing more than they
    // hold would be undefined.
    for (const std::size_t i : unmarked)
        entry.lines[i].remove_prefix(std::min(shared, entry.lines[i].size()));
}

// Empty lines at the end of a description add nothing.
void DropTrailingEmptyLines(std::vector<std::string_view>& lines) {
    // The first line can go too, so a name with no description ends up with no lines.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

void FinishEntry(DescribedEntry& entry, const std::vector<std::size_t>& unmarked) {
    if (entry.isText)
        return;
    // Indentation goes first because unmarked holds indexes into entry.lines; if trailing lines
    // were dropped before it, some indexes could point past the end.
    RemoveSharedIndentation(entry, unmarked);
    DropTrailingEmptyLines(entry.lines);
}

// Whether a word has the form NAME.EXT of a DOS file name, a plain number (1.02) aside.
bool HasFileNameForm(std::string_view word) {
    // The first dot needs text on both sides, so "README", ".BBS" and "NOTE." do not have the
    // form.
    const std::size_t dot = word.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= word.size() || !IsDosFileName(word))
        return false;
    return !std::all_of(word.begin(), word.end(), [](char ch) { return IsDigit(ch) || ch == '.'; });
}

// A number of digits, perhaps with thousands separated by commas; its value, or nothing.
std::optional<std::uint64_t> NumberOf(std::string_view word) {
    if (word.empty() || !IsDigit(word.front()) || !IsDigit(word.back()))
        return std::nullopt;
    // "1,024" gives 1024. Commas are skipped wherever they stand between the first and last digit;
    // their spacing is not checked.
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (const char ch : word) {
        if (ch == ',')
            continue;
        // Nineteen digits are the most that fit whatever they are: 9999999999999999999 is still
        // below 2 to the 64th, while a twentieth digit could overflow.
        if (!IsDigit(ch) || ++digits > 19)
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return value;
}

// Up to three groups of digits split by one kind of separator.
bool DigitGroups(std::string_view word, char separator, std::uint32_t (&groups)[3],
                 std::size_t (&widths)[3]) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(word.find(separator, start), word.size());
        const std::string_view group = word.substr(start, end - start);
        // The count is tested before the arrays are written, so a fourth group is refused instead
        // of landing behind their end. A separator at either end leaves an empty group, which is
        // refused as well.
        if (count == 3 || group.empty() || group.size() > 4 ||
            !std::all_of(group.begin(), group.end(), IsDigit))
            return false;
        std::uint32_t value = 0;
        for (const char ch : group)
            value = value * 10 + static_cast<std::uint32_t>(ch - '0');
        groups[count] = value;
        // The width is kept beside the value because the value alone loses leading zeros: IsDate
        // tells a year from a month by the number of digits.
        widths[count] = group.size();
        ++count;
        if (end == word.size())
            break;
        start = end + 1;
    }
    return count == 3;
}

bool IsMonthAndDay(std::uint32_t month, std::uint32_t day) {
    // The day is not checked against the month, so 02-31 passes.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A date as file lists write it: month, day and year (11-22-91, 12/15/2010), year first
// (1994-12-25), or day first behind dots (25.12.94).
bool IsDate(std::string_view word) {
    std::uint32_t g[3];
    std::size_t w[3];
    for (const char separator : {'-', '/', '.'}) {
        // A word that splits into three digit groups at one separator cannot do so at another, so
        // the first split that works decides the answer.
        if (!DigitGroups(word, separator, g, w))
            continue;
        if (w[0] == 4)
            return w[1] <= 2 && w[2] <= 2 && IsMonthAndDay(g[1], g[2]);
        if (w[0] > 2 || w[1] > 2 || (w[2] != 2 && w[2] != 4))
            return false;
        // 25.12.94 is taken as day 25 of month 12, and 12.25.94 is refused because 25 would be the
        // month.
        return separator == '.' ? IsMonthAndDay(g[1], g[0]) : IsMonthAndDay(g[0], g[1]);
    }
    return false;
}

// A time of day: 06:34, 18:34:10, with am, pm, a or p behind it.
bool IsTime(std::string_view word) {
    std::size_t i = 0;
    std::size_t groups = 0;
    while (i < word.size() && groups < 3) {
        const std::size_t start = i;
        while (i < word.size() && IsDigit(word[i]))
            ++i;
        // Only the digit count is checked, not the range, so 99:99 passes as a time.
        if (i == start || i - start > 2)
            return false;
        ++groups;
        if (i < word.size() && word[i] == ':') {
            ++i;
            continue;
        }
        break;
    }
    // A single group such as "12" is no time; WithoutListedSizeAndDate then tries it as a number.
    if (groups < 2)
        return false;
    const std::string suffix = UpperCased(word.substr(i));
    return suffix.empty() || suffix == "A" || suffix == "P" || suffix == "AM" || suffix == "PM";
}

bool IsHalfOfDay(std::string_view word) {
    return EqualIgnoringCase(word, "AM") || EqualIgnoringCase(word, "PM");
}

bool IsBytesWord(std::string_view word) {
    return EqualIgnoringCase(word, "BYTES") || EqualIgnoringCase(word, "BYTE") ||
           EqualIgnoringCase(word, "B");
}

// The first blank-separated word of a text and the text behind it.
std::string_view FirstWord(std::string_view text, std::string_view& rest) {
    // Without a blank the whole text is the word and rest is empty; a text that starts with a
    // blank gives an empty word.
    const std::size_t blank = std::min(text.find(' '), text.size());
    rest = LeadingBlanksRemoved(text.substr(blank));
    return text.substr(0, blank);
}

}  // namespace

std::string_view PrepareText(std::string& bytes) {
    // The bytes are compacted in place: kept does not run ahead of i, so no byte is overwritten
    // before it is read. CtrlZ ends the text, zero bytes vanish and a tab becomes one blank, which
    // counts as one column later.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == CtrlZ)
            break;
        if (ch == '\0')
            continue;
        bytes[kept++] = ch == '\t' ? ' ' : ch;
    }
    bytes.resize(kept);
    return bytes;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // A carriage return with its line feed is one line end, and either alone is one too. "a",
        // two such pairs and "b" give "a", an empty line and "b".
        i += ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        start = i;
    }
    // A text that stops at a line end gets no extra empty line.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> TextFileLines(std::string_view bytes) {
    // PrepareText changes its argument, so it works on a copy. The lines are returned as strings
    // because views would point into this local copy.
    std::string text(bytes);
    std::vector<std::string> lines;
    for (const std::string_view line : LinesOf(PrepareText(text)))
        lines.emplace_back(line);
    return lines;
}

bool IsDosFileName(std::string_view word) {
    if (word.empty() || word.find(' ') != std::string_view::npos)
        return false;
    const std::optional<std::string> ruled = ApplyComponentRule(word);
    // A word passes when the component rule changes nothing but its case; one that the rule
    // refuses or alters is not a DOS file name.
    return ruled && *ruled == UpperCased(word);
}

std::vector<DescribedEntry> ReadFilesBbs(std::string_view text, const NameLookup& lookUp) {
    std::vector<DescribedEntry> result;
    bool describing = false;            // the last entry is a name whose description may go on
    std::vector<std::size_t> unmarked;  // its further lines without a mark
    for (const std::string_view whole : LinesOf(text)) {
        const std::string_view line = WithoutTrailingBlanks(whole);
        std::string_view more;
        bool marked = false;
        if (describing && ContinuationText(line, more, marked)) {
            // The index is noted before the line is added, so it is the place the new line is
            // about to take.
            if (!marked)
                unmarked.push_back(result.back().lines.size());
            result.back().lines.push_back(WithoutTrailingBlanks(more));
            continue;
        }
        // The entry is finished before unmarked is cleared, as those indexes belong to it.
        if (describing)
            FinishEntry(result.back(), unmarked);
        describing = false;
        unmarked.clear();
        DescribedEntry entry;
        std::string_view rest;
        const std::string_view word = FirstWord(line, rest);
        if (!line.empty() && line.front() != ' ') {
            entry.kind = lookUp(word, entry.index);
            // A name that lookUp does not know still opens an entry if it looks like a file, so
            // its further lines stay with it and do not turn into text entries.
            if (entry.kind != NamedKind::Nothing || HasFileNameForm(word) ||
                BoardReadsAsFileLine(line)) {
                entry.name = word;
                entry.lines.push_back(rest);
                result.push_back(std::move(entry));
                describing = true;
                continue;
            }
        }
        // Headings, empty lines and indented lines with no name above them are kept whole. As
        // describing stays false, an indented line after one becomes text too.
        entry.isText = true;
        entry.lines.push_back(line);
        result.push_back(std::move(entry));
    }
    // The last name has no later line to finish it.
    if (describing)
        FinishEntry(result.back(), unmarked);
    return result;
}

std::vector<DescribedEntry> ReadDescriptIon(std::string_view text, const NameLookup& lookUp) {
    std::vector<DescribedEntry> result;
    for (const std::string_view whole : LinesOf(text)) {
        std::string_view line = whole;
        const std::size_t mark = line.find(CtrlD);
        const bool manyLines = mark != std::string_view::npos && mark + 1 < line.size() &&
                               line[mark + 1] == ManyLinesMark;
        // Whatever follows CtrlD is cut off; without one, mark is npos and the whole line stays.
        line = LeadingBlanksRemoved(line.substr(0, mark));
        if (line.empty())
            continue;
        DescribedEntry entry;
        std::string_view rest;
        // Quotes let a name hold blanks, which would otherwise end it at the first one.
        if (line.front() == '"') {
            const std::size_t close = line.find('"', 1);
            if (close == std::string_view::npos)
                continue;  // a quoted name that never ends names nothing
            entry.name = line.substr(1, close - 1);
            rest = line.substr(close + 1);
        } else {
            entry.name = FirstWord(line, rest);
        }
        if (entry.name.empty())
            continue;
        rest = TrimmedBlanks(rest);
        if (manyLines) {
            for (std::size_t start = 0;;) {
                const std::size_t end = rest.find("\\n", start);
                // On the last piece end is npos, and substr cuts the oversized count at the end of
                // the text.
                entry.lines.push_back(WithoutTrailingBlanks(rest.substr(start, end - start)));
                if (end == std::string_view::npos)
                    break;
                start = end + 2;
            }
        } else {
            entry.lines.push_back(rest);
        }
        // This layout has no continuation marks, so the lines after the first all count as
        // unmarked and lose their shared indentation.
        std::vector<std::size_t> further;
        for (std::size_t i = 1; i < entry.lines.size(); ++i)
            further.push_back(i);
        FinishEntry(entry, further);
        entry.kind = lookUp(entry.name, entry.index);
        result.push_back(std::move(entry));
    }
    return result;
}

std::string_view WithoutListedSizeAndDate(std::string_view text, std::uint64_t size) {
    text = LeadingBlanksRemoved(text);
    // Each pass takes at least one word off the front or returns. With size 12345, "12,345
    // 11-22-91 Chess" loses the number, then the date, and "Chess" is returned because it is
    // neither.
    for (;;) {
        std::string_view rest;
        const std::string_view word = FirstWord(text, rest);
        if (word.empty())
            return text;
        if (IsDate(word) || IsTime(word)) {
            text = rest;
            std::string_view after;
            // The half of the day may stand as its own word, as in "06:34 PM".
            if (IsHalfOfDay(FirstWord(text, after)))
                text = after;
            continue;
        }
        const std::optional<std::uint64_t> number = NumberOf(word);
        if (!number)
            return text;
        std::string_view after;
        const std::string_view next = FirstWord(rest, after);
        if (IsBytesWord(next)) {
            text = after;
            continue;
        }
        // A number without a bytes word goes only if it equals the file's size or a date follows.
        // With size 5000, "3 games" stays whole, since the 3 belongs to the description.
        if (*number != size && !IsDate(next))
            return text;
        text = rest;
    }
}

}  // namespace karvex
