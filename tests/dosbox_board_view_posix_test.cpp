// The board's own view, judged by the board's own emulator: DOSBox (0.74, the Debian package
// dosbox) runs headless on the same mounts as a `karvex --dosbox` run and opens, from inside,
// every path that DIR.LST and DLPATH.LST name. What it reads must be what the records say: the
// DIR file's second line is the record's description, its third the download path; the download
// folder exists; and DOSBox's own search for DIR*. in the DIR-file folder finds the very names
// the records hold. The short names of host entries are never written here: where a case
// types one, it is taken from DOSBox's listing of the same tree. Cases the board cannot open
// under DOSBox at all must be warned about by the run, and DOSBox must indeed fail to open them.
//
// Two DOSBox runs serve every case (one lists, one opens), each bounded in time; the test is
// skipped, with the reason, where DOSBox is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cd_images.h"
#include "dir_list_records.h"
#include "dos/board_names.h"
#include "expected_output.h"
#include "make_dirs_cd.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::IsoMakerCommand;
using testing::Lines;
using testing::MakeIsoImage;
using testing::OnPath;
using testing::ProgramResult;
using testing::Quoted;
using testing::ReadFile;
using testing::RecordsOf;
using testing::RunKarvex;
using testing::TempDir;
using testing::Trimmed;
using testing::WriteFile;
using Record = testing::ListedRecord;

// A DIR file whose second line is description and whose third names downloadDir (a DOS path
// below the drive's root, such as \GAMES); the download folder is made beside it.
void DirFile(const std::string& cdRoot, const std::string& hostPath, const std::string& description,
             const std::string& downloadDir = "\\GAMES") {
    WriteFile(cdRoot + "/" + hostPath,
              "Header line\r\n" + description + "\r\nPATH " + downloadDir + "\r\n");
    std::string host = downloadDir;
    for (char& ch : host)
        if (ch == '\\')
            ch = '/';
    std::filesystem::create_directories(cdRoot + host);
}

struct Cd {
    std::string typed;  // the DIR-file path typed; "{E:}" stands for DOSBox's own name of the
                        // entry in E:\ that is not GAMES
    std::string letter;
};

struct BoardCase {
    std::string name;  // the case's folder, and its line in the table
    std::function<bool(const std::string& dir)> make;
    std::string mounts;  // the [autoexec] lines; "@" is the case's folder
    std::vector<Cd> cds;
    bool relative = false;  // its mounts are relative to DOSBox's start folder (--dosbox-cwd)
    bool openable = true;   // the board can open every path; otherwise the run warns
};

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
    return text;
}

std::string Upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// Runs DOSBox headless in startFolder on the [autoexec] lines; gives whether it ran and ended
// within its time.
bool RunDosbox(const std::string& startFolder, const std::string& autoexec,
               const std::string& scratch) {
    // The commands go into a batch file on the results drive: DOSBox's own AUTOEXEC.BAT holds
    // only so many. The first line mounts that drive.
    const std::size_t firstEnd = autoexec.find('\n') + 1;
    std::string batch;
    for (const std::string& line : Lines(autoexec.substr(firstEnd)))
        batch += line + "\r\n";
    WriteFile(scratch + "/out/RUN.BAT", batch);
    const std::string conf = scratch + "/run.conf";
    WriteFile(conf, "[sdl]\noutput=surface\n[autoexec]\n" + autoexec.substr(0, firstEnd) +
                        "call o:\\run.bat\nexit\n");
    const std::string command =
        "cd " + Quoted(startFolder) +
        " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + Quoted(scratch) +
        " timeout -k 5 60 dosbox -conf " + Quoted(conf) + " -exit >" +
        Quoted(scratch + "/dosbox.log") + " 2>&1";
    return std::system(command.c_str()) == 0;
}

// The unmount lines for the letters of a case's mounts.
std::string Unmounts(const std::string& mounts) {
    std::string lines;
    for (const std::string& line : Lines(mounts)) {
        const std::size_t blank = line.find(' ');
        lines += "mount -u " + line.substr(blank + 1, 1) + "\n";
    }
    return lines;
}

// A case's mount lines: relative ones stand as they are, taken from DOSBox's start folder,
// the folder of the cases.
std::string MountsOf(const BoardCase& c, const std::string& dir) {
    return c.relative ? c.mounts : Replaced(c.mounts, "@", dir);
}

