// The program on a pseudo-terminal as terminal users meet it: windows resized, stops and
// continues, terminals that cannot draw a screen, type-ahead for the shell, keypads and
// pastes. The screen is rendered by a terminal emulator and compared row by row.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "held_fifo.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "terminal_runs.h"

namespace karvex {
namespace {

namespace keys = pty::keys;
using pty::CursorPlace;
using pty::PtyOptions;
using pty::PtyProgram;
using pty::SameModes;

constexpr std::string_view MultiCdPrompt = "Is this a multi-CD set [y/n]";
constexpr std::string_view PathRequest = "Enter drive and path to PCBoard DIR files for";
constexpr std::string_view DriveRequest = "Enter drive letter of CD-ROM for disk # ";

std::string DirText(const std::string& description, const std::string& path) {
    return "PCBoard DIR file\r\n" + description + "\r\n" + path + "\r\n";
}

// A board directory with one CD in cd/: DIR1 and DIR2.
struct Board {
    testing::TempDir dir;
    Board() {
        testing::WriteFile(dir / "cd/DIR1", DirText("First", "PATH \\FIRST"));
        testing::WriteFile(dir / "cd/DIR2", DirText("Second", "PATH \\SECOND"));
    }
    std::string operator/(const std::string& name) const { return dir / name; }
};

// Starts the program on a pseudo-terminal in the board's folder and waits until it reads the
// first answer.
std::unique_ptr<PtyProgram> StartAtFirstQuestion(const Board& board, PtyOptions options = {}) {
    options.workDir = board.dir.path;
    return pty::StartAtFirstQuestion(options);
}

// Runs one row of a table in the board's folder.
std::unique_ptr<PtyProgram> RunOnBoard(const Board& board, pty::TerminalRun run) {
    run.options.workDir = board.dir.path;
    return pty::RunOnTerminal(run);
}

// Rows of the width that a text takes, starting in column 1.
std::vector<std::string> RowsOf(const std::string& text, std::size_t width) {
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < text.size(); i += width)
        rows.push_back(text.substr(i, width));
    return rows;
}

TEST(TerminalResize, TheAnswerIsLaidOutAgainAndLaterOutputFollowsTheNewWidth) {
    const Board board;
    const std::string typed = "c:\\" + std::string(72, 'x');
    const std::string shownAt40 = "? " + typed;
    std::string edits = std::string(keys::End) + "ABCDEFGHIJ";
    for (int i = 0; i < 3; ++i)
        edits += keys::Left;
    edits += "#" + std::string(keys::Backspace) + std::string(keys::Backspace);
    const std::string answer = typed + "ABCDEFIJ";
    const std::vector<std::string> answerRows = RowsOf("? " + answer, 40);
    ASSERT_EQ(answerRows.size(), 3u);
    // After the edits the cursor stands on the I that followed the two characters taken back.
    // The path is no directory: the lines that follow wrap at 40 columns.
    RunOnBoard(board, {.name = "the answer laid out again",
                       .typed = {{{}, "n\r" + typed},
                                 {{.rows = {{4, "? " + typed}}}, "", 25, 40},
                                 {{.rows = {{5, shownAt40.substr(40)}}}, edits},
                                 {{.rows = {{6, answerRows[2]},
                                            {1, std::string(MultiCdPrompt) + "n"},
                                            {2, std::string(PathRequest).substr(0, 40)},
                                            {3, "CD number:  1"},
                                            {4, answerRows[0]},
                                            {5, answerRows[1]},
                                            {7, ""}},
                                   .cursor = {6, 4}},
                                  std::string(keys::Enter)}},
                       .end = {.rows = {{12, "?"}}},
                       .firstRow = 7,
                       .rows = {"Incorrect drive and path to PCBoard DIR", "files",
                                "Enter drive and path to PCBoard DIR file", "s for",
                                "CD number:  1 ", "? "},
                       .cursor = CursorPlace{12, 3}});
}

TEST(TerminalResize, RowsTakenAwayKeepTheAnswerOnTheScreen) {
    // From 25 rows to 6 while the answer stands on row 10: the rows above it go, the answer's
    // row becomes the last output row, and the run goes on below it.
    const Board board;
    const std::string count = "How Many Disks in this set [1-n]12";
    RunOnBoard(
        board,
        {.name = "rows taken away",
         .typed = {{{}, "y\r"},
                   {{}, "x\r"},
                   {{}, "x\r"},
                   {{}, "x\r"},
                   {{.cursorRowAtLeast = 11}, "12"},
                   {{.rows = {{11, count}}}, "", 6, 80},
                   {{.rows = {{5, count}, {4, "Redo from start"}, {6, ""}}, .cursor = {5, 35}},
                    std::string(keys::Enter)}},
         .end = {.rows = {{5, "?"}}},
         .rows = {"Redo from start", count, std::string(PathRequest), "CD number:  1 ", "? "}});
}

TEST(TerminalResize, RedirectedOutputKeepsEightyColumns) {
    const Board board;
    const std::string answer(60, 'n');
    auto program = RunOnBoard(board, {.name = "redirected output at 30 columns",
                                      .options = {.outputToPipe = true},
                                      .typed = {{{}, "", 25, 30}, {{}, answer + "\r"}},
                                      .end = {.out = std::string(PathRequest)}});
    ASSERT_NE(program, nullptr);
    const std::string line = std::string(MultiCdPrompt) + answer;
    EXPECT_EQ(program->out.substr(0, line.size() + 4),
              line.substr(0, 80) + "\r\n" + line.substr(80) + "\r\n");
}

// Smaller and back: the rows come back whole, the prompt wrapped at the narrow width is one
// row again with the answer behind it, and the cursor is where it was.
TEST(TerminalResize, SmallerAndBackShowsTheRowsWholeAndThePromptOnOneRow) {
    const Board board;
    const std::string prompt(MultiCdPrompt);
    const std::string request(PathRequest);
    RunOnBoard(
        board,
        {.name = "smaller and back",
         .typed =
             {{{}, "abc"},
              {{.rows = {{1, prompt + "abc"}}}, "", 25, 20},
              {{.rows = {{2, "et [y/n]abc"}, {1, "Is this a multi-CD s"}}}, "", 25, 80},
              {{.rows = {{1, prompt + "abc"}, {2, ""}}, .cursor = {1, 32}}, "\x7f\x7f\x7fn\rab"},
              {{.rows = {{4, "? ab"}}}, "", 25, 20},
              {{.rows = {{2, request.substr(0, 20)}}}, "", 25, 80},
              {{.rows =
                    {{2, request}, {1, prompt + "n"}, {3, "CD number:  1"}, {4, "? ab"}, {5, ""}},
                .cursor = {4, 5}},
               "\x7f\x7f"
               "cd\rd\r"}},
         .exitCode = 0});
}

// An answer whose first row has scrolled off the top of a small screen comes back whole, with
// its prompt, once the screen has room for it again.
TEST(TerminalResize, AnAnswerScrolledOffComesBackWhenThereIsRoom) {
    const Board board;
    // Five rows of 20, four of them output rows: the prompt and the answer typed there take
    // five, so that their first row scrolls off the top.
    const std::string answer(60, 'q');
    const std::vector<std::string> narrow = RowsOf(std::string(MultiCdPrompt) + answer, 20);
    ASSERT_EQ(narrow.size(), 5u);
    const std::vector<std::string> wide = RowsOf(std::string(MultiCdPrompt) + answer, 80);
    RunOnBoard(board, {.name = "an answer scrolled off",
                       .typed = {{{}, "", 5, 20},
                                 {{.rows = {{2, "et [y/n]"}}}, answer},
                                 {{.rows = {{4, narrow[4]}, {1, narrow[1]}}}, "", 25, 80}},
                       .end = {.rows = {{1, wide[0]}}},
                       .rows = {wide[0], wide[1], ""},
                       .cursor = CursorPlace{2, 9}});
}

// With standard output redirected the terminal is shown the prompt's row and the answer: a
// resize lays them out again on the same row, never as a further copy below.
TEST(TerminalResize, RedirectedOutputKeepsOneAnswerRowOnTheTerminal) {
    const Board board;
    PtyOptions options;
    options.outputToPipe = true;
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "abc");
    ASSERT_TRUE(pty::WaitForRow(*program, 1, std::string(MultiCdPrompt) + "abc"));
    for (const int columns : {60, 80, 70, 80}) {
        pty::Resize(*program, 25, columns);
        pty::WaitUntil(
            *program, [] { return false; }, 150);
    }
    ExpectRows(*program, 1, {std::string(MultiCdPrompt) + "abc", "", "", "", ""});
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{1, 32}));
    pty::Type(*program, "\x7f\x7f\x7fn\r");
    ASSERT_TRUE(pty::WaitUntil(
        *program, [&] { return program->out.find(PathRequest) != std::string::npos; }));
    EXPECT_EQ(program->out.substr(0, 31), std::string(MultiCdPrompt) + "n\r\n");
}

