/*
 * Splits raw DOS text into lines and parses two description formats from them. Both parsers start
 * from the same splitter, so tabs are already blanks and zero bytes gone when they look at a line.
 * The FILES.BBS parser carries state in its own result, where the last entry decides whether an
 * indented line extends a description or stands as text. The DESCRIPT.ION parser takes each line
 * by itself and drops those that yield no name.
 */
#include "dirmaker/description_files.h"

#include <optional>

#include "dos/dos_names.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

constexpr char CtrlZ = 0x1A;
constexpr char CtrlD = 0x04;

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return WithoutTrailingBlanks(text);
}

// Whether a line goes on with the description above it, and the text it adds.
bool ContinuationText(std::string_view line, std::string_view& text) {
    // The caller has removed trailing blanks, so a line of blanks alone arrives empty and is no
    // continuation. It becomes a text line and so ends the description above it.
    if (line.empty() || (line.front() != ' ' && line.front() != '|' && line.front() != '+'))
        return false;
    std::string_view rest = TrimmedBlanks(line);
    // Only one marker goes: "| | x" adds "| x". A bare "|" is still a continuation, but one that
    // adds nothing.
    if (!rest.empty() && (rest.front() == '|' || rest.front() == '+'))
        rest = TrimmedBlanks(rest.substr(1));
    text = rest;
    return true;
}

}  // namespace

std::vector<std::string> TextFileLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    // Tells a finished text from an unfinished last line: "a" with its line end gives one line,
    // and a "b" behind it a second. It is set before zero bytes are dropped, so a last line of
    // nothing but zero bytes still counts, as an empty one.
    bool open = false;  // a line has begun that no line end has ended yet
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == CtrlZ)
            break;
        if (ch == '\r' || ch == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            open = false;
            // The line feed of a pair is skipped here, or each such line end would yield an extra
            // empty line.
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        open = true;
        if (ch == '\0')
            continue;
        line.push_back(ch == '\t' ? ' ' : ch);
    }
    if (open)
        lines.push_back(std::move(line));
    return lines;
}

bool IsDosFileName(std::string_view word) {
    if (word.empty() || word.find(' ') != std::string_view::npos)
        return false;
    // The rule's result equals the upper-cased word only if the rule cut or replaced nothing,
    // which is what makes the word a name DOS would store unchanged.
    const std::optional<std::string> ruled = ApplyComponentRule(word);
    return ruled && *ruled == UpperCased(word);
}

std::vector<FilesBbsLine> ReadFilesBbs(std::string_view bytes) {
    std::vector<FilesBbsLine> result;
    for (const std::string& whole : TextFileLines(bytes)) {
        const std::string_view line = WithoutTrailingBlanks(whole);
        std::string_view more;
        if (ContinuationText(line, more) && !result.empty() && !result.back().isText) {
            std::string& description = result.back().text;
            // The blank is added only between two texts, so a file whose description starts on its
            // second line gets no leading blank.
            if (!more.empty()) {
                if (!description.empty())
                    description += ' ';
                description += more;
            }
            continue;
        }
        const std::size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        // A ruling such as "--------" has no blank and eight characters and could otherwise pass
        // for a file name.
        if (!line.empty() && line.front() != '-' && IsDosFileName(word)) {
            // Without a blank there is no rest to take: substr at npos would throw.
            const std::string_view rest =
                blank == std::string_view::npos ? std::string_view() : line.substr(blank);
            result.push_back({false, UpperCased(word), std::string(TrimmedBlanks(rest))});
        } else {
            result.push_back({true, {}, std::string(line)});
        }
    }
    return result;
}

std::vector<DescribedName> ReadDescriptIon(std::string_view bytes) {
    std::vector<DescribedName> result;
    for (const std::string& whole : TextFileLines(bytes)) {
        std::string_view line = whole;
        // Without a Ctrl-D, find gives npos and the whole line is kept.
        line = line.substr(0, line.find(CtrlD));
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (line.empty())
            continue;
        std::string_view name;
        std::string_view rest;
        if (line.front() == '"') {
            const std::size_t close = line.find('"', 1);
            if (close == std::string_view::npos)
                continue;  // a quoted name that never ends names nothing
            // For "My File.txt" in quotes the closing quote is at index 12, so 11 characters from
            // index 1 are the name. An empty pair of quotes gives an empty name, skipped below.
            name = line.substr(1, close - 1);
            rest = line.substr(close + 1);
        } else {
            const std::size_t blank = line.find(' ');
            name = line.substr(0, blank);
            rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
        }
        if (name.empty())
            continue;
        result.push_back({std::string(name), std::string(TrimmedBlanks(rest))});
    }
    return result;
}

}  // namespace karvex