std::vector<BoardCase> Cases() {
    const auto folder = [](const std::function<void(const std::string&)>& fill) {
        return [fill](const std::string& dir) {
            fill(dir + "/cd");
            return true;
        };
    };
    const auto image = [](const std::function<void(const std::string&)>& fill,
                          const std::string& options) {
        return [fill, options](const std::string& dir) {
            fill(dir + "/tree");
            return MakeIsoImage(dir + "/tree", dir + "/cd.iso", options);
        };
    };
    const auto pcboard = [](const std::string& cd) {
        DirFile(cd, "PCBOARD/DIR1", "Arcade games", "\\GAMES\\ARCADE");
        DirFile(cd, "PCBOARD/DIR2", "Disk utilities", "\\UTILS");
    };
    const std::string mountE = "mount e @/cd\n";
    return {
        {"upper83", folder(pcboard), mountE, {{"E:\\PCBOARD", "E"}}},
        {"lower83",
         folder([](const std::string& cd) {
             DirFile(cd, "pcboard/dir1", "Lower case games", "\\GAMES");
             DirFile(cd, "pcboard/dir2", "Lower case tools", "\\UTILS");
         }),
         mountE,
         {{"e:\\pcboard", "e"}}},
        {"long",
         folder([](const std::string& cd) { DirFile(cd, "PCBoardFiles/DIR1", "Long"); }),
         mountE,
         {{"E:\\PCBoardFiles", "E"}}},
        {"longshort",
         folder([](const std::string& cd) { DirFile(cd, "PCBoardFiles/DIR1", "Long"); }),
         mountE,
         {{"E:\\{E:}", "E"}}},
        {"blank",
         folder([](const std::string& cd) { DirFile(cd, "my cd/DIR1", "Blank"); }),
         mountE,
         {{"E:\\my cd", "E"}}},
        {"dotted",
         folder([](const std::string& cd) {
             DirFile(cd, "cd.v1.0/DIR1", "Version one");
             DirFile(cd, "pcboard.files/DIR1", "Dotted");
             DirFile(cd, "PCBoardFiles/DIR1", "Numbered with the dotted one");
         }),
         mountE,
         {{"E:\\cd.v1.0", "E"}, {"E:\\pcboard.files", "E"}, {"E:\\PCBoardFiles\\", "E"}}},
        {"longdir",
         folder([](const std::string& cd) {
             DirFile(cd, "PCBOARD/DIR1", "Short");
             DirFile(cd, "PCBOARD/DIRECTORY1", "Long DIR file");
             DirFile(cd, "PCBOARD/dir_games_2", "Long DIR file with underscore");
         }),
         mountE,
         {{"E:\\PCBOARD", "E"}}},
        {"casedup",
         folder([](const std::string& cd) {
             DirFile(cd, "PCBOARD/DIR1", "Upper folder upper file");
             DirFile(cd, "PCBOARD/dir1", "Upper folder lower file");
             DirFile(cd, "pcboard/DIR1", "Lower folder");
             DirFile(cd, "PcBoard/DIR2", "Mixed folder");
         }),
         mountE,
         {{"E:\\PCBOARD", "E"}, {"E:\\pcboard", "E"}, {"E:\\PcBoard", "E"}}},
        {"iso1", image(pcboard, ""), "imgmount e @/cd.iso -t iso\n", {{"E:\\PCBOARD", "E"}}},
        {"isojr", image(pcboard, "-J -R"), "imgmount e @/cd.iso -t iso\n", {{"E:\\PCBOARD", "E"}}},
        {"iso2",
         image(
             [](const std::string& cd) {
                 DirFile(cd, "PCBOARDFILES/DIR1", "Level two");
                 DirFile(cd, "PCBOARDFILES/DIRECTORY1", "Level two, long DIR file");
             },
             "-iso-level 2 -J -R"),
         "imgmount e @/cd.iso -t iso\n",
         {{"E:\\PCBOARDFILES", "E"}},
         false,
         false},
        {"twocds",
         [](const std::string& dir) {
             DirFile(dir + "/cd1", "PCBOARD/DIR1", "First CD");
             DirFile(dir + "/cd2", "PCBoardFiles/DIR1", "Second CD");
             return true;
         },
         "mount e @/cd1\nmount f @/cd2\n",
         {{"E:\\PCBOARD", "E"}, {"F:\\PCBoardFiles", "F"}}},
        {"twoisos",
         [](const std::string& dir) {
             DirFile(dir + "/t1", "PCBOARD/DIR1", "First image");
             DirFile(dir + "/t2", "PCBOARD/DIR1", "Second image");
             return MakeIsoImage(dir + "/t1", dir + "/cd1.iso") &&
                    MakeIsoImage(dir + "/t2", dir + "/cd2.iso");
         },
         "imgmount e @/cd1.iso -t iso\nimgmount f @/cd2.iso -t iso\n",
         {{"E:\\PCBOARD", "E"}, {"F:\\PCBOARD", "F"}}},
        {"relative",
         folder([](const std::string& cd) { DirFile(cd, "Board Files/DIR1", "Rel"); }),
         "mount e relative/cd\n",
         {{"E:\\Board Files", "E"}},
         true},
        {"quoted",
         [](const std::string& dir) {
             DirFile(dir + "/disc two", "PCBOARD/DIR1", "Quoted mount");
             return true;
         },
         "mount e \"@/disc two\" -t cdrom\n",
         {{"E:\\PCBOARD", "E"}}},
        {"beyond",
         folder([](const std::string& cd) { DirFile(cd, "caf\xc3\xa9/DIR1", "Accent"); }),
         mountE,
         {{"E:\\caf\xc3\xa9", "E"}},
         false,
         false},
        // DIR files made by --make-dirs, in a folder of their own, for a CD that has none: its
        // folders named as the board names them, short names of long host names among them.
        {"madedirs",
         [](const std::string& dir) {
             testing::MakeDirsCd(dir + "/cd");
             testing::MakeLongNamesCd(dir + "/cd");
             std::filesystem::create_directories(dir + "/dirs");
             return RunKarvex("", dir, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"})
                        .exitCode == 0;
         },
         "mount d @/dirs\nmount e @/cd\n",
         {{"D:\\", "E"}}},
    };
}

TEST(DosboxBoardView, EveryPathTheListsNameOpensInDosboxAsRecorded) {
    if (!OnPath("dosbox"))
        GTEST_SKIP() << "DOSBox is not installed (Debian package dosbox): the board's own view "
                        "cannot be checked here";
    if (!OnPath("timeout"))
        GTEST_SKIP() << "timeout (coreutils) is not installed: DOSBox cannot be run bounded";
    SKIP_WITHOUT_CD_IMAGES();
    TempDir scratch;
    const std::string root = scratch.path + "/cases";
    const std::vector<BoardCase> cases = Cases();
    std::string listing = "mount o \"" + scratch.path + "/out\"\n";
    std::filesystem::create_directories(scratch.path + "/out");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoardCase& c = cases[i];
        const std::string dir = root + "/" + c.name;
        ASSERT_TRUE(c.make(dir)) << c.name << ": the image cannot be made";
        const std::string mounts = MountsOf(c, dir);
        listing += mounts + "dir /b E:\\ > o:\\L" + std::to_string(i) + ".TXT\n" + Unmounts(mounts);
    }
    ASSERT_TRUE(RunDosbox(root, listing, scratch.path)) << ReadFile(scratch.path + "/dosbox.log");

    std::string opening = "mount o \"" + scratch.path + "/out\"\n";
    std::vector<std::vector<Record>> recordsOfCase(cases.size());
    std::vector<ProgramResult> runs(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoardCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = root + "/" + c.name;
        const std::string mounts = MountsOf(c, dir);
        WriteFile(dir + "/dosbox.conf", "[autoexec]\n" + mounts);
        std::string named;
        for (const std::string& entry :
             Lines(ReadFile(scratch.path + "/out/L" + std::to_string(i) + ".TXT"))) {
            if (entry != "GAMES")
                named = entry;
        }
        std::vector<std::pair<std::string, std::string>> answers;
        for (const Cd& cd : c.cds)
            answers.push_back({Replaced(cd.typed, "{E:}", named), cd.letter});
        std::vector<std::string> args = {"--dosbox", dir + "/dosbox.conf"};
        if (c.relative)
            args.insert(args.end(), {"--dosbox-cwd", root});
        std::filesystem::create_directories(dir + "/board");
        runs[i] = RunKarvex(Answers(answers), dir + "/board", args);
        ASSERT_EQ(runs[i].exitCode, 0) << runs[i].out << runs[i].err;
        recordsOfCase[i] = RecordsOf(ReadFile(dir + "/board/DIR.LST"));
        const std::vector<std::string> downloads = Lines(ReadFile(dir + "/board/DLPATH.LST"));
        ASSERT_EQ(downloads.size(), recordsOfCase[i].size());
        ASSERT_FALSE(recordsOfCase[i].empty());

        const std::string out = "o:\\V" + std::to_string(i) + ".TXT";
        opening += mounts + "echo @@ > " + out + "\n";
        std::vector<std::string> folders;
        for (std::size_t r = 0; r < recordsOfCase[i].size(); ++r) {
            const Record& record = recordsOfCase[i][r];
            opening += "echo @@R >> " + out + "\ntype " + record.dirFile + " >> " + out +
                       "\necho @@D >> " + out + "\nif exist " + downloads[r] + "NUL echo DLOK >> " +
                       out + "\n";
            const std::string folder = record.dirFile.substr(0, record.dirFile.rfind('\\') + 1);
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
        for (const std::string& folder : folders)
            opening += "echo @@S " + folder + " >> " + out + "\ndir /b " + folder + "DIR*. >> " +
                       out + "\n";
        opening += Unmounts(mounts);
    }
    ASSERT_TRUE(RunDosbox(root, opening, scratch.path)) << ReadFile(scratch.path + "/dosbox.log");

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BoardCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::vector<std::string> seen =
            Lines(ReadFile(scratch.path + "/out/V" + std::to_string(i) + ".TXT"));
        // The output taken apart: for each record the lines DOSBox read and whether the
        // download folder is there; for each DIR-file folder the names DOSBox's search finds.
        std::vector<std::vector<std::string>> read;
        std::vector<bool> downloadThere;
        std::map<std::string, std::vector<std::string>> found;
        std::vector<std::string>* into = nullptr;
        for (const std::string& line : seen) {
            if (line == "@@R") {
                read.emplace_back();
                into = &read.back();
            } else if (line == "@@D") {
                downloadThere.push_back(false);
                into = nullptr;
            } else if (line == "DLOK" && into == nullptr && !downloadThere.empty()) {
                downloadThere.back() = true;
            } else if (line.rfind("@@S ", 0) == 0) {
                into = &found[Upper(line.substr(4))];
            } else if (into != nullptr) {
                into->push_back(line);
            }
        }
        const std::vector<Record>& records = recordsOfCase[i];
        ASSERT_EQ(read.size(), records.size());
        std::size_t opened = 0;
        std::map<std::string, std::vector<std::string>> recorded;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const Record& record = records[r];
            const std::size_t slash = record.dirFile.rfind('\\');
            recorded[Upper(record.dirFile.substr(0, slash + 1))].push_back(
                record.dirFile.substr(slash + 1));
            // Line 1 is the DIR file's header: the cases' own, or the one --make-dirs writes.
            const bool opens = read[r].size() >= 3 && (read[r][0] == "Header line" ||
                                                       read[r][0].starts_with("Files in E:\\"));
            opened += opens ? 1 : 0;
            if (!c.openable)
                continue;
            ASSERT_TRUE(opens) << record.dirFile << ": DOSBox says "
                               << (read[r].empty() ? "" : read[r][0]);
            EXPECT_EQ(Trimmed(read[r][1].substr(0, 35)), record.description) << record.dirFile;
            const std::string line3 = read[r][2];
            const std::string drive = record.downloadPath.substr(0, 2);
            EXPECT_EQ(Upper(drive + line3.substr(line3.find(' ') + 1)), record.downloadPath)
                << record.dirFile;
            EXPECT_TRUE(downloadThere[r]) << record.downloadPath;
        }
        if (c.openable) {
            EXPECT_EQ(runs[i].err.find("warning"), std::string::npos) << runs[i].err;
            for (auto& [folder, names] : recorded) {
                std::vector<std::string> dosbox = found[folder];
                // Several CDs may name one folder: each name once.
                std::sort(names.begin(), names.end());
                names.erase(std::unique(names.begin(), names.end()), names.end());
                std::sort(dosbox.begin(), dosbox.end());
                EXPECT_EQ(names, dosbox) << "DIR files of " << folder;
            }
        } else {
            // Nothing of it opens on the board, and the run says so.
            EXPECT_EQ(opened, 0u);
            EXPECT_NE(runs[i].err.find("karvex: warning: CD 1, path "), std::string::npos)
                << runs[i].err;
        }
    }
}

