// The CD that the tests of --make-dirs make DIR files for: folders nested, one without a
// description file, one holding only a folder; a FILES.BBS with continuation lines in each form
// boards wrote, text lines and a name without a file; a DESCRIPT.ION with a quoted name; and
// the DIR files, DIR.LST, DLPATH.LST and DIR that the two steps give for it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_output.h"
#include "pcboard_dir_reader.h"
#include "temp_dir.h"

namespace karvex::testing {

// A file of the CD: its host path below the CD, its size, its date (at noon UTC, so that the
// date is the same in every time zone of the tests' hosts).
struct CdFileSpec {
    std::string path;
    std::size_t size;
    int year, month, day;
};

inline void SetDate(const std::string& path, int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date = std::chrono::year(year) / month / day;
    const sys_seconds noon = time_point_cast<seconds>(date) + hours(12);
    std::filesystem::last_write_time(HostPath(path), file_clock::from_sys(noon));
}

inline const std::string MakeDirsFilesBbs =
    "=== Archivers of the time ===\r\n"
    "\r\n"
    "PKZ204G.EXE  PKZIP 2.04g, the archiver that every board offered, with\r\n"
    "             PKUNZIP and the rest\r\n"
    "LHA.EXE      LHA 2.13\r\n"
    "                               | by Haruyasu Yoshizaki\r\n"
    "ARJ.EXE      ARJ 2.41\r\n"
    "+ by Robert Jung\r\n"
    "GONE.ZIP     A file the CD lost\r\n"
    "- the end of the list -\r\n";

inline const std::string MakeDirsDescriptIon =
    "old.arc An old archive\r\n"
    "\"notes.txt\" The notes, named in quotes\r\n"
    "missing.doc Nobody has it\r\n";

// Makes the CD's files in the host folder cd, names in lower case as a Linux mount shows them.
inline void MakeDirsCd(const std::string& cd) {
    const std::vector<CdFileSpec> files = {
        {"readme.txt", 9, 1995, 6, 15},
        {"empty/deep/x.txt", 3, 1996, 1, 2},
        {"games/game1.zip", 4000, 1995, 7, 1},
        {"games/game2.zip", 5000, 1995, 7, 2},
        {"utils/arj.exe", 1234, 1994, 3, 12},
        {"utils/lha.exe", 567, 1993, 2, 1},
        {"utils/pkz204g.exe", 202574, 1994, 12, 25},
        {"utils/zoo.exe", 89, 1991, 11, 30},
        {"utils/archive/old.arc", 77, 1989, 5, 5},
        {"utils/archive/notes.txt", 12, 1999, 12, 31},
    };
    for (const CdFileSpec& file : files) {
        WriteFile(cd + "/" + file.path, std::string(file.size, 'x'));
        SetDate(cd + "/" + file.path, file.year, file.month, file.day);
    }
    WriteFile(cd + "/utils/files.bbs", MakeDirsFilesBbs);
    WriteFile(cd + "/utils/archive/descript.ion", MakeDirsDescriptIon);
}

// A CD with host names that are no DOS names: a folder and a file with blanks and long names,
// described in DESCRIPT.ION by the file's quoted long name. The board sees them by the short
// names DOSBox gives them (GRAPHI~1, PICTUR~1.EXE); this CD is not made into an image.
inline void MakeLongNamesCd(const std::string& cd) {
    WriteFile(cd + "/Graphics Tools/Picture Viewer.exe", std::string(300, 'p'));
    SetDate(cd + "/Graphics Tools/Picture Viewer.exe", 1997, 4, 1);
    WriteFile(cd + "/Graphics Tools/view.exe", std::string(40, 'v'));
    SetDate(cd + "/Graphics Tools/view.exe", 1996, 3, 3);
    WriteFile(cd + "/Graphics Tools/descript.ion",
              "\"Picture Viewer.exe\" Views pictures, named by its long name\r\n"
              "view.exe The short one\r\n");
}

// Its one DIR file, the CD on drive E.
inline const std::string MakeDirsLongNamesExpected =
    "Files in E:\\GRAPHI~1\r\n"
    "\\GRAPHI~1\r\n"
    "PATH \\GRAPHI~1\r\n"
    "\r\n"
    "PICTUR~1.EXE      300  04-01-97  Views pictures, named by its long name\r\n"
    "VIEW.EXE           40  03-03-96  The short one\r\n";

inline const std::string MakeDirsAreas =
    "E:\\UTILS Disk utilities\r\n"
    "\\games Games of the month\n";

// The DIR files made of the CD on drive E with the areas above, DIR1 to DIR5.
inline const std::vector<std::string> MakeDirsExpected = {
    "Files in E:\\\r\n"
    "\\\r\n"
    "PATH \\\r\n"
    "\r\n"
    "README.TXT          9  06-15-95\r\n",

    "Files in E:\\EMPTY\\DEEP\r\n"
    "\\EMPTY\\DEEP\r\n"
    "PATH \\EMPTY\\DEEP\r\n"
    "\r\n"
    "X.TXT               3  01-02-96\r\n",

    "Files in E:\\GAMES\r\n"
    "Games of the month\r\n"
    "PATH \\GAMES\r\n"
    "\r\n"
    "GAME1.ZIP        4000  07-01-95\r\n"
    "GAME2.ZIP        5000  07-02-95\r\n",

    "Files in E:\\UTILS\r\n"
    "Disk utilities\r\n"
    "PATH \\UTILS\r\n"
    "\r\n"
    "=== Archivers of the time ===\r\n"
    "\r\n"
    "PKZ204G.EXE    202574  12-25-94  PKZIP 2.04g, the archiver that every board\r\n"
    "                               | offered, with\r\n"
    "                               | PKUNZIP and the rest\r\n"
    "LHA.EXE           567  02-01-93  LHA 2.13\r\n"
    "                               | by Haruyasu Yoshizaki\r\n"
    "ARJ.EXE          1234  03-12-94  ARJ 2.41\r\n"
    "                               | by Robert Jung\r\n"
    "- the end of the list -\r\n"
    "ZOO.EXE            89  11-30-91\r\n",

    "Files in E:\\UTILS\\ARCHIVE\r\n"
    "\\UTILS\\ARCHIVE\r\n"
    "PATH \\UTILS\\ARCHIVE\r\n"
    "\r\n"
    "NOTES.TXT          12  12-31-99  The notes, named in quotes\r\n"
    "OLD.ARC            77  05-05-89  An old archive\r\n",
};

inline const std::string MakeDirsSummary =
    "karvex: 5 folders in DIR1 to DIR5, 10 files, 5 descriptions found, 5 missing, 2 names "
    "without a file\n";

// What the usual run over the made DIR files writes, their folder being drive D: and the CD
// drive E.
inline const std::string MakeDirsDownloadPaths =
    "E:\\\r\nE:\\EMPTY\\DEEP\\\r\nE:\\GAMES\\\r\nE:\\UTILS\\\r\nE:\\UTILS\\ARCHIVE\\\r\n";

inline std::string MakeDirsDirList() {
    return Record("D:\\DIR1", "E:\\", "\\") +
           Record("D:\\DIR2", "E:\\EMPTY\\DEEP", "\\EMPTY\\DEEP") +
           Record("D:\\DIR3", "E:\\GAMES", "Games of the month") +
           Record("D:\\DIR4", "E:\\UTILS", "Disk utilities") +
           Record("D:\\DIR5", "E:\\UTILS\\ARCHIVE", "\\UTILS\\ARCHIVE");
}

inline std::string MakeDirsSummaryFile() {
    std::string text =
        "This dir file was automatically generated by KARVEX 1.0\r\n"
        "Written in 2026 by the KARVEX project\r\n"
        "The Silver Lantern BBS  +1 555 0142  V.34bis  8-N-1  open 24 hours\r\n"
        "-------------------------------------------------------\r\n"
        "Directory #             Contents\r\n"
        "\r\n";
    const char* descriptions[] = {"\\", "\\EMPTY\\DEEP", "Games of the month", "Disk utilities",
                                  "\\UTILS\\ARCHIVE"};
    for (int n = 1; n <= 5; ++n)
        text +=
            "      " + std::to_string(n) + "           " + Field(descriptions[n - 1], 35) + "\r\n";
    return text;
}

// Checks the columns of every line of a DIR file below its header: at most 78 characters; a
// file line with its name in columns 1-12, blanks in 13, 22-23 and 32-33, the size
// right-aligned to 21, the date MM-DD-YY in 24-31; a continuation line with "|" in column 32.
// The board's reader finds no fault in it, and no line it takes for an include.
inline void ExpectDirFileColumns(const std::string& text) {
    const PcbDirReading reading = ReadPcbDirFile(text);
    for (const std::string& fault : reading.faults)
        ADD_FAILURE() << fault << "\n" << text;
    for (const PcbDirLine& line : reading.lines)
        EXPECT_NE(line.kind, PcbDirLine::Kind::Include) << line.text;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2].rfind("PATH ", 0), 0u);
    EXPECT_EQ(lines[3], "");
    const auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 78u) << line;
        const bool fileLine = line.size() >= 31 && line[12] == ' ' && line.substr(21, 2) == "  " &&
                              line[25] == '-' && line[28] == '-';
        if (fileLine) {
            EXPECT_NE(line[0], ' ') << line;
            const std::string size = line.substr(13, 8);
            EXPECT_TRUE(digits(size.substr(size.find_first_not_of(' ')))) << line;
            EXPECT_TRUE(digits(line.substr(23, 2)) && digits(line.substr(26, 2)) &&
                        digits(line.substr(29, 2)))
                << line;
            if (line.size() > 31) {
                EXPECT_EQ(line.substr(31, 2), "  ") << line;
                EXPECT_LE(line.size() - 33, 45u) << line;
            }
        } else if (line.rfind(std::string(31, ' ') + "|", 0) == 0) {
            EXPECT_EQ(line[32], ' ') << line;
            EXPECT_LE(line.size() - 33, 45u) << line;
        }
    }
}

}  // namespace karvex::testing