TEST(TerminalCursor, AnInsertionPointPastTheLastColumnIsShownOnTheNextRow) {
    struct Case {
        const char* name;
        int columns;
        std::string keys;
        std::vector<std::string> rows;
        CursorPlace cursor;
    };
    const Case cases[] = {
        {"52 characters behind the first prompt",
         80,
         std::string(52, 'a'),
         {std::string(MultiCdPrompt) + std::string(52, 'a'), ""},
         {2, 1}},
        {"a prompt that fills the row",
         28,
         "ab" + std::string(keys::Backspace) + std::string(keys::Backspace),
         {std::string(MultiCdPrompt), ""},
         {2, 1}},
        {"moved back onto the row's last character",
         80,
         std::string(52, 'a') + std::string(keys::Left),
         {std::string(MultiCdPrompt) + std::string(52, 'a'), ""},
         {1, 80}},
    };
    for (const Case& c : cases) {
        const Board board;
        PtyOptions options;
        options.columns = c.columns;
        auto program = StartAtFirstQuestion(board, options);
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, c.keys);
        EXPECT_TRUE(pty::WaitUntil(*program, [&] { return pty::Cursor(*program) == c.cursor; }))
            << c.name << "\n"
            << pty::ScreenDump(*program) << "cursor " << pty::Cursor(*program).row << ","
            << pty::Cursor(*program).column;
        ExpectRows(*program, 1, c.rows);
        // What follows the answer is as before: the next row.
        pty::Type(*program, "\r");
        EXPECT_TRUE(pty::WaitForRow(*program, 2, std::string(PathRequest).substr(0, c.columns)))
            << c.name << "\n"
            << pty::ScreenDump(*program);
    }
}

