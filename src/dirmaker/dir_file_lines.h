// The lines of a PCBoard DIR file, as the board shows them to its callers and as the usual run
// reads the first three of them.
//
// Header: line 1 names the folder on the CD, line 2 is the area's description, line 3 is "PATH "
// and the folder's path on the CD; a blank line follows. A file line is column-sensitive:
//
//   columns  1-12  the DOS file name, blank-filled
//           13-14  blanks (a size of 8 digits takes column 14)
//           15-21  the size in bytes, right-aligned
//           22-23  blanks
//           24-31  the date, MM-DD-YY
//           32-33  blanks
//           34-78  the description, at most 45 characters
//
// A longer description goes on in further lines that hold "|" in column 32 and the text from
// column 34. Lines end in carriage return and line feed; no line is longer than 78 characters.
// Text is code page 437 bytes, written as it stands. Pure: the lines are appended to a text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

inline constexpr std::size_t DirLineWidth = 78;
inline constexpr std::size_t DirNameWidth = 12;
inline constexpr std::size_t DirSizeColumn = 15;
inline constexpr std::size_t DirSizeWidth = 7;
inline constexpr std::size_t DirWidestSize = 8;  // flush right in column 21 all the same
inline constexpr std::size_t DirDateColumn = 24;
inline constexpr std::size_t DirBarColumn = 32;
inline constexpr std::size_t DirDescriptionColumn = 34;
inline constexpr std::size_t DirDescriptionWidth = DirLineWidth - DirDescriptionColumn + 1;  // 45

// The folder's header: line 1 "Files in " and its CD path (drive and path), line 2 the area's
// description, line 3 "PATH " and its path on the CD without the drive, then a blank line.
// Lines 1 and 2 are cut at 78 characters; the caller makes sure line 3 fits.
void AppendDirHeader(std::string& text, std::string_view cdPath, std::string_view description,
                     std::string_view cdFolder);

// The longest folder path that line 3 holds.
inline constexpr std::size_t MaxDirPathLength = DirLineWidth - 5;

// A packed DOS date as MM-DD-YY.
std::string DosDateText(std::uint16_t date);

// The line (and continuation lines) of one file. The description's lines are those its author
// broke it into: the first goes on the file line, each further one on a continuation line of
// its own, kept with its indentation; only a line longer than its room is wrapped at blanks. A
// size of 9 digits or more is written whole, shifting the rest of the line to the right, and
// the first line's description is shortened by as much, so that the line still ends by column
// 78; the result is then false.
bool AppendFileLines(std::string& text, std::string_view name, std::uint32_t size,
                     std::uint16_t date, std::span<const std::string_view> description);
bool AppendFileLines(std::string& text, std::string_view name, std::uint32_t size,
                     std::uint16_t date, std::string_view description);

// Whether the board would read a line as a file line: no blank in column 1 and a date
// MM-DD-YY in columns 24 to 31.
bool BoardReadsAsFileLine(std::string_view line);

// A text line of the folder's description file, wrapped at blanks onto further text lines
// when it is longer than 78 characters. A further line that the board would read as a file
// line or an include line (one that begins with %) begins with a blank.
void AppendTextLine(std::string& text, std::string_view line);

// A text cut into lines of at most width characters, at blanks where it has one in reach (the
// blanks at a cut are dropped), else at the width. The first line may be given a width of its
// own. Leading and trailing blanks of the whole are dropped; an empty text gives no line.
std::vector<std::string_view> WrapAtBlanks(std::string_view text, std::size_t width,
                                           std::size_t firstWidth);

}  // namespace karvex