// Folders of names that are not 8.3, each listed by DOSBox and named by BoardNameOf in the
// order the host lists it: the two must give the same names. Which entry has which name is
// the business of the test above, which opens them.
TEST(DosboxBoardView, ShortNamesAreTheNamesDosboxShows) {
    if (!OnPath("dosbox") || !OnPath("timeout"))
        GTEST_SKIP() << "DOSBox (Debian package dosbox) or timeout is not installed: the board's "
                        "names cannot be checked here";
    std::vector<std::vector<std::string>> folders = {
        {"PCBoardFiles", "my cd", "cd.v1.0", "pcboard.files", "DIR1", "dir1", "abc", "ABC.TXT.X",
         "DIRECTORY1", "dir_games_2", "a b.txt", "lower.txt", "verylongname.txt", "a+b.txt"},
        {"a[b]",         "a;b",          "a=b",    "a'b",        ".hidden",       "file.text",
         "MiXeD.TxT",    "a..b",         " lead",  "trail ",     "ABCDEFGH.TXT",  "abcdefghi",
         "AB CD.TXT",    "x.y z",        "a~1",    "NAME~1.TXT", "long name.txt", ".ab",
         "..ab",         ".abcd",        ".a.b.c", "a..bc",      "a..bcd",        "a.b.c",
         "abcdefgh.a.b", "abcdefghi..b", "a.b.cd", "ab...c"},
        {"PcBoard", "pcboard", "PCBOARD", "Pcboard.Txt", "PCBOARD.TXT", "pcboard.txt"},
        {"x y.doc", "x y.txt", "xy z"},
        {"aabb cc", "aa bb", "aab cc"},
        {"abcdefghij", "abcdefghij.t", "abcdef gh.txt"},
        // Empty stems, and the numbers after them; names ending in a dot; names DOSBox lists
        // as they are but its path parser refuses.
        {".ABC", ".abc", "x.y.z.w", ".Abc", "x.y.z.v"},
        {"trail.", "DIR1.", "DIR7.", "DIR+8", "dir1", "a.b.", "longer name."},
        {"a=b", "x;y", "a,b", "[1]", "q\"r", "dir=1", "DIR,2"},
    };
    std::vector<std::string> numbered;
    for (char ch = 'a'; ch <= 'l'; ++ch)
        numbered.push_back(std::string("longname_") + ch);
    folders.push_back(numbered);
    // Numbers of three digits, whose names' stems shrink (LONGNA~9, LONGN~10, LONG~100), and
    // names of a short stem of their own among them.
    std::vector<std::string> many;
    for (int i = 0; i < 130; ++i)
        many.push_back("longname " + std::to_string(i) + (i % 3 == 0 ? ".txt" : ""));
    for (int i = 0; i < 12; ++i)
        many.push_back("lo " + std::to_string(i));
    folders.push_back(many);
    // Short bases of every length against longer ones.
    const std::string letters = "qwertyuio";
    for (std::size_t shorter = 1; shorter <= 5; ++shorter) {
        for (std::size_t longer = shorter + 1; longer <= 7; ++longer)
            folders.push_back({letters.substr(0, shorter) + " .a",
                               letters.substr(0, longer) + " .b",
                               letters.substr(0, shorter) + " x.c"});
    }
    TempDir scratch;
    std::string autoexec =
        "mount o \"" + scratch.path + "/out\"\nmount e \"" + scratch.path + "/names\"\n";
    std::filesystem::create_directories(scratch.path + "/out");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string dir = scratch.path + "/names/f" + std::to_string(i);
        for (const std::string& name : folders[i])
            WriteFile(dir + "/" + name, name);
        autoexec += "dir /b E:\\F" + std::to_string(i) + " > o:\\N" + std::to_string(i) + ".TXT\n";
    }
    ASSERT_TRUE(RunDosbox(scratch.path, autoexec, scratch.path))
        << ReadFile(scratch.path + "/dosbox.log");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string dir = scratch.path + "/names/f" + std::to_string(i);
        BoardNaming naming;
        std::vector<std::string> ours;
        std::string order;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string host = entry.path().filename().string();
            order += "[" + host + "]";
            if (const std::optional<std::string> name = BoardNameOf(naming, host))
                ours.push_back(*name);
        }
        std::vector<std::string> shown =
            Lines(ReadFile(scratch.path + "/out/N" + std::to_string(i) + ".TXT"));
        std::sort(ours.begin(), ours.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(ours, shown) << "host order " << order;
    }
}

}  // namespace
}  // namespace karvex