TEST(TerminalCursor, ALongAnswerKeepsTheCursorsRowOnASmallScreen) {
    // 20 columns and 5 rows: the prompt takes a row and 8 columns, the answer 13 rows more.
    const Board board;
    PtyOptions options;
    options.columns = 20;
    options.rows = 5;
    options.workDir = board.dir.path;
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(pty::WaitForRow(*program, 2, "et [y/n]")) << pty::ScreenDump(*program);
    ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
    std::string answer;
    for (int i = 0; i < 255; ++i)
        answer.push_back(static_cast<char>('a' + i % 26));
    pty::Type(*program, answer);
    const std::vector<std::string> rows = RowsOf("et [y/n]" + answer, 20);
    ASSERT_TRUE(pty::WaitForRow(*program, 4, rows.back())) << pty::ScreenDump(*program);
    pty::Type(*program, keys::Home);
    ASSERT_TRUE(pty::WaitUntil(*program, [&] {
        return pty::Cursor(*program) == CursorPlace{1, 9};
    })) << pty::ScreenDump(*program);
    ExpectRows(*program, 1, {rows[0], rows[1], rows[2], rows[3], ""});
    // An edit at the start can be seen.
    pty::Type(*program, "Z");
    ASSERT_TRUE(pty::WaitForRow(*program, 1, "et [y/n]Z" + answer.substr(1, 11)))
        << pty::ScreenDump(*program);
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{1, 10}));
    // And the end again.
    pty::Type(*program, keys::End);
    ASSERT_TRUE(pty::WaitForRow(*program, 4, rows.back())) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{4, static_cast<int>(rows.back().size()) + 1}));
}

