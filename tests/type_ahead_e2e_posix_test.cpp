// Keys typed ahead at a pseudo-terminal: before the run starts, while it is busy with a DIR
// file that is slow to come, pasted at a question. Every byte is an answer's or is left in the
// terminal for the next program; a CR LF line end is one Enter; escape sequences whose bytes
// arrive apart in time are still their keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "held_fifo.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using pty::PtyOptions;
using pty::PtyProgram;
using testing::TempDir;

constexpr const char* MultiCdPrompt = "Is this a multi-CD set [y/n]";
constexpr const char* CountPrompt = "How Many Disks in this set [1-n]";
constexpr const char* PathRequest = "Enter drive and path to PCBoard DIR files for";
constexpr const char* DriveRequest = "Enter drive letter of CD-ROM for disk # ";

// A board folder and two CDs, typed by their host paths: the first holds DIR1 and DIR2, a FIFO
// that the test holds open, so that the run is busy reading it until the test lets it go on
// (held false: a file); the second holds DIR1 alone.
struct BusyCds {
    TempDir scratch;
    std::string board = scratch.Dir("board");
    std::string first = scratch.Dir("first");
    std::string second = scratch.Dir("second");
    int writer = -1;

    explicit BusyCds(bool held = true) {
        std::ofstream(first + "/DIR1", std::ios::binary) << "Header\r\nGames\r\nCD \\GAMES\r\n";
        if (!held) {
            std::ofstream(first + "/DIR2", std::ios::binary) << "Header\r\nMore\r\nCD \\MORE\r\n";
        } else {
            EXPECT_EQ(mkfifo((first + "/DIR2").c_str(), 0600), 0);
            writer = open((first + "/DIR2").c_str(), O_RDWR);
            EXPECT_GE(writer, 0);
        }
        std::ofstream(second + "/DIR1", std::ios::binary) << "Header\r\nPlain\r\nCD \\PLAIN\r\n";
    }
    ~BusyCds() {
        if (writer >= 0)
            close(writer);
    }
    BusyCds(const BusyCds&) = delete;
    BusyCds& operator=(const BusyCds&) = delete;

    // Lets the read of the first CD's DIR2 go on.
    void Release() {
        EXPECT_TRUE(testing::FeedFifoAndClose(writer, "Header\r\nMore\r\nCD \\MORE\r\n"));
    }
};

// The bytes the terminal still holds for its next reader, once the run has ended.
std::string LeftInTerminal(const PtyProgram& program) {
    termios modes{};
    tcgetattr(program.slave, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(program.slave, TCSANOW, &modes);
    std::string left;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(program.slave, buffer, sizeof buffer);
        if (n <= 0)
            break;
        left.append(buffer, static_cast<std::size_t>(n));
    }
    return left;
}

