// The dialogue's answers given on the command line: one --cd PATH[=LETTER] per CD of the set.
// They are fed to the dialogue as if they had been typed on a redirected standard input, so
// that the run shows, and writes, what a piped run given the same answers would.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace karvex {

// One CD's answers: where its DIR files lie and its CD-ROM drive.
struct CdAnswer {
    std::string path;   // the DIR-file path, as given
    std::string drive;  // the CD-ROM drive as given behind "=" (a letter, a colon allowed), or
                        // the path's own drive letter
};

// A --cd value taken apart at its last "=".
struct CdValue {
    CdAnswer answer;
    std::string error;  // why the value cannot be taken, for a usage error
};

// The most CDs a set can have: the count is an answer of the dialogue, a 16-bit number.
inline constexpr std::size_t MaxCdAnswers = 32767;

// Reads a --cd value: PATH, or PATH=LETTER with LETTER A to Z of either case (a colon behind it
// allowed). The last "=" separates, so that a path holding "=" is given with its letter. PATH
// must read back as itself when typed as an answer (no control character, no comma, no quote
// at its start, no blank at either end, at most 255 characters); without LETTER it must begin
// with its drive letter. Pure: the path is not looked at on the host.
CdValue ParseCdValue(std::string_view value);

// Checks the paths through the drive table before anything of the board is touched: each must
// be on a drive the table holds and name a directory that can be entered. Gives the text of
// a usage error (without "karvex: "), empty when every path is good.
std::string CheckCdPaths(std::span<const CdAnswer> cds);

// The bytes a redirected standard input would carry for these answers: the multi-CD question
// (n for one CD; y and the count for several), then each CD's path and drive, one a line.
std::string CdAnswerBytes(std::span<const CdAnswer> cds);

}  // namespace karvex