TEST(TerminalStop, AStopFromOutsidePutsTheTerminalBackAndTheContinueRedraws) {
    const Board board;
    PtyOptions options;
    options.asJob = true;
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->job, program->pid);
    pty::Type(*program, "abc");
    ASSERT_TRUE(pty::WaitForRow(*program, 1, std::string(MultiCdPrompt) + "abc"));
    const termios running = pty::Modes(*program);
    ASSERT_FALSE(SameModes(running, program->modesBefore));
    kill(program->job, SIGTSTP);
    ASSERT_TRUE(pty::WaitUntil(*program, [&] { return pty::IsStopped(program->job); }));
    pty::Drain(*program);
    // Stopped: the shell's modes, and no scroll region (a line feed on the last row scrolls
    // the whole screen).
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
    const std::size_t reset = program->written.rfind("\x1b[r");
    EXPECT_NE(reset, std::string::npos);
    // What the shell writes meanwhile.
    pty::Feed(*program, "\x1b[H\x1b[2J[1]+  Stopped   karvex\r\n$ fg\r\n");
    kill(program->job, SIGCONT);
    ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
    ASSERT_TRUE(pty::WaitForRow(*program, 1, std::string(MultiCdPrompt) + "abc"))
        << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 2), "");
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{1, 32}));
    EXPECT_TRUE(SameModes(pty::Modes(*program), running));
    // The run goes on where it stood.
    pty::Type(*program, std::string(keys::Backspace) + std::string(keys::Backspace) +
                            std::string(keys::Backspace) + "n\rcd\rd\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
    EXPECT_EQ(testing::ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\nD:\\SECOND\\\r\n");
}

TEST(TerminalStop, AStopDuringTheKeyWaitKeepsItAWaitForOneKey) {
    Board board;
    testing::WriteFile(board / "cd/DIR2", "PCBoard DIR file\r\nTwo lines only\r\n");
    PtyOptions options;
    options.asJob = true;
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rcd\rd\r");
    ASSERT_TRUE(pty::WaitForText(*program, "Hit any key to return to system"))
        << pty::ScreenDump(*program);
    kill(program->job, SIGTSTP);
    ASSERT_TRUE(pty::WaitUntil(*program, [&] { return pty::IsStopped(program->job); }));
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
    // What the shell writes meanwhile; after the continue the prompt is shown again below it.
    pty::Feed(*program, "\x1b[H\x1b[2J[1]+  Stopped   karvex\r\n$ fg\r\nkarvex");
    kill(program->job, SIGCONT);
    ASSERT_TRUE(pty::WaitUntil(
        *program, [&] { return (pty::Modes(*program).c_lflag & (ICANON | ECHO)) == 0; }));
    ASSERT_TRUE(pty::WaitForRow(*program, 4, "Hit any key to return to system"))
        << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 3), "karvex");
    // One key, without Enter, ends the wait (typed again while the pause empties it).
    for (int attempt = 0; attempt < 20 && !program->exited; ++attempt) {
        pty::Type(*program, "x");
        pty::WaitUntil(
            *program, [&] { return program->exited; }, 200);
    }
    EXPECT_EQ(pty::WaitForExit(*program), 2);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

TEST(TerminalStop, CtrlZTypedStaysAKeyWithoutAUse) {
    const Board board;
    PtyOptions options;
    options.asJob = true;
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "\x1a");
    ASSERT_TRUE(pty::WaitUntil(*program, [&] { return program->bells == 1; }));
    EXPECT_FALSE(pty::IsStopped(program->job));
}