// The download path fields of DIR.LST's records.
std::vector<std::string> DownloadPaths(const std::string& board) {
    std::ifstream file(board + "/DIR.LST", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<std::string> paths;
    for (std::size_t start = 0; start + 96 <= bytes.size(); start += 96) {
        std::string field = bytes.substr(start + 30, 30);
        while (!field.empty() && field.back() == ' ')
            field.pop_back();
        paths.push_back(field);
    }
    return paths;
}

TEST(TypeAhead, WhatIsTypedBeyondTheLastAnswerIsLeftForTheNextProgram) {
    // Three answers and a command for the shell, typed in one go: before the run starts (the
    // terminal still storing lines as the shell left it, Enter as a line feed), pasted at the
    // first question (stored as typed, Enter as a carriage return), or the command alone typed
    // while the last CD is read (stored as the shell's line reader expects it).
    enum class When { BeforeTheRun, PastedAtTheFirstQuestion, WhileTheLastCdIsRead };
    struct Case {
        const char* name;
        When when;
        std::string left;  // what the terminal holds at the end
    };
    const Case cases[] = {
        {"typed before the run starts", When::BeforeTheRun, "echo LEFTOVER\n"},
        {"pasted at the first question", When::PastedAtTheFirstQuestion, "echo LEFTOVER\r"},
        {"typed while the last CD is read", When::WhileTheLastCdIsRead, "echo LEFTOVER\n"},
    };
    for (const Case& c : cases) {
        BusyCds cds;
        PtyOptions options;
        options.workDir = cds.board;
        const std::string answers = "n\r" + cds.first + "\re\r";
        if (c.when == When::BeforeTheRun)
            options.typedBefore = answers + "echo LEFTOVER\r";
        auto program = pty::StartOnPty(options);
        ASSERT_NE(program, nullptr) << c.name;
        if (c.when == When::PastedAtTheFirstQuestion) {
            ASSERT_TRUE(pty::WaitForAnswerTyping(*program)) << c.name;
            pty::Type(*program, answers + "echo LEFTOVER\r");
        } else if (c.when == When::WhileTheLastCdIsRead) {
            ASSERT_TRUE(pty::WaitForAnswerTyping(*program)) << c.name;
            pty::Type(*program, answers);
        }
        // The run is busy with DIR2 once its name is on the screen.
        ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << c.name << "\n"
                                                        << pty::ScreenDump(*program);
        if (c.when == When::WhileTheLastCdIsRead)
            pty::Type(*program, "echo LEFTOVER\r");
        cds.Release();
        EXPECT_EQ(pty::WaitForExit(*program), 0) << c.name << "\n" << pty::ScreenDump(*program);
        EXPECT_TRUE(pty::ScreenHolds(*program, "? e")) << c.name << "\n"
                                                       << pty::ScreenDump(*program);
        EXPECT_EQ(DownloadPaths(cds.board).size(), 2u) << c.name;
        EXPECT_TRUE(pty::SameModes(pty::Modes(*program), program->modesBefore)) << c.name;
        EXPECT_EQ(LeftInTerminal(*program), c.left) << c.name;
    }
}

TEST(TypeAhead, ACrLfTypedWhileTheRunIsBusyIsOneEnter) {
    // The second CD's answers with Windows line ends, typed while the first CD is read: the
    // drive question gets e, not an empty answer. The line feed behind the last answer's
    // carriage return is left for the next program.
    BusyCds cds;
    PtyOptions options;
    options.workDir = cds.board;
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "y\r2\r" + cds.first + "\re\r");
    ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << pty::ScreenDump(*program);
    pty::Type(*program, cds.second + "\r\ne\r\n");
    cds.Release();
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    const std::vector<std::string> paths = DownloadPaths(cds.board);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[2], "E:\\PLAIN");
    EXPECT_TRUE(pty::ScreenHolds(*program, std::string(DriveRequest) + " 2"))
        << pty::ScreenDump(*program);
    EXPECT_FALSE(pty::ScreenHolds(*program, "Redo from start")) << pty::ScreenDump(*program);
    EXPECT_EQ(LeftInTerminal(*program), "\n");
}

TEST(TypeAhead, ACrLfArrivingTogetherAtAQuestionIsOneEnterALaterLineFeedIsAnother) {
    PtyOptions options;
    TempDir board;
    options.workDir = board.path;
    {
        // y and 2 with Windows line ends, pasted at once: the count is 2, and the path
        // question waits for its answer.
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr);
        pty::Type(*program, "y\r\n2\r\n");
        ASSERT_TRUE(pty::WaitForText(*program, PathRequest)) << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        pty::ExpectRows(*program, {std::string(MultiCdPrompt) + "y", std::string(CountPrompt) + "2",
                                   PathRequest, "CD number:  1 ", "? "});
    }
    {
        // A line feed typed on its own after the Enter of y is the Enter of the count: an
        // empty count, 0, then the path question.
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr);
        pty::Type(*program, "y\r");
        ASSERT_TRUE(pty::WaitForText(*program, CountPrompt)) << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        pty::Pump(*program, 100);
        pty::Type(*program, "\n");
        EXPECT_TRUE(pty::WaitForText(*program, PathRequest)) << pty::ScreenDump(*program);
    }
}

