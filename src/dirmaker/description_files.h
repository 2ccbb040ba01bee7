// The description files that other boards and 4DOS left beside the files of a folder, read as
// they were written: FILES.BBS (one line per file, a name and its description, further lines
// of a description indented or begun with "|" or "+", text lines between them) and DESCRIPT.ION
// (a name, or a long name in double quotes, and its description). Pure: bytes in, lines out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// The DOS names of the description files, as the folder's listing names them.
inline constexpr std::string_view FilesBbsName = "FILES.BBS";
inline constexpr std::string_view DescriptIonName = "DESCRIPT.ION";

// The lines of a DOS text file: a carriage return and line feed end a line, as does either
// alone; a Ctrl-Z ends the text; zero bytes are dropped. Tabs become blanks, so that neither
// the indentation of a line nor a column of the made file depends on a tab's width. A last
// line without its line end counts.
std::vector<std::string> TextFileLines(std::string_view bytes);

// One line of a FILES.BBS as it describes the folder: a file and its description (the
// description's further lines joined to it with one blank each), or a text line that describes
// no file, kept as it stands.
struct FilesBbsLine {
    bool isText = false;
    std::string name;  // a file line: the file's name, upper-cased
    std::string text;  // a file line: the description, blanks trimmed; a text line: the line,
                       // its trailing blanks removed
};

// Reads a FILES.BBS. A line whose first word is a DOS file name (8.3, nothing cut) describes
// that file. A line that begins with blanks, "|" or "+" goes on with the description of the
// file line just before it (a first "|" or "+" and the blanks around it are dropped); with no
// file line just before it, it is a text line. Blank lines, lines that begin with "-" and
// every other line are text lines.
std::vector<FilesBbsLine> ReadFilesBbs(std::string_view bytes);

// One line of a DESCRIPT.ION: a name as written (a quoted long name without its quotes) and
// its description, blanks trimmed, cut before a Ctrl-D (behind which 4DOS keeps other
// programs' data).
struct DescribedName {
    std::string name;
    std::string description;
};

std::vector<DescribedName> ReadDescriptIon(std::string_view bytes);

// Whether a word is a DOS file name as DOS would store it: a name part of 1 to 8 characters
// and an optional extension of at most 3, no character the component rule refuses.
bool IsDosFileName(std::string_view word);

}  // namespace karvex