TEST(TerminalSignals, QuitDuringACdOfManyDirFilesKeepsTheListsInStep) {
    Board board;
    for (int i = 0; i < 400; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "cd/DIR%04d", i);
        testing::WriteFile(board / name, DirText("Entry", "PATH \\D" + std::to_string(i)));
    }
    // The last DIR file never ends, so that the signal comes while the CD is processed.
    ASSERT_EQ(symlink("/dev/zero", (board / "cd/DIRZZZZ").c_str()), 0);
    auto program = StartAtFirstQuestion(board);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rcd\rd\r");
    ASSERT_TRUE(pty::WaitForText(*program, "DIRZZZZ")) << pty::ScreenDump(*program);
    kill(program->pid, SIGQUIT);
    EXPECT_EQ(pty::WaitForExit(*program), 131);
    const std::string paths = testing::ReadFile(board / "DLPATH.LST");
    const std::string records = testing::ReadFile(board / "DIR.LST");
    std::size_t lines = 0;
    for (std::size_t at = paths.find("\r\n"); at != std::string::npos;
         at = paths.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(records.size() % 96, 0u);
    EXPECT_EQ(lines, records.size() / 96);
    EXPECT_EQ(lines, 402u);
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.substr(paths.size() - 2), "\r\n");
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

// What is typed while the run is busy and not read by it is left for the shell, stored as the
// terminal's own modes store it: Enter as a line feed, so that a line reader (read -r line)
// gets the line.
TEST(TerminalSignals, TypeAheadIsLeftForTheShell) {
    struct Case {
        std::string typed;
        std::string read;  // what the next reader of the terminal gets
    };
    const Case cases[] = {
        {"ls -l", "ls -l"},
        {"echo typed\r", "echo typed\n"},
        {"a\tb\x7f\r", "a\tb\x7f\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The last DIR file is a FIFO that the test holds open: the run waits at it while the
        // operator types on.
        Board board;
        ASSERT_EQ(mkfifo((board / "cd/DIR3").c_str(), 0600), 0);
        int fifo = open((board / "cd/DIR3").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        auto program = StartAtFirstQuestion(board);
        ASSERT_NE(program, nullptr);
        pty::Type(*program, "n\rcd\rd\r");
        ASSERT_TRUE(pty::WaitForText(*program, "DIR3")) << pty::ScreenDump(*program);
        pty::Type(*program, c.typed);
        EXPECT_TRUE(testing::FeedFifoAndClose(fifo, DirText("Third", "PATH \\THIRD")));
        EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
        EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
        // The next reader of the terminal (the shell, in its own modes) finds what was typed.
        const int flags = fcntl(program->slave, F_GETFL);
        fcntl(program->slave, F_SETFL, flags | O_NONBLOCK);
        char buffer[64] = {};
        const ssize_t n = read(program->slave, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), c.read);
    }
}

// Answers typed ahead while the run is busy with the first CD are the second CD's answers,
// each Enter one answer: also an Enter typed first, for an empty path, right after the
// carriage return that ended the first CD's last answer.
TEST(TerminalSignals, AnswersTypedAheadAreTakenAsTyped) {
    // The board's folder is drive D, and the empty path (D:\) names it: the second CD's DIR
    // file lies there.
    Board board;
    testing::WriteFile(board / "board/DIR1", DirText("Second CD", "PATH \\TWO"));
    ASSERT_EQ(mkfifo((board / "cd/DIR3").c_str(), 0600), 0);
    int fifo = open((board / "cd/DIR3").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    PtyOptions options;
    options.workDir = board / "board";
    options.args = {"--drive", "D=" + (board / "board")};
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "y\r2\rc:" + (board / "cd") + "\re\r");
    ASSERT_TRUE(pty::WaitForText(*program, "DIR3")) << pty::ScreenDump(*program);
    pty::Type(*program, "\rf\r");
    EXPECT_TRUE(testing::FeedFifoAndClose(fifo, DirText("Third", "PATH \\THIRD")));
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_EQ(testing::ReadFile(board / "board/DLPATH.LST"),
              "E:\\FIRST\\\r\nE:\\SECOND\\\r\nE:\\THIRD\\\r\nF:\\TWO\\\r\n");
}

TEST(TerminalPlain, TerminalsThatCannotDrawAScreenGetPlainLines) {
    struct Case {
        const char* name;
        const char* term;  // null: unset
    };
    for (const Case& c : {Case{"dumb", "dumb"}, Case{"unset", nullptr}, Case{"empty", ""},
                          Case{"unknown", "unknown"}}) {
        const Board board;
        // Backspace and Esc edit; an arrow has no use here and beeps. Each clear is a blank line.
        pty::RunOnTerminal(
            {.name = c.name,
             .options = {.workDir = board.dir.path,
                         .term = c.term != nullptr ? c.term : "",
                         .termUnset = c.term == nullptr},
             .atFirstQuestion = false,
             .typed = {{{.text = std::string(MultiCdPrompt), .answer = true},
                        "n\rcd\\x" + std::string(keys::Backspace) + "\rxyz"},
                       {{.rows = {{8, "? xyz"}}}, "\x1b"},
                       {{.rows = {{8, "?"}}}, std::string(keys::Left) + "d\r"}},
             .exitCode = 0,
             .rows = {"", "", std::string(MultiCdPrompt) + "n", std::string(PathRequest),
                      "CD number:  1 ", "? cd\\", std::string(DriveRequest) + " 1 ", "? d", "DIR1"},
             .bells = 1,
             .modesPutBack = true,
             .noEscapeSequence = true});
        EXPECT_EQ(testing::ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\nD:\\SECOND\\\r\n");
    }
}

// A stop signal while an answer is typed on a plain terminal ends the run as a break, as it
// does on a screen: "*Break*" behind the typed text, still without an escape sequence.
TEST(TerminalPlain, AStopSignalDuringAnAnswerIsABreak) {
    const Board board;
    PtyOptions options;
    options.term = "dumb";
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "abc");
    ASSERT_TRUE(pty::WaitForRow(*program, 3, std::string(MultiCdPrompt) + "abc"))
        << pty::ScreenDump(*program);
    kill(program->pid, SIGTERM);
    EXPECT_EQ(pty::WaitForExit(*program), 128 + SIGTERM);
    EXPECT_EQ(pty::ScreenRow(*program, 3), std::string(MultiCdPrompt) + "abc*Break*")
        << pty::ScreenDump(*program);
    EXPECT_EQ(program->written.find('\x1b'), std::string::npos);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

TEST(TerminalPlain, GlyphsFollowTheLocale) {
    const Board board;
    testing::WriteFile(board / "cd/DIR1", DirText("\x1b[2J\xb3", "PATH \\FIRST"));
    for (const char* locale : {"C.UTF-8", "C"}) {
        pty::RunOnTerminal(
            {.name = locale,
             .options = {.workDir = board.dir.path, .locale = locale, .term = "dumb"},
             .atFirstQuestion = false,
             .typed = {{{.answer = true}, "n\rcd\rd\r"}},
             .exitCode = 0,
             .holds = {std::string(locale) == "C" ? "?[2J?" : "←[2J│"},
             .noEscapeSequence = true});
    }
}

TEST(TerminalKeys, KeypadInApplicationModeAndABracketedPaste) {
    const Board board;
    // Quoted, so that the comma is part of the answer; keypad Enter ends the answer.
    const std::string shown = std::string(MultiCdPrompt) + "\"19+./*-,=0pasted text";
    RunOnBoard(board,
               {.name = "keypad and paste",
                .typed = {{{}, "\"\x1bOq\x1bOy\x1bOk\x1bOn\x1bOo\x1bOj\x1bOm\x1bOl\x1bOX\x1bOp"},
                          {{}, "\x1b[200~pasted text\x1b[201~"},
                          {{.rows = {{1, shown}}, .bells = 0}, "\x1bOM"}},
                .end = {.rows = {{2, std::string(PathRequest)}}},
                .bells = 0});
}

TEST(TerminalKeys, APasteFarLongerThanTheAnswerRingsOnce) {
    const Board board;
    std::string paste;
    for (int i = 0; i < 1000; ++i)
        paste.push_back(static_cast<char>('a' + i % 26));
    const std::vector<std::string> rows =
        RowsOf(std::string(MultiCdPrompt) + paste.substr(0, 255), 80);
    const int last = static_cast<int>(rows.size());
    RunOnBoard(board, {.name = "a paste far longer than the answer",
                       .typed = {{{}, "\x1b[200~" + paste + "\x1b[201~"},
                                 {{.rows = {{last, rows.back()}}, .bells = 1}, "\r"}},
                       .end = {.rows = {{last + 1, std::string(PathRequest)}}},
                       .bells = 1});
}

TEST(TerminalKeys, RedirectedInputFarLongerThanTheAnswerRingsOnce) {
    const Board board;
    pty::RunOnTerminal({.name = "redirected input far longer than the answer",
                        .options = {.workDir = board.dir.path,
                                    .inputFromPipe = true,
                                    .input = std::string(300, 'n') + "\rcd\rd\r"},
                        .atFirstQuestion = false,
                        .exitCode = 0,
                        .bells = 1});
}

// Ctrl-\ typed at an answer ends the run as SIGQUIT does: "*Break*" behind the typed text,
// the terminal put back, no key wait, 131. On a screen and on a plain terminal.
TEST(TerminalKeys, CtrlBackslashAtAnAnswerEndsTheRunAsSigquit) {
    for (const char* term : {"xterm", "dumb"}) {
        const Board board;
        RunOnBoard(board, {.name = term,
                           .options = {.term = term},
                           .typed = {{{}, "abc\x1c"}},
                           .exitCode = 131,
                           .holds = {std::string(MultiCdPrompt) + "abc*Break*"},
                           .lacks = {"Hit any key"},
                           .bells = 0,
                           .modesPutBack = true});
    }
}

// Ctrl-L draws the screen and the answer again, as terminal users expect: here the terminal's
// screen has been spoilt behind the program's back.
TEST(TerminalKeys, CtrlLDrawsTheScreenAndTheAnswerAgain) {
    const Board board;
    auto program = StartAtFirstQuestion(board);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rcd\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 6, "?")) << pty::ScreenDump(*program);
    pty::Type(*program, "abc" + std::string(keys::Left));
    ASSERT_TRUE(pty::WaitUntil(*program, [&] {
        return pty::Cursor(*program) == CursorPlace{6, 5};
    }));
    pty::Feed(*program, "\x1b[H\x1b[2Jnoise\r\nmore noise");
    pty::Type(*program, "\x0c");
    ASSERT_TRUE(pty::WaitForRow(*program, 6, "? abc")) << pty::ScreenDump(*program);
    ExpectRows(*program, 1,
               {std::string(MultiCdPrompt) + "n", std::string(PathRequest), "CD number:  1 ",
                "? cd", std::string(DriveRequest) + " 1 ", "? abc"});
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{6, 5}));
    EXPECT_EQ(program->bells, 0);
    pty::Type(*program, std::string(keys::Backspace) + std::string(keys::Backspace) + "d\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
}