TEST(TypeAhead, EscapeSequencesSplitInTime) {
    // abx typed, then a key in parts that arrive apart, then the rest; the answer that Enter
    // accepts is shown behind the question.
    struct Part {
        std::string bytes;
        int pauseMs;  // before the next part; -1: until the answer has gone from the screen
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        std::string answer;
    };
    const Case cases[] = {
        {"ESC and [D 100 ms apart: Left", {{"\x1b", 100}, {"[Dc", 0}}, "abc"},
        {"ESC and [D 300 ms apart: Left", {{"\x1b", 300}, {"[Dc", 0}}, "abc"},
        {"ESC [ and D apart: Left", {{"\x1b[", 200}, {"Dc", 0}}, "abc"},
        {"ESC O and D apart: Left", {{"\x1bO", 200}, {"Dc", 0}}, "abc"},
        {"ESC [ 3 and ~ apart: Del", {{"\x1b[D\x1b[3", 200}, {"~c", 0}}, "abc"},
        {"another key 150 ms after ESC: Esc acts first", {{"\x1b", 150}, {"yz", 0}}, "yz"},
        {"a lone ESC acts at the timeout", {{"\x1b", -1}, {"q", 0}}, "q"},
        {"Alt-Backspace at once deletes the word", {{"\\dd\x1b\x7f", 0}}, "abx\\"},
        {"Backspace 150 ms after ESC: Esc, then Backspace", {{"\x1b", 150}, {"\x7fw", 0}}, "w"},
    };
    for (const Case& c : cases) {
        TempDir board;
        PtyOptions options;
        options.workDir = board.path;
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, "abx");
        ASSERT_TRUE(pty::WaitForRow(*program, 1, std::string(MultiCdPrompt) + "abx")) << c.name;
        for (const Part& part : c.parts) {
            pty::Type(*program, part.bytes);
            if (part.pauseMs > 0)
                usleep(static_cast<useconds_t>(part.pauseMs) * 1000);
            if (part.pauseMs < 0) {
                EXPECT_TRUE(pty::WaitForRow(*program, 1, MultiCdPrompt)) << c.name;
            }
        }
        pty::Type(*program, "\r");
        ASSERT_TRUE(pty::WaitForText(*program, PathRequest)) << c.name << "\n"
                                                             << pty::ScreenDump(*program);
        EXPECT_EQ(pty::ScreenRow(*program, 1), std::string(MultiCdPrompt) + c.answer) << c.name;
        EXPECT_EQ(program->bells, 0) << c.name;
    }
}

TEST(TypeAhead, KarvexKeyTimeoutSetsALongerKeySequenceTimeout) {
    // ESC and [D a second apart: with the timeout at two seconds still the Left key; with the
    // half second of the default Esc has acted before [D comes.
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string answer;
    };
    const Case cases[] = {
        {"KARVEX_KEY_TIMEOUT=2000", {"KARVEX_KEY_TIMEOUT=2000"}, "abc"},
        {"the default", {}, "[Dc"},
    };
    for (const Case& c : cases) {
        TempDir board;
        PtyOptions options;
        options.workDir = board.path;
        options.environment = c.environment;
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, "abx");
        ASSERT_TRUE(pty::WaitForRow(*program, 1, std::string(MultiCdPrompt) + "abx")) << c.name;
        pty::Type(*program, "\x1b");
        usleep(1000 * 1000);
        pty::Type(*program, "[Dc\r");
        ASSERT_TRUE(pty::WaitForText(*program, PathRequest)) << c.name << "\n"
                                                             << pty::ScreenDump(*program);
        EXPECT_EQ(pty::ScreenRow(*program, 1), std::string(MultiCdPrompt) + c.answer) << c.name;
    }
}

TEST(BackgroundRun, ARunThatAsksNothingRunsToItsEndWithTheModesUntouched) {
    // Started as `karvex ... &` from an interactive shell: the answers from --cd options, or
    // from a pipe.
    struct Case {
        const char* name;
        bool fromPipe;
    };
    for (const Case& c : {Case{"--cd", false}, Case{"piped answers", true}}) {
        const BusyCds cds(false);
        PtyOptions options;
        options.workDir = cds.board;
        options.asJob = true;
        options.inBackground = true;
        if (c.fromPipe) {
            options.inputFromPipe = true;
            options.input = "n\r" + cds.first + "\re\r";
        } else {
            options.args = {"--cd", cds.first + "=E"};
        }
        auto program = pty::StartOnPty(options);
        ASSERT_NE(program, nullptr) << c.name;
        ASSERT_GT(program->job, 0) << c.name;
        EXPECT_EQ(pty::WaitForExit(*program), 0) << c.name << "\n" << pty::ScreenDump(*program);
        EXPECT_EQ(DownloadPaths(cds.board).size(), 2u) << c.name;
        EXPECT_TRUE(pty::SameModes(pty::Modes(*program), program->modesBefore)) << c.name;
    }
}

TEST(BackgroundRun, WithTostopItsFirstWriteToTheTerminalStopsIt) {
    const BusyCds cds(false);
    PtyOptions options;
    options.workDir = cds.board;
    options.asJob = true;
    options.inBackground = true;
    options.tostop = true;
    options.args = {"--cd", cds.first + "=E"};
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    ASSERT_GT(program->job, 0);
    EXPECT_TRUE(pty::WaitUntil(*program, [&] { return pty::IsStopped(program->job); }))
        << pty::ScreenDump(*program);
    // Stopped before it wrote anything there, and with the terminal's modes as they were.
    EXPECT_FALSE(pty::ScreenHolds(*program, "DIR1")) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::SameModes(pty::Modes(*program), program->modesBefore));
}

}  // namespace
}  // namespace karvex
