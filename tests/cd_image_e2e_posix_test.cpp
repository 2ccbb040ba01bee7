// Runs of the real program on CD images made at test time: the same CD gives the same lists as
// an image and as a folder, images come from the command line or a DOSBox configuration, and
// images that fail end the run as a failing drive does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cd_images.h"
#include "dosview/cd_image.h"
#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::EndsWith;
using testing::FileExists;
using testing::MakeIsoImage;
using testing::ProgramResult;
using testing::ReadFile;
using testing::Report;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

const std::string SampleSet = std::string(KARVEX_SOURCE_DIR) + "/examples/cdset";
const std::string SampleAnswers = "y\r2\rE:\\\rE\rF:\\\rF\r";

// What a run leaves: its standard output, exit code and the three list files.
struct RunOutcome {
    ProgramResult result;
    std::string dlpath;
    std::string dirList;
    std::string summary;
};

RunOutcome RunBoard(const std::string& board, const std::string& answers,
                    const std::vector<std::string>& args) {
    std::filesystem::create_directories(board);
    RunOutcome outcome;
    outcome.result = RunKarvex(answers, board, args);
    outcome.dlpath = ReadFile(board + "/DLPATH.LST");
    outcome.dirList = ReadFile(board + "/DIR.LST");
    outcome.summary = ReadFile(board + "/DIR");
    return outcome;
}

void ExpectSameRun(const RunOutcome& image, const RunOutcome& folder) {
    EXPECT_EQ(folder.result.exitCode, 0) << folder.result.err;
    EXPECT_EQ(image.result.exitCode, 0) << image.result.err;
    EXPECT_FALSE(folder.dirList.empty());
    EXPECT_EQ(image.dlpath, folder.dlpath);
    EXPECT_EQ(image.dirList, folder.dirList);
    EXPECT_EQ(image.summary, folder.summary);
    EXPECT_EQ(image.result.out, folder.result.out);
    EXPECT_EQ(image.result.err, folder.result.err);
}

TEST(CdImagesEndToEnd, TheSampleSetAsImagesGivesTheListsOfTheFolders) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd1", dir / "cd1.iso"));
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd2", dir / "cd2.iso", "-R -J"));
    const RunOutcome folders =
        RunBoard(dir / "board1", SampleAnswers,
                 {"--drive", "E=" + SampleSet + "/cd1", "--drive", "F=" + SampleSet + "/cd2"});
    const RunOutcome images =
        RunBoard(dir / "board2", SampleAnswers,
                 {"--drive", "E=" + (dir / "cd1.iso"), "--drive=F:=" + (dir / "cd2.iso")});
    ExpectSameRun(images, folders);
    EXPECT_NE(images.dirList.find("E:\\DIR1 "), std::string::npos);
    EXPECT_NE(images.dirList.find("F:\\DIR3 "), std::string::npos);  // dir3 on the CD folder
}