// On a plain terminal, Ctrl-L shows the prompt's row and the answer again on a row of its own.
TEST(TerminalKeys, CtrlLOnAPlainTerminalShowsTheRowAgain) {
    const Board board;
    const std::string row = std::string(MultiCdPrompt) + "ab";
    RunOnBoard(board, {.name = "Ctrl-L on a plain terminal",
                       .options = {.term = "dumb"},
                       .typed = {{{}, "ab\x0c"},
                                 {{.rows = {{4, row}, {3, row}}},
                                  "\x7f\x7f"
                                  "n\rcd\rd\r"}},
                       .exitCode = 0,
                       .bells = 0,
                       .noEscapeSequence = true});
}

// A Backspace over the character in the last column of a plain terminal's row: terminals of
// the DEC kind (libvterm, xterm, VTE) keep the cursor on that column, so that a backspace goes
// to the column before it; the right character must go. With standard output on the terminal
// and with it redirected (the terminal then shows the prompt's row and the answer apart).
TEST(TerminalPlain, BackspaceAtTheLastColumnTakesBackTheRightCharacter) {
    for (const bool outputToPipe : {false, true}) {
        SCOPED_TRACE(outputToPipe ? "output redirected" : "output on the terminal");
        const Board board;
        PtyOptions options;
        options.term = "dumb";
        options.columns = 40;
        options.outputToPipe = outputToPipe;
        options.workDir = board.dir.path;
        auto program = pty::StartOnPty(options);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        ASSERT_TRUE(pty::WaitUntil(
            *program, [&] { return program->written.find(MultiCdPrompt) != std::string::npos; }));
        const int row = pty::Cursor(*program).row;
        // The prompt takes 28 columns: the twelfth character stands in column 40.
        pty::Type(*program, "abcdefghijkl");
        ASSERT_TRUE(pty::WaitForRow(*program, row, std::string(MultiCdPrompt) + "abcdefghijkl"))
            << pty::ScreenDump(*program);
        pty::Type(*program, keys::Backspace);
        ASSERT_TRUE(pty::WaitForRow(*program, row, std::string(MultiCdPrompt) + "abcdefghijk"))
            << pty::ScreenDump(*program);
        pty::Type(*program, "Z");
        ASSERT_TRUE(pty::WaitForRow(*program, row, std::string(MultiCdPrompt) + "abcdefghijkZ"))
            << pty::ScreenDump(*program);
        EXPECT_EQ(pty::ScreenRow(*program, row + 1), "");
        // Two more back: the second in the middle of the row, as ever.
        pty::Type(*program, std::string(keys::Backspace) + std::string(keys::Backspace));
        ASSERT_TRUE(pty::WaitForRow(*program, row, std::string(MultiCdPrompt) + "abcdefghij"))
            << pty::ScreenDump(*program);
        pty::Type(*program,
                  "\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f"
                  "n\rcd\rd\r");
        EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
        EXPECT_EQ(program->written.find('\x1b'), std::string::npos);
    }
}

