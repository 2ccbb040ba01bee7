// The made DIR files judged by the board's own emulator: DOSBox (Debian dosbox) runs headless on
// the mounts of the configuration that --make-dirs and the usual run were given, and opens from
// inside what DIR.LST names: each DIR file must read as made, each download folder must exist,
// and every file that a DIR file lists must exist in it under the name the line gives. Once
// with the CD as a folder, once as an image; skipped, with the reason, without DOSBox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cd_images.h"
#include "expected_output.h"
#include "make_dirs_cd.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The names of a DIR file's file lines: the first column of each line below the header that
// neither begins with a blank nor is a text line of the description file (it has a date).
std::vector<std::string> ListedNames(const std::string& dirFile) {
    std::vector<std::string> names;
    const std::vector<std::string> lines = LinesOf(dirFile);
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() >= 31 && line[0] != ' ' && line[25] == '-' && line[28] == '-')
            names.push_back(Trimmed(line.substr(0, 12)));
    }
    return names;
}

// Runs DOSBox headless on the configuration's mounts, drive O: the folder out, with the
// commands behind them; bounded in time.
bool RunDosbox(const TempDir& dir, const std::string& mounts, const std::string& commands,
               const std::string& out) {
    std::filesystem::create_directories(out);
    const std::string conf = dir.File("dosbox-run.conf", "[autoexec]\r\nmount o " + out + "\r\n" +
                                                             mounts + commands + "exit\r\n");
    const std::string home = dir.Dir("dosbox-home");
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + testing::Quoted(home) +
        " timeout 30 dosbox -conf " + testing::Quoted(conf) + " -exit >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(MakeDirsDosbox, TheBoardOpensTheMadeDirFilesAndEveryFileTheyName) {
    if (!testing::OnPath("dosbox"))
        GTEST_SKIP() << "DOSBox (Debian package dosbox) is not installed";
    enum class Cd { Folder, Image, LongNames };
    for (const Cd kind : {Cd::Folder, Cd::Image, Cd::LongNames}) {
        const bool image = kind == Cd::Image;
        if (image && testing::IsoMakerCommand().empty()) {
            ADD_FAILURE() << "neither genisoimage nor xorriso is installed for the image case";
            continue;
        }
        TempDir dir;
        if (kind == Cd::LongNames)
            testing::MakeLongNamesCd(dir / "cd");
        else
            testing::MakeDirsCd(dir / "cd");
        dir.File("areas.txt", testing::MakeDirsAreas);
        dir.Dir("dirs");
        dir.Dir("board");
        std::string mounts = "mount d " + (dir / "dirs") + "\r\n";
        if (image) {
            ASSERT_TRUE(testing::MakeIsoImage(dir / "cd", dir / "cd1.iso"));
            mounts += "imgmount e " + (dir / "cd1.iso") + " -t iso\r\n";
        } else {
            mounts += "mount e " + (dir / "cd") + "\r\n";
        }
        const std::string conf = dir.File("dosbox.conf", "[autoexec]\r\n" + mounts);
        const std::string what = image ? "image" : kind == Cd::Folder ? "folder" : "long names";

        const ProgramResult made =
            RunKarvex("", dir.path,
                      {"--dosbox", conf, "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"});
        ASSERT_EQ(made.exitCode, 0) << what << made.out << made.err;
        const ProgramResult usual =
            RunKarvex(Answers({{"D:\\", "E"}}), dir / "board", {"--dosbox", conf});
        ASSERT_EQ(usual.exitCode, 0) << what << usual.out << usual.err;
        const std::string dirList = ReadFile(dir / "board/DIR.LST");
        if (kind == Cd::LongNames)
            ASSERT_EQ(ReadFile(dir / "dirs/DIR1"), testing::MakeDirsLongNamesExpected);
        else
            ASSERT_EQ(dirList, testing::MakeDirsDirList()) << what;

        // Per record: the DIR file typed out, its download folder, the files it lists.
        std::string commands;
        std::vector<std::string> dirFiles, listed;
        for (std::size_t k = 0; k * 96 < dirList.size(); ++k) {
            const std::string dirFile = Trimmed(dirList.substr(k * 96, 30));
            std::string download = Trimmed(dirList.substr(k * 96 + 30, 30));
            if (download.back() != '\\')
                download += '\\';
            const std::string n = std::to_string(k + 1);
            dirFiles.push_back(ReadFile(dir / ("dirs/" + dirFile.substr(3))));
            commands += "type " + dirFile + " > o:\\t" + n + ".txt\r\n";
            commands += "if exist " + download + "NUL echo yes > o:\\p" + n + ".txt\r\n";
            std::string names;
            for (const std::string& name : ListedNames(dirFiles.back())) {
                commands +=
                    "if exist " + download + name + " echo " + name + " >> o:\\f" + n + ".txt\r\n";
                names += name + "\r\n";
            }
            listed.push_back(names);
        }
        const std::string out = dir / "out";
        ASSERT_TRUE(RunDosbox(dir, mounts, commands, out)) << what;
        for (std::size_t k = 0; k < dirFiles.size(); ++k) {
            const std::string n = std::to_string(k + 1);
            EXPECT_EQ(ReadFile(out + "/T" + n + ".TXT"), dirFiles[k]) << what << " DIR" << n;
            EXPECT_EQ(ReadFile(out + "/P" + n + ".TXT"), "yes\r\n") << what << " DIR" << n;
            EXPECT_EQ(ReadFile(out + "/F" + n + ".TXT"), listed[k]) << what << " DIR" << n;
            EXPECT_FALSE(listed[k].empty()) << what << " DIR" << n;
        }
    }
}

}  // namespace
}  // namespace karvex