TEST(CdImagesEndToEnd, SubfoldersAndNamesCutByTheDosNameRule) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    const std::string cd = dir / "cd";
    WriteFile(cd + "/pcboardfiles/utilities/DIR1", "h\r\nUtilities one\r\nPATH \\UTILS\\ONE\r\n");
    WriteFile(cd + "/pcboardfiles/utilities/dir2", "h\r\nUtilities two\r\nPATH \\UTILS\\TWO\r\n");
    WriteFile(cd + "/pcboardfiles/utilities/dir10", "h\r\nTen\r\nPATH \\UTILS\\TEN\r\n");
    // A long name that begins with DIR: in the folder the board sees it as DIRECT~1, a DIR
    // file; in the image it is DIRECTOR.Y, with an extension, and no DIR file.
    WriteFile(cd + "/pcboardfiles/utilities/directory",
              "h\r\nLong named\r\nPATH \\UTILS\\LONG\r\n");
    WriteFile(cd + "/pcboardfiles/utilities/DIR1.TXT", "no DIR file");
    WriteFile(cd + "/pcboardfiles/games/DIR1", "h\r\nGames\r\nPATH \\GAMES\r\n");
    ASSERT_TRUE(MakeIsoImage(cd, dir / "cd.iso", "-iso-level 2 -R -J"));
    // In the image, typed by the long names and by their DOS names: the image's names stand,
    // and since the board opens neither form under DOSBox, the run says so.
    const std::string answers =
        "y\r3\rE:\\PCBOARDFILES\\UTILITIES\rE\rE:\\PCBOARDF.ILE\\UTILITIE.S\rE\r"
        "e:\\pcboardfiles\\games\\\re\r";
    const RunOutcome image =
        RunBoard(dir / "board2", answers, {"--drive", "E=" + (dir / "cd.iso")});
    EXPECT_EQ(image.result.exitCode, 0) << image.result.out;
    EXPECT_NE(image.dirList.find("E:\\PCBOARDF.ILE\\UTILITIE.S\\DIR"), std::string::npos);
    EXPECT_EQ(image.dirList.size(), 7u * 96);
    for (const std::string path : {"E:\\PCBOARDFILES\\UTILITIES\\",
                                   "E:\\PCBOARDF.ILE\\UTILITIE.S\\", "e:\\pcboardfiles\\games\\"})
        EXPECT_NE(image.result.err.find(", path " + path + ": "), std::string::npos) << path;
    EXPECT_NE(image.result.err.find("opens in no form under DOSBox"), std::string::npos);
    // In the folder, typed by the host's names: the records name the folders as the board
    // sees them, and nothing is warned of.
    const RunOutcome folder = RunBoard(
        dir / "board1", "y\r2\rE:\\PCBOARDFILES\\UTILITIES\rE\re:\\pcboardfiles\\games\\\re\r",
        {"--drive", "E=" + cd});
    EXPECT_EQ(folder.result.exitCode, 0) << folder.result.out;
    EXPECT_EQ(folder.result.err, "");
    EXPECT_EQ(folder.dirList.size(), 5u * 96);
    EXPECT_EQ(folder.dirList.find("PCBOARDFILES"), std::string::npos);
    EXPECT_EQ(folder.dlpath,
              "E:\\UTILS\\ONE\\\r\nE:\\UTILS\\TEN\\\r\nE:\\UTILS\\TWO\\\r\n"
              "E:\\UTILS\\LONG\\\r\nE:\\GAMES\\\r\n");
}

TEST(CdImagesEndToEnd, ASetOfOneImageAndOneFolder) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd1", dir / "cd1.iso"));
    const RunOutcome folders =
        RunBoard(dir / "board1", SampleAnswers,
                 {"--drive", "E=" + SampleSet + "/cd1", "--drive", "F=" + SampleSet + "/cd2"});
    const RunOutcome mixed =
        RunBoard(dir / "board2", SampleAnswers,
                 {"--drive", "E=" + (dir / "cd1.iso"), "--drive", "F=" + SampleSet + "/cd2"});
    ExpectSameRun(mixed, folders);
}

TEST(CdImagesEndToEnd, ImageMountsOfADosboxConfiguration) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd1", dir / "conf/cds/cd1.iso"));
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd2", dir / "conf/cds/disc two.iso"));
    WriteFile(dir / "conf/dosbox.conf",
              "[sdl]\nfullscreen=false\n\n[autoexec]\n# the CD set\n"
              "imgmount e cds/cd1.iso -t iso -fs iso\r\n"
              "@IMGMOUNT F: \"cds/disc two.iso\" -t cdrom -size 2048,1,65535,1\n"
              "mount c .\n");
    const RunOutcome folders =
        RunBoard(dir / "board1", SampleAnswers,
                 {"--drive", "E=" + SampleSet + "/cd1", "--drive", "F=" + SampleSet + "/cd2"});
    const RunOutcome config =
        RunBoard(dir / "conf/board", SampleAnswers,
                 {"--dosbox", dir / "conf/dosbox.conf", "--dosbox-cwd", dir / "conf"});
    ExpectSameRun(config, folders);
}