// With standard output redirected and the keyboard on the terminal, the terminal shows why an
// answer is asked for again, on its own row before the question; standard output keeps the
// console's lines as they are.
TEST(TerminalStreams, TheReasonForAskingAgainIsShownOnTheTerminalToo) {
    const Board board;
    PtyOptions options;
    options.outputToPipe = true;
    auto program = StartAtFirstQuestion(board, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "y\r");
    ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
    ASSERT_TRUE(pty::WaitForText(*program, "How Many Disks in this set [1-n]"));
    pty::Type(*program, "x\r");
    ASSERT_TRUE(pty::WaitForText(*program, "Redo from start")) << pty::ScreenDump(*program);
    pty::Type(*program, "40000\r");
    ASSERT_TRUE(pty::WaitForText(*program, "Overflow")) << pty::ScreenDump(*program);
    pty::Type(*program, "1\rnowhere\r");
    ASSERT_TRUE(pty::WaitForText(*program, "Incorrect drive and path to PCBoard DIR files"))
        << pty::ScreenDump(*program);
    ExpectRows(*program, 1,
               {std::string(MultiCdPrompt) + "y", "How Many Disks in this set [1-n]x",
                "Redo from start", "How Many Disks in this set [1-n]40000", "Overflow",
                "Redo from start", "How Many Disks in this set [1-n]1", std::string(PathRequest),
                "CD number:  1 ", "? nowhere", "Incorrect drive and path to PCBoard DIR files"});
    pty::Type(*program, "cd\rd\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    // Standard output as ever: each reason once, where the console rules put it.
    const std::string& out = program->out;
    EXPECT_NE(
        out.find("How Many Disks in this set [1-n]x\r\n\r\nRedo from start\r\n"
                 "How Many Disks in this set [1-n]40000\r\n\r\nOverflow\r\nRedo from start\r\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("? nowhere\r\nIncorrect drive and path to PCBoard DIR files\r\n"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace karvex
