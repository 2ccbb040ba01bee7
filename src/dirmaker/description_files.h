// The description files that other boards and 4DOS left beside the files of a folder, read as
// they were written: FILES.BBS (one line per file, a name and its description, further lines
// of a description indented or begun with "|" or "+", text lines between them) and DESCRIPT.ION
// (a name, or a long name in double quotes, and its description). Pure: bytes in, lines out.
// The lines read are views of the text given, which the caller keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// The DOS names of the description files, as the folder's listing names them.
inline constexpr std::string_view FilesBbsName = "FILES.BBS";
inline constexpr std::string_view DescriptIonName = "DESCRIPT.ION";

// A DOS text file made ready for reading its lines in place: a Ctrl-Z ends the text, zero bytes
// are dropped, tabs become blanks (so that neither the indentation of a line nor a column of the
// made file depends on a tab's width). Gives the text that stays.
std::string_view PrepareText(std::string& bytes);

// The lines of a prepared text: a carriage return and line feed end a line, as does either
// alone. A last line without its line end counts.
std::vector<std::string_view> LinesOf(std::string_view text);

// The lines of a DOS text file, as PrepareText and LinesOf give them, as copies.
std::vector<std::string> TextFileLines(std::string_view bytes);

// What a name of a description file names in its folder.
enum class NamedKind : std::uint8_t {
    Nothing,          // no entry of the folder
    File,             // one of its files
    Folder,           // one of its folders
    DescriptionFile,  // FILES.BBS or DESCRIPT.ION itself
};

// What a folder has of a name, and which of its files or folders it is (by the caller's count).
using NameLookup = std::function<NamedKind(std::string_view name, std::uint32_t& index)>;

// One entry of a description file: a text line kept as it stands, or a name with its
// description.
struct DescribedEntry {
    bool isText = false;
    NamedKind kind = NamedKind::Nothing;
    std::uint32_t index = 0;  // the file or folder, as the lookup gave it
    std::string_view name;    // the name as written
    // A text line: the line, its trailing blanks removed. A name: the description's lines as the
    // author broke them; the first with its blanks trimmed, the others with what indentation they
    // have beyond the least of them, trailing blanks removed.
    std::vector<std::string_view> lines;
};

// Reads a prepared FILES.BBS. A line whose first word names a file or a folder describes it;
// one naming a description file is dropped. A line whose first word has the form NAME.EXT of a
// DOS file name (not a plain number such as 1.02), or a line in the board's own form of a file
// line (a date in columns 24-31), that names nothing is a name without a file.
// Every other line is a text line, kept. A line that begins with blanks, "|" or "+" goes on with
// the description of the name just before it; a "|" or "+" counts as its mark in column 1 or
// behind blanks up to column 33 (the board's own form puts it in column 32), unless it begins a
// box's edge ("+--", "| ... |" away from column 32); from column 34 on it is text. With no name
// just before it, such a line is a text line.
std::vector<DescribedEntry> ReadFilesBbs(std::string_view text, const NameLookup& lookUp);

// Reads a prepared DESCRIPT.ION: a name as written (a quoted long name without its quotes) and
// its description, cut before a Ctrl-D (behind which 4DOS keeps other programs' data); where
// the Ctrl-D is followed by 0xC2, 4DOS's mark of a description of several lines, each "\n"
// (backslash, n) of the description breaks a line. No text lines: every entry has a name,
// looked up as given.
std::vector<DescribedEntry> ReadDescriptIon(std::string_view text, const NameLookup& lookUp);

// Whether a word is a DOS file name as DOS would store it: a name part of 1 to 8 characters
// and an optional extension of at most 3, no character the component rule refuses.
bool IsDosFileName(std::string_view word);

// A description's first line without what such lists put before the text: the file's size (a
// number equal to size, or any number followed by a date or by "bytes"), a date (11-22-91,
// 12/15/2010, 1994-12-25, 25.12.94), a time (06:34, 06:34 PM, 18:34:10, 6:34p). Other leading
// numbers are text ("80386 processor manual").
std::string_view WithoutListedSizeAndDate(std::string_view text, std::uint64_t size);

}  // namespace karvex