// A board whose C: is a hard-disk image and whose CD drive holds a set of images that DOSBox
// swaps: the disk image maps no drive and is no error; the set's first image is the drive, as
// DOSBox mounts it, with a note on standard error.
TEST(CdImagesEndToEnd, DiskImagesAndSetsOfImagesAsDosboxMountsThem) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd1", dir / "conf/cd1.iso"));
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd2", dir / "conf/cd2.iso"));
    ASSERT_TRUE(MakeIsoImage(SampleSet + "/cd2", dir / "conf/cd2b.iso"));
    WriteFile(dir / "conf/hdd.img", std::string(512 * 16, '\0'));
    const std::string conf = dir / "conf/dosbox.conf";
    WriteFile(conf,
              "[autoexec]\n"
              "imgmount c hdd.img -t hdd\n"
              "imgmount a floppy.img -t floppy\n"
              "imgmount e cd1.iso -t iso\n"
              "imgmount f cd2.iso cd2b.iso cd1.iso -t iso\n");
    const RunOutcome folders =
        RunBoard(dir / "board1", SampleAnswers,
                 {"--drive", "E=" + SampleSet + "/cd1", "--drive", "F=" + SampleSet + "/cd2"});
    const RunOutcome config = RunBoard(dir / "conf/board", SampleAnswers,
                                       {"--dosbox", conf, "--dosbox-cwd", dir / "conf"});
    EXPECT_EQ(config.result.exitCode, 0) << config.result.err;
    EXPECT_EQ(config.dirList, folders.dirList);
    EXPECT_EQ(config.dlpath, folders.dlpath);
    EXPECT_EQ(config.result.err,
              "karvex: note: " + conf +
                  ":5: drive F: is a set of 3 CD images, which DOSBox swaps; the lists are read "
                  "from the first, 'cd2.iso', which DOSBox mounts first\n" +
                  folders.result.err);
    // A --drive of the letter takes the set's place, and nothing is noted.
    const RunOutcome replaced = RunBoard(
        dir / "board2", SampleAnswers,
        {"--dosbox", conf, "--dosbox-cwd", dir / "conf", "--drive", "F=" + SampleSet + "/cd2"});
    EXPECT_EQ(replaced.result.exitCode, 0) << replaced.result.err;
    EXPECT_EQ(replaced.result.err, folders.result.err);
    EXPECT_EQ(replaced.dirList, folders.dirList);
}

// A usage error: its message line, the hint, exit code 2, and the board's files untouched.
void ExpectRefused(const std::string& board, const std::vector<std::string>& args,
                   const std::string& message) {
    WriteFile(board + "/DIR.LST", "old records");
    WriteFile(board + "/DLPATH.LST", "old paths");
    WriteFile(board + "/DIR", "old summary");
    const ProgramResult result = RunKarvex("n\rE:\\\rE\r", board, args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "karvex: " + message + "\nTry 'karvex --help' for more information.\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(board + "/DIR.LST"), "old records");
    EXPECT_EQ(ReadFile(board + "/DLPATH.LST"), "old paths");
    EXPECT_EQ(ReadFile(board + "/DIR"), "old summary");
}

TEST(CdImagesEndToEnd, FilesThatAreNoImageAreRefusedAtTheStart) {
    TempDir dir;
    WriteFile(dir / "notes.txt", "These are notes, not a CD.\n");
    ExpectRefused(dir / "board", {"--drive", "E=" + (dir / "notes.txt")},
                  "option '--drive': 'E=" + (dir / "notes.txt") + "': '" + (dir / "notes.txt") +
                      "' is neither a folder nor an ISO 9660 image");
    WriteFile(dir / "conf/dosbox.conf", "[autoexec]\nimgmount e notes.txt -t iso\n");
    WriteFile(dir / "conf/notes.txt", "notes");
    ExpectRefused(dir / "board",
                  {"--dosbox", dir / "conf/dosbox.conf", "--dosbox-cwd", dir / "conf"},
                  "option '--dosbox': " + (dir / "conf/dosbox.conf") + ":2: 'notes.txt' (" +
                      (dir / "conf/notes.txt") + ") is not an ISO 9660 image");
}

TEST(CdImagesEndToEnd, ImageMountsThatCannotBeReadNameTheirLine) {
    TempDir dir;
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"imgmount e disc.cue -t iso",
         "'disc.cue' is a CUE/BIN image: only ISO 9660 image files (.iso) can be read"},
        {"imgmount e DISC.BIN",
         "'DISC.BIN' is a CUE/BIN image: only ISO 9660 image files (.iso) can be read"},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "dosbox.conf", "[autoexec]\nmount d .\n" + c.line + "\n");
        ExpectRefused(dir / "board", {"--dosbox", dir / "dosbox.conf", "--dosbox-cwd", dir.path},
                      "option '--dosbox': " + (dir / "dosbox.conf") + ":3: " + c.error);
    }
}

