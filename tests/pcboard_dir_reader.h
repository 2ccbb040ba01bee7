// A reader of PCBoard DIR files as the board's own listing reads them, written from the board's
// published description of the format, to judge the DIR files that --make-dirs writes by the
// board's rules rather than by their own:
//
// - a line that begins with "%" names a file to be shown in its place (an include line);
// - a file line has no blank in column 1, its name in columns 1-12, its size right-aligned to
//   column 21 (blanks before it from column 13), the date MM-DD-YY in columns 24-31, blanks in
//   22-23 and 32-33, and its description from column 34;
// - a secondary description line has blanks in columns 1-31, "|" in column 32, and its text
//   from column 34; it belongs to the file line above it;
// - every other line is text, shown as it stands (a header, a footer, a heading between files);
// - no line is longer than 78 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace karvex::testing {

struct PcbDirFile {
    std::string name;
    std::uint64_t size = 0;
    std::string date;                      // MM-DD-YY
    std::vector<std::string> description;  // the first line's text, then each secondary line's
};

struct PcbDirLine {
    enum class Kind { Text, File, Secondary, Include };
    Kind kind = Kind::Text;
    std::string text;  // the line as it stands
};

struct PcbDirReading {
    std::vector<PcbDirLine> lines;
    std::vector<PcbDirFile> files;
    std::vector<std::string> faults;  // what the board would not take as its writer meant it
};

namespace pcbreader {

inline bool Digit(char ch) {
    return ch >= '0' && ch <= '9';
}

inline bool DateField(std::string_view field) {
    return field.size() == 8 && Digit(field[0]) && Digit(field[1]) && field[2] == '-' &&
           Digit(field[3]) && Digit(field[4]) && field[5] == '-' && Digit(field[6]) &&
           Digit(field[7]);
}

inline std::string TrimmedEnd(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// Columns 13 to 21: blanks, then digits to the end; the size, or false.
inline bool SizeField(std::string_view field, std::uint64_t& size) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i == field.size())
        return false;
    size = 0;
    for (; i < field.size(); ++i) {
        if (!Digit(field[i]))
            return false;
        size = size * 10 + static_cast<std::uint64_t>(field[i] - '0');
    }
    return true;
}

}  // namespace pcbreader

// Reads a DIR file's text (lines ending in CR LF) below its three header lines and the blank
// line after them when header is true, else from its first line.
inline PcbDirReading ReadPcbDirFile(std::string_view text, bool header = true) {
    using namespace pcbreader;
    PcbDirReading reading;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            reading.faults.push_back("a last line without its CR LF");
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    std::size_t first = 0;
    if (header) {
        if (lines.size() < 4 || lines[0].rfind("Files in ", 0) != 0 ||
            lines[2].rfind("PATH ", 0) != 0 || !lines[3].empty())
            reading.faults.push_back("no header of three lines and a blank one");
        first = std::min<std::size_t>(4, lines.size());
    }
    bool underFile = false;  // the lines since the last file line are its secondary lines
    for (std::size_t n = first; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        if (line.size() > 78)
            reading.faults.push_back(where + "longer than 78 characters");
        PcbDirLine read{PcbDirLine::Kind::Text, line};
        std::uint64_t size = 0;
        if (!line.empty() && line[0] == '%') {
            read.kind = PcbDirLine::Kind::Include;
        } else if (line.size() >= 32 && line.compare(0, 31, std::string(31, ' ')) == 0 &&
                   line[31] == '|') {
            read.kind = PcbDirLine::Kind::Secondary;
            if (line.size() > 32 && line[32] != ' ')
                reading.faults.push_back(where + "a secondary line's text begins in column 33");
            if (!underFile)
                reading.faults.push_back(where + "a secondary line below no file line");
            else
                reading.files.back().description.push_back(
                    line.size() > 33 ? TrimmedEnd(std::string_view(line).substr(33)) : "");
        } else if (line.size() >= 31 && line[0] != ' ' &&
                   DateField(std::string_view(line).substr(23, 8))) {
            read.kind = PcbDirLine::Kind::File;
            PcbDirFile file;
            file.name = TrimmedEnd(std::string_view(line).substr(0, 12));
            file.date = line.substr(23, 8);
            if (!SizeField(std::string_view(line).substr(12, 9), size) ||
                line.substr(21, 2) != "  " || (line.size() > 12 && line[12] != ' '))
                reading.faults.push_back(where + "a file line whose size is not in columns 13-21");
            file.size = size;
            if (line.size() > 31 && line.substr(31, 2) != "  ")
                reading.faults.push_back(where + "no blanks in columns 32-33");
            if (line.size() > 33)
                file.description.push_back(TrimmedEnd(std::string_view(line).substr(33)));
            reading.files.push_back(std::move(file));
        }
        if (read.kind != PcbDirLine::Kind::Secondary)
            underFile = read.kind == PcbDirLine::Kind::File;
        reading.lines.push_back(std::move(read));
    }
    return reading;
}

// The reading in a few words a line, as the closing note shows it: F for a file (name, size,
// date, description), | for a secondary line, T for text, % for an include.
inline std::string PcbDirView(const PcbDirReading& reading) {
    std::string view;
    std::size_t file = 0;
    for (const PcbDirLine& line : reading.lines) {
        switch (line.kind) {
            case PcbDirLine::Kind::File: {
                const PcbDirFile& f = reading.files[file++];
                view += "F " + f.name + " size " + std::to_string(f.size) + " date " + f.date +
                        (f.description.empty() ? "" : " \"" + f.description.front() + "\"") + "\n";
                break;
            }
            case PcbDirLine::Kind::Secondary:
                view += "|   \"" + (line.text.size() > 33 ? line.text.substr(33) : "") + "\"\n";
                break;
            case PcbDirLine::Kind::Include:
                view += "% " + line.text.substr(1) + "\n";
                break;
            case PcbDirLine::Kind::Text:
                view += "T \"" + line.text + "\"\n";
                break;
        }
    }
    return view;
}

}  // namespace karvex::testing
