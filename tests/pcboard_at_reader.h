// A reader of PCBoard's @ codes and macros, written from the board's published rules, to judge
// what a board shows for a line of a display file such as DIRG:
//
// - "@X" and two hexadecimal digits (background, foreground) is a colour code; shown as
//   nothing.
// - "@", a macro's name, optionally its formatting or argument behind a colon (":30", ":30C",
//   ":30R", "@POS:40@", "@INCLUDE:C:\PCB\FILE@") or an equals sign ("@ENV=NAME@"), and a
//   closing "@" is a macro; shown as what it stands for. The reader takes every name of
//   letters (and digits behind the first letter) for a macro's, known to a board or not: the
//   broadest reading, under which no macro can be missed.
// - Any other "@" is shown as itself, and reading goes on with the character behind it (so
//   the "@" that closes a word the reader did not take may still begin a macro).
//
// Case does not matter in codes or names. A line is read on its own: nothing carries over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karvex::testing {

struct AtReading {
    std::string shown;                // the line's characters that show as themselves
    std::vector<std::string> codes;   // the colour codes, as "@X0F", in order
    std::vector<std::string> macros;  // the macros, as "@CLS@", in order
};

inline AtReading ReadAtCodes(std::string_view line) {
    const auto isHex = [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
    };
    const auto isLetter = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    };
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    AtReading reading;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '@') {
            reading.shown.push_back(line[i++]);
            continue;
        }
        if (i + 3 < line.size() && (line[i + 1] == 'X' || line[i + 1] == 'x') &&
            isHex(line[i + 2]) && isHex(line[i + 3])) {
            reading.codes.emplace_back(line.substr(i, 4));
            i += 4;
            continue;
        }
        std::size_t end = i + 1;
        if (end < line.size() && isLetter(line[end])) {
            while (end < line.size() && (isLetter(line[end]) || isDigit(line[end])))
                ++end;
            if (end < line.size() && (line[end] == ':' || line[end] == '=')) {
                while (end < line.size() && line[end] != '@' && line[end] != ' ')
                    ++end;
            }
            if (end < line.size() && line[end] == '@') {
                reading.macros.emplace_back(line.substr(i, end + 1 - i));
                i = end + 1;
                continue;
            }
        }
        reading.shown.push_back('@');
        ++i;
    }
    return reading;
}

}  // namespace karvex::testing