// A CD of DIR01 to DIR30 in its PCBOARD folder, as a folder and as an image.
struct ThirtyDirFiles {
    TempDir dir;
    std::string cd = dir / "cd";
    std::string image = dir / "cd.iso";
    ThirtyDirFiles() {
        for (int i = 1; i <= 30; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "DIR%02d", i);
            WriteFile(cd + "/PCBOARD/" + name, "Header\r\nDescription " + std::to_string(i) +
                                                   "\r\nPATH \\P" + std::to_string(i) + "\r\n" +
                                                   std::string(3000, 'x'));
        }
        EXPECT_TRUE(MakeIsoImage(cd, image));
    }
    // The first block of a DIR file's data in the image.
    std::uint64_t BlockOf(const std::string& name) const {
        CdImageHandle opened;
        std::string reason;
        EXPECT_EQ(OpenCdImage(image, opened, reason), CdOpenResult::Opened);
        std::shared_ptr<const CdDirectory> listed;
        EXPECT_EQ(ListCdDirectory(*opened, "PCBOARD", listed), CdStatus::Ok);
        for (const CdEntry& entry : listed->entries) {
            if (CdEntryName(*listed, entry) == name)
                return entry.block;
        }
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
};

const std::string OneCdOnE = "n\rE:\\PCBOARD\rE\r";

// Runs the program in workDir with answers on a pipe that are written only once it has asked
// its first question, after action has run. Gives its standard output and exit code.
ProgramResult RunAfterStart(const std::string& answers, const std::string& workDir,
                            const std::vector<std::string>& args,
                            const std::function<void()>& action) {
    ProgramResult result;
    int inPipe[2], outPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]})
            close(fd);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        std::vector<std::string> copies = args;
        std::string program = KARVEX_BINARY;
        std::vector<char*> argv = {program.data()};
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[1]);
    char buffer[4096];
    bool answered = false;
    for (;;) {
        if (!answered && result.out.find("Is this a multi-CD set") != std::string::npos) {
            action();
            const ssize_t written = write(inPipe[1], answers.data(), answers.size());
            EXPECT_EQ(written, static_cast<ssize_t>(answers.size()));
            close(inPipe[1]);
            answered = true;
        }
        const ssize_t n = read(outPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    if (!answered)
        close(inPipe[1]);
    close(outPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    EXPECT_TRUE(answered) << result.out;
    return result;
}

TEST(CdImagesEndToEnd, ATruncatedImageFailsAsTheDriveAndKeepsWhatWasWritten) {
    SKIP_WITHOUT_CD_IMAGES();
    ThirtyDirFiles set;
    const RunOutcome whole = RunBoard(set.dir / "board1", OneCdOnE, {"--drive", "E=" + set.cd});
    ASSERT_EQ(whole.result.exitCode, 0);
    // The image ends inside the data of DIR21: the DIR files before it are read.
    ASSERT_EQ(truncate(set.image.c_str(), set.BlockOf("DIR21") * 2048 + 10), 0);
    const RunOutcome cut = RunBoard(set.dir / "board2", OneCdOnE, {"--drive", "E=" + set.image});
    EXPECT_EQ(cut.result.exitCode, 2);
    EXPECT_TRUE(EndsWith(cut.result.out, "DIR21\r\n" + Report("Device I/O error", "0003:0006")))
        << cut.result.out.substr(cut.result.out.size() > 400 ? cut.result.out.size() - 400 : 0);
    EXPECT_EQ(cut.dirList, whole.dirList.substr(0, 20 * 96));
    EXPECT_FALSE(FileExists(set.dir / "board2/DIR"));
}

TEST(CdImagesEndToEnd, AnImageDeletedOrReplacedDuringTheRunChangesNothing) {
    SKIP_WITHOUT_CD_IMAGES();
    ThirtyDirFiles set;
    TempDir other;
    WriteFile(other / "tree/PCBOARD/DIR01", "Other\r\nAnother CD\r\nPATH \\OTHER\r\n");
    ASSERT_TRUE(MakeIsoImage(other / "tree", other / "other.iso"));
    const RunOutcome folder = RunBoard(set.dir / "board1", OneCdOnE, {"--drive", "E=" + set.cd});
    std::filesystem::create_directories(set.dir / "board2");
    // The image is replaced by another once the run has started, then deleted.
    const ProgramResult result =
        RunAfterStart(OneCdOnE, set.dir / "board2", {"--drive", "E=" + set.image}, [&] {
            std::filesystem::rename(other / "other.iso", set.image);
            std::filesystem::remove(set.image);
        });
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out, folder.result.out);
    EXPECT_EQ(ReadFile(set.dir / "board2/DIR.LST"), folder.dirList);
    EXPECT_EQ(ReadFile(set.dir / "board2/DLPATH.LST"), folder.dlpath);
    EXPECT_EQ(ReadFile(set.dir / "board2/DIR"), folder.summary);
    EXPECT_FALSE(FileExists(set.image));
}

TEST(CdImagesEndToEnd, OnlyWhatTheListsNeedIsReadFromAnImage) {
    SKIP_WITHOUT_CD_IMAGES();
    ThirtyDirFiles set;
    // 8 MiB of a file that no list needs.
    WriteFile(set.cd + "/PADDING.DAT", std::string(8 << 20, 'p'));
    ASSERT_TRUE(MakeIsoImage(set.cd, set.image));
    const RunOutcome run = RunBoard(set.dir / "board", OneCdOnE, {"--drive", "E=" + set.image});
    ASSERT_EQ(run.result.exitCode, 0);
    if (run.result.bytesRead < 0)
        GTEST_SKIP() << "the host does not count the bytes a program reads";
    // The volume descriptors as the library reads them (160 KiB), the root and PCBOARD
    // directories, one block of each DIR file, and the program's own files.
    EXPECT_LT(run.result.bytesRead, 1 << 20);
}

TEST(CdImagesEndToEnd, HelpAndVersionSayWhatTheBuildReads) {
    const ProgramResult help = RunKarvex("", "", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The option and its help on one line, however wide the column of the options is.
    const std::size_t option = help.out.find("\n  --drive LETTER=PATH  ");
    ASSERT_NE(option, std::string::npos) << help.out;
    const std::string line = help.out.substr(option, help.out.find('\n', option + 1) - option);
    EXPECT_TRUE(line.ends_with("  drive LETTER is the folder or CD image file PATH")) << line;
    EXPECT_NE(help.out.find("ISO 9660 CD image (.iso)"), std::string::npos);
    EXPECT_EQ(help.out.find("This build reads no CD images"), std::string::npos);
    const ProgramResult version = RunKarvex("", "", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // No component under another license is linked in.
    EXPECT_EQ(version.out.find("GPL"), std::string::npos);
    EXPECT_EQ(version.out.find("libiso9660"), std::string::npos);
}

}  // namespace
}  // namespace karvex
