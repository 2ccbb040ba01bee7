// The whole program on a pseudo-terminal: the screen rendered by a terminal emulator, keys
// typed at it, rows compared.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "terminal_runs.h"

namespace karvex {
namespace {

namespace keys = pty::keys;
using pty::CursorPlace;
using pty::FinishRun;
using pty::PtyOptions;
using pty::PtyProgram;
using pty::SameModes;
using testing::CutField;
using testing::TempDir;

constexpr const char* MultiCdPrompt = "Is this a multi-CD set [y/n]";
constexpr const char* CountPrompt = "How Many Disks in this set [1-n]";
constexpr const char* PathRequest = "Enter drive and path to PCBoard DIR files for";
constexpr const char* DriveRequest = "Enter drive letter of CD-ROM for disk # ";

// A working directory holding a small CD: pcb/cd1 with DIR1 and DIR2.
struct WorkDir {
    TempDir scratch;
    std::filesystem::path path{scratch.path};
    WorkDir() {
        std::filesystem::create_directories(path / "pcb" / "cd1");
        for (const char* dir : {"DIR1", "DIR2"}) {
            std::ofstream file(path / "pcb" / "cd1" / dir, std::ios::binary);
            file << "PCBoard DIR file\r\nA directory of " << dir << "\r\nCD \\" << dir << "\r\n";
        }
    }
};

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The options of a run in the work directory.
PtyOptions In(const WorkDir& work, PtyOptions options = {}) {
    options.workDir = work.path.string();
    return options;
}

// Runs each row of a table in a work directory of its own.
void RunEachInAWorkDir(std::vector<pty::TerminalRun> runs) {
    for (pty::TerminalRun& run : runs) {
        const WorkDir work;
        run.options.workDir = work.path.string();
        pty::RunOnTerminal(run);
    }
}

// A CD directory of its own, reachable by a short absolute path that is typed as C: and the
// path with backslashes: DIR1 with a description and a download path longer than their fields,
// DIR2 with short ones.
struct CdDir {
    TempDir scratch;
    std::string hostPath{scratch.path};  // /tmp/kvXXXXXX
    std::string typed;                   // c:\tmp\kvXXXXXX as the operator types it
    CdDir() {
        typed = "c:" + hostPath;
        std::replace(typed.begin(), typed.end(), '/', '\\');
        Write("DIR1", "The arcade games of the eighties, all of them",
              "PATH \\GAMES\\ARCADE\\EIGHTIES\\CLASSICS\\ALL");
        Write("DIR2", "Utilities", "CD \\UTILS");
    }
    void Write(const char* name, const std::string& description, const std::string& path) const {
        std::ofstream file(hostPath + "/" + name, std::ios::binary);
        file << "PCBoard DIR file\r\n" << description << "\r\n" << path << "\r\n";
    }
};

std::string Upper(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

// The three fields of each DIR file's record, as the echo shows them.
struct EchoedRecord {
    std::string name;
    std::string description;   // 35 characters
    std::string downloadPath;  // 30 characters
    std::string dirFile;       // 30 characters
};

std::vector<EchoedRecord> EchoedRecords(const CdDir& cd) {
    const std::string dirFiles = Upper(cd.typed) + "\\";
    return {
        {"DIR1", CutField("The arcade games of the eighties, all of them", 35),
         CutField("E:\\GAMES\\ARCADE\\EIGHTIES\\CLASSICS\\ALL", 30),
         CutField(dirFiles + "DIR1", 30)},
        {"DIR2", CutField("Utilities", 35), CutField("E:\\UTILS", 30),
         CutField(dirFiles + "DIR2", 30)},
    };
}

// The warning that the run writes on standard error at its end, since DIR1's download path is
// longer than DIR.LST holds, as the terminal's rows of the given width show it.
std::vector<std::string> CutPathWarningRows(const CdDir& cd, int columns) {
    const std::string warning = "karvex: warning: CD 1, path " + cd.typed +
                                "\\: download path cut to 30 characters in 1 of 2 DIR.LST records";
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < warning.size(); start += static_cast<std::size_t>(columns))
        rows.push_back(warning.substr(start, static_cast<std::size_t>(columns)));
    return rows;
}

// Runs one CD typed as its C: path, drive e, on a terminal of the given width, to its end.
std::unique_ptr<PtyProgram> RunOneCd(const WorkDir& work, const CdDir& cd, int columns) {
    PtyOptions options;
    options.columns = columns;
    auto program = pty::StartAtFirstQuestion(In(work, options));
    if (program == nullptr)
        return nullptr;
    pty::Type(*program, "n\r" + cd.typed + "\re\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    return program;
}

// The dialogue's runs, each from its first question: the answers typed, then the rows they leave.
TEST(TerminalDialogue, Runs) {
    const CdDir cd;
    ASSERT_FALSE(cd.hostPath.empty());
    // One CD: rows 7 to 12 hold each DIR file's name, then its record: the description in
    // columns 1 to 35, 7 blanks, the download path in columns 43 to 72; the zone move behind it
    // finds only 8 columns left, so the DIR-file path takes a row of its own. Behind the run,
    // once the terminal is put back: the warning about the cut path.
    std::vector<std::string> oneCd = {
        std::string(MultiCdPrompt) + "n",  PathRequest, "CD number:  1 ", "? " + cd.typed,
        std::string(DriveRequest) + " 1 ", "? e"};
    for (const EchoedRecord& record : EchoedRecords(cd)) {
        oneCd.push_back(record.name);
        oneCd.push_back(record.description + std::string(7, ' ') + record.downloadPath);
        oneCd.push_back(record.dirFile);
    }
    for (const std::string& row : CutPathWarningRows(cd, 80))
        oneCd.push_back(row);
    for (int row = 15; row <= 25; ++row)
        oneCd.emplace_back();
    std::string tenCds = "y\r10\r";
    for (int n = 1; n <= 9; ++n)
        tenCds += "pcb\\cd1\re\r";
    RunEachInAWorkDir({
        // On the screen the run starts at row 1, column 1, the answer directly behind the
        // prompt.
        {.name = "one CD",
         .typed = {{{.cursor = {1, 29}}, "n\r" + cd.typed + "\re\r"}},
         .exitCode = 0,
         .rows = oneCd,
         .cursor = CursorPlace{15, 1}},
        {.name = "a multi-CD set with a count",
         .typed = {{{}, "y\r3\r"}},
         .end = {.rows = {{5, "?"}}, .answer = true},
         .rows = {std::string(MultiCdPrompt) + "y", std::string(CountPrompt) + "3", PathRequest,
                  "CD number:  1 ", "? ", ""},
         .cursor = CursorPlace{5, 3}},
        {.name = "a disk count too large",
         .typed = {{{}, "y\r40000\r"}},
         .end = {.cursor = {6, 33}},
         .rows = {std::string(MultiCdPrompt) + "y", std::string(CountPrompt) + "40000", "",
                  "Overflow", "Redo from start", CountPrompt}},
        {.name = "a disk count that is no whole number",
         .typed = {{{}, "y\r3.0%\r"}},
         .end = {.cursor = {6, 33}},
         .rows = {std::string(MultiCdPrompt) + "y", std::string(CountPrompt) + "3.0%", "",
                  "Type mismatch", "Redo from start", CountPrompt}},
        {.name = "a disk count that is no number",
         .typed = {{{}, "y\rtwo\r"}},
         .end = {.cursor = {5, 33}},
         .rows = {std::string(MultiCdPrompt) + "y", std::string(CountPrompt) + "two", "",
                  "Redo from start", CountPrompt, ""}},
        {.name = "a rejected path asks only for the path again",
         .typed = {{{}, "n\ra,b\r"}},
         .end = {.cursor = {7, 3}},
         .rows = {std::string(MultiCdPrompt) + "n", PathRequest, "CD number:  1 ", "? a,b", "",
                  "Redo from start", "? ", ""}},
        // The screen is cleared before each further CD: the tenth's requests start at row 1.
        {.name = "the tenth CD in the requests",
         .typed = {{{}, tenCds}, {{.text = "CD number:  10"}, "pcb\\cd1\r"}},
         .end = {.text = "disk #  10"},
         .rows = {PathRequest, "CD number:  10 ", "? pcb\\cd1", std::string(DriveRequest) + " 10 ",
                  "? "}},
    });
}
TEST(TerminalDialogue, TheRecordEchoOnOtherWidths) {
    const CdDir cd;
    ASSERT_FALSE(cd.hostPath.empty());
    const std::vector<EchoedRecord> records = EchoedRecords(cd);
    // On 100 columns the zone move behind the description takes column 43 (7 + 14 columns
    // are left) and the one behind the download path column 85 (12 + 14 of 28 left); the
    // DIR-file path then does not fit in the 16 columns left and starts a new row. On 40
    // columns neither zone move finds 14 columns behind its zone start: each field takes
    // a row of its own.
    struct Case {
        int columns;
        int nameRow;       // the row of DIR1's name
        bool rowPerField;  // each field on a row of its own
    };
    for (const Case& c : {Case{100, 7, false}, Case{40, 9, true}}) {
        const WorkDir work;
        auto program = RunOneCd(work, cd, c.columns);
        ASSERT_NE(program, nullptr);
        std::vector<std::string> rows;
        for (const EchoedRecord& record : records) {
            rows.push_back(record.name);
            if (c.rowPerField) {
                rows.push_back(record.description);
                rows.push_back(record.downloadPath);
            } else {
                rows.push_back(record.description + std::string(7, ' ') + record.downloadPath);
            }
            rows.push_back(record.dirFile);
        }
        for (const std::string& row : CutPathWarningRows(cd, c.columns))
            rows.push_back(row);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = c.nameRow + static_cast<int>(i);
            EXPECT_EQ(pty::ScreenRow(*program, row), Trimmed(rows[i]))
                << c.columns << " columns, row " << row << "\n"
                << pty::ScreenDump(*program);
        }
        EXPECT_EQ(pty::Cursor(*program),
                  (CursorPlace{c.nameRow + static_cast<int>(rows.size()), 1}))
            << c.columns << " columns";
    }
}

// One editing case: characters typed at the first question and shown, then editing keys;
// what the screen shows before Enter, and the answer accepted.
struct EditingCase {
    const char* name;
    std::string typed;     // typed first, and waited for on the screen
    std::string keys;      // typed then
    std::string shown;     // the answer's glyphs on the screen (UTF-8)
    std::string accepted;  // the answer's bytes
    int cursorColumn;      // the cursor's column before Enter, on row 1 (0: not checked)
    int bells;
};

std::string Keys(std::initializer_list<std::string_view> keys) {
    std::string bytes;
    for (const std::string_view key : keys)
        bytes += key;
    return bytes;
}

std::vector<EditingCase> EditingCases() {
    const std::string long255(255, 'k');
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty.push_back(static_cast<char>('a' + i % 26));
    // The answer behind the 28-character prompt wraps after 52 characters.
    std::string edited = sixty;
    edited.insert(3, "XY");
    const std::string_view left = keys::Left;
    return {
        {"overwrite in the middle", "abcdef", Keys({left, left, left, "XY"}), "abcXYf", "abcXYf",
         34, 0},
        {"insert in the middle", "abcdef", Keys({left, left, left, keys::Insert, "XY"}), "abcXYdef",
         "abcXYdef", 34, 0},
        {"backspace at the end", "abc", Keys({keys::Backspace}), "ab", "ab", 31, 0},
        {"backspace at the start", "abc", Keys({keys::Home, keys::Backspace}), "abc", "abc", 29, 0},
        {"backspace in the middle", "abcd", Keys({left, keys::Backspace}), "abd", "abd", 31, 0},
        {"del at the end", "abc", Keys({keys::Delete}), "abc", "abc", 32, 0},
        {"del at the start", "abc", Keys({keys::Home, keys::Delete}), "bc", "bc", 29, 0},
        {"home and end", "abc", Keys({keys::Home, "X", keys::End, "Y"}), "XbcY", "XbcY", 33, 0},
        {"home, end and left in their SS3 forms", "abc",
         Keys({keys::HomeSs3, "X", keys::EndSs3, keys::LeftSs3, "Y"}), "XbY", "XbY", 32, 0},
        // Esc and a key in one write: that key with Alt, refused with one bell.
        {"Alt-d refused, the answer kept", "abc",
         "\x1b"
         "d",
         "abc", "abc", 32, 1},
        {"Alt-Backspace deletes the word before the cursor", "c:\\pcb\\cd1", "\x1b\x7f",
         "c:\\pcb\\", "c:\\pcb\\", 36, 0},
        {"Ctrl-U deletes the answer", "abc",
         "\x15"
         "de",
         "de", "de", 31, 0},
        {"an X10 mouse report is swallowed", "abc", "\x1b[M !!", "abc", "abc", 32, 0},
        // Two refused keys that arrive together ring the bell once.
        {"up and down beep", "ab", Keys({keys::Up, keys::Down}), "ab", "ab", 31, 1},
        {"enter in the middle takes the whole line", "abcdef", Keys({left, left}), "abcdef",
         "abcdef", 33, 0},
        {"typed UTF-8 becomes code page 437", "caf\xc3\xa9", " \xe2\x82\xac", "café ", "caf\x82 ",
         34, 1},
        {"a wrapped answer edited in its first row", sixty,
         Keys({keys::Home, keys::Right, keys::Right, keys::Right, keys::Insert, "XY"}), edited,
         edited, 34, 0},
        {"a wrapped answer shortened in its first row", sixty,
         Keys({keys::Home, keys::Delete, keys::Delete}), sixty.substr(2), sixty.substr(2), 29, 0},
        {"255 characters accepted, the 256th refused", long255, "z", long255, long255, 0, 1},
    };
}

// The answer's glyphs laid out behind the prompt on rows of the width.
std::vector<std::string> AnswerRows(const std::string& prompt, const std::string& shown,
                                    int width) {
    // Split the UTF-8 text into characters, then into rows.
    std::vector<std::string> characters;
    for (const char ch : prompt + shown) {
        if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80)
            characters.back().push_back(ch);
        else
            characters.emplace_back(1, ch);
    }
    std::vector<std::string> rows(1);
    int used = 0;
    for (const std::string& ch : characters) {
        if (used == width) {
            rows.emplace_back();
            used = 0;
        }
        rows.back() += ch;
        ++used;
    }
    return rows;
}

TEST(TerminalEditing, OnTheScreen) {
    for (const EditingCase& c : EditingCases()) {
        const WorkDir work;
        auto program = pty::StartAtFirstQuestion(In(work));
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, c.typed);
        const std::vector<std::string> typedRows = AnswerRows(MultiCdPrompt, c.typed, 80);
        ASSERT_TRUE(pty::WaitUntil(*program, [&] {
            return pty::ScreenRow(*program, static_cast<int>(typedRows.size())) ==
                   Trimmed(typedRows.back());
        })) << c.name;
        pty::Type(*program, c.keys);
        const std::vector<std::string> rows = AnswerRows(MultiCdPrompt, c.shown, 80);
        const auto shownRight = [&] {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (pty::ScreenRow(*program, static_cast<int>(i) + 1) != Trimmed(rows[i]))
                    return false;
            }
            return program->bells == c.bells &&
                   (c.cursorColumn == 0 || pty::Cursor(*program) == CursorPlace{1, c.cursorColumn});
        };
        EXPECT_TRUE(pty::WaitUntil(*program, shownRight))
            << c.name << "\n"
            << pty::ScreenDump(*program) << "cursor column " << pty::Cursor(*program).column
            << ", bells " << program->bells;
        pty::Type(*program, keys::Enter);
        const int nextRow = static_cast<int>(rows.size()) + 1;
        EXPECT_TRUE(pty::WaitForRow(*program, nextRow, PathRequest)) << c.name << "\n"
                                                                     << pty::ScreenDump(*program);
        ExpectRows(*program, rows);
    }
}

TEST(TerminalEditing, TheAcceptedAnswer) {
    // With standard output redirected the accepted answer is written there when Enter ends
    // it, so the bytes of the answer can be compared.
    for (const EditingCase& c : EditingCases()) {
        const WorkDir work;
        PtyOptions options;
        options.outputToPipe = true;
        auto program = pty::StartAtFirstQuestion(In(work, options));
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, c.typed + c.keys + std::string(keys::Enter));
        ASSERT_TRUE(pty::WaitUntil(*program, [&] {
            return program->out.find(PathRequest) != std::string::npos;
        })) << c.name;
        // Standard output keeps the console's rows of 80 columns: CR LF where the answer wraps.
        std::string expected;
        const std::string line = MultiCdPrompt + c.accepted;
        for (std::size_t i = 0; i < line.size(); i += 80)
            expected += line.substr(i, 80) + "\r\n";
        EXPECT_EQ(program->out.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(program->bells, c.bells) << c.name;
    }
}

TEST(TerminalEditing, Runs) {
    // A path answer of 150 characters behind "? " takes two rows; a character deleted and one
    // inserted near its start move the rest across the row boundary and back.
    std::string answer;
    for (int i = 0; i < 150; ++i)
        answer.push_back(static_cast<char>('0' + i % 10));
    const std::string deleted = answer.substr(1);
    const std::string inserted = "AB" + deleted;
    RunEachInAWorkDir({
        // Esc alone: no further byte follows, and after a short while it counts as the key.
        {.name = "a lone Esc after a pause",
         .typed = {{{}, "abc"},
                   {{.rows = {{1, std::string(MultiCdPrompt) + "abc"}}}, "\x1b"},
                   {{.rows = {{1, MultiCdPrompt}}, .cursor = {1, 29}}, "[x"}},
         .end = {.rows = {{1, std::string(MultiCdPrompt) + "[x"}}}},
        {.name = "insert and delete in the middle of a wrapped answer",
         .typed = {{{}, "n\r" + answer + std::string(keys::Home) + std::string(keys::Delete)},
                   {{.rows = {{5, deleted.substr(78)}, {4, "? " + deleted.substr(0, 78)}}},
                    std::string(keys::Insert) + "AB"}},
         .end = {.rows = {{5, inserted.substr(78)}}},
         .firstRow = 4,
         .rows = {"? " + inserted.substr(0, 78)},
         .cursor = CursorPlace{4, 5}},
    });
}
TEST(TerminalBreak, CtrlCBehindTheTypedTextAndTheTerminalPutBack) {
    const WorkDir work;
    auto program = pty::StartAtFirstQuestion(In(work));
    ASSERT_NE(program, nullptr);
    const termios before = program->modesBefore;
    pty::Type(*program, "n\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 4, "?"));
    ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
    // The cursor stands inside the answer when Ctrl-C is typed.
    pty::Type(*program, "c:\\pcb" + std::string(keys::Left) + std::string(keys::Left));
    ASSERT_TRUE(pty::WaitUntil(*program, [&] {
        return pty::Cursor(*program) == CursorPlace{4, 7};
    }));
    pty::Type(*program, std::string(keys::CtrlC) + "more typed ahead\r");
    ASSERT_TRUE(pty::WaitForText(*program, "*Break*")) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 4), "? c:\\pcb*Break*");
    EXPECT_EQ(FinishRun(*program), 130);
    EXPECT_TRUE(SameModes(pty::Modes(*program), before));
    // The scroll region is gone: a line feed on the last row scrolls the whole screen now.
    const CursorPlace last = pty::Cursor(*program);
    EXPECT_GT(last.row, 1);  // the region's reset did not leave the cursor at the top
    const std::string rowTwo = pty::ScreenRow(*program, 2);
    vterm_input_write(program->vt, "\x1b[25;1H\n", 8);
    EXPECT_EQ(pty::ScreenRow(*program, 1), rowTwo);
    // Nothing typed ahead reached the next answer: no DIR-files path was taken.
    EXPECT_FALSE(pty::ScreenHolds(*program, "more typed ahead"));
}

TEST(TerminalBreak, TheRunsModes) {
    const WorkDir work;
    auto program = pty::StartAtFirstQuestion(In(work));
    ASSERT_NE(program, nullptr);
    // While an answer is typed: no echo, no line editing, no signal keys, no output
    // translation, and no suspend key at any time.
    const termios typing = pty::Modes(*program);
    EXPECT_EQ(typing.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(typing.c_oflag & OPOST, 0u);
    EXPECT_EQ(typing.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(typing.c_cc[VSUSP], _POSIX_VDISABLE);
    // Ctrl-Z typed at an answer is a key without a use: the beep, and the run goes on.
    pty::Type(*program, "\x1a");
    ASSERT_TRUE(pty::WaitUntil(*program, [&] { return program->bells == 1; }));
    pty::Type(*program, "n\r");
    EXPECT_TRUE(pty::WaitForRow(*program, 2, PathRequest));
}

TEST(TerminalBreak, NormalEndPutsTheTerminalBack) {
    const WorkDir work;
    auto program = pty::RunOnTerminal({.name = "a normal end",
                                       .options = In(work),
                                       .typed = {{{}, "n\rpcb\\cd1\re\r"}},
                                       .keyWaitAtEnd = true,
                                       .modesPutBack = true});
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->written.find("\x1b[r"), std::string::npos);
}
TEST(TerminalWidths, FortyAndHundredColumns) {
    RunEachInAWorkDir({
        {.name = "40 columns",
         .options = {.columns = 40},
         .typed = {{{}, std::string(20, 'n') + "\rpcb\\cd1\re\r"}},
         .end = {.cursorRowAtLeast = 10},
         .rows = {std::string(MultiCdPrompt) + std::string(12, 'n'), std::string(8, 'n'),
                  "Enter drive and path to PCBoard DIR file", "s for", "CD number:  1 ",
                  "? pcb\\cd1", DriveRequest, " 1 ", "? e"}},
        {.name = "100 columns",
         .options = {.columns = 100},
         .typed = {{{}, std::string(80, 'n') + "\rpcb\\cd1\re\r"}},
         .end = {.cursorRowAtLeast = 8},
         .rows = {std::string(MultiCdPrompt) + std::string(72, 'n'), std::string(8, 'n'),
                  PathRequest, "CD number:  1 ", "? pcb\\cd1", std::string(DriveRequest) + " 1 ",
                  "? e"}},
    });
}
TEST(TerminalScreen, Runs) {
    // Each rejected count takes three rows: ten of them scroll the screen, within every row but
    // the last, on a screen of 25 rows and of 30.
    std::string tenRejected = "y\r";
    for (int i = 0; i < 10; ++i)
        tenRejected.append("x").append(std::to_string(i)).append("\r");
    std::vector<pty::TerminalRun> runs;
    for (const int rows : {25, 30}) {
        std::vector<std::string> last = {"", "Redo from start", CountPrompt};
        for (int row = 25; row <= rows; ++row)
            last.emplace_back();
        runs.push_back({.name = std::to_string(rows) + " rows scrolled",
                        .options = {.rows = rows},
                        .typed = {{{}, tenRejected}},
                        .end = {.rows = {{21, std::string(CountPrompt) + "x9"}}, .answer = true},
                        .firstRow = 22,
                        .rows = last,
                        .cursor = CursorPlace{24, 33}});
    }
    // The glyphs of ESC (U+2190), CSI (U+00A2) and OSC (U+00A5) typed at the terminal become
    // those bytes in the answer, and are shown again as glyphs.
    const std::string glyphs = "←[2J¢31m←]0;owned•¥2;x•";
    runs.push_back({.name = "escape sequences in a typed answer show as glyphs",
                    .typed = {{{}, glyphs + "\r"}},
                    .end = {.rows = {{2, PathRequest}}},
                    .rows = {MultiCdPrompt + glyphs},
                    .bells = 0,
                    .titleChanges = 0});
    // The same sequences from redirected input, in UTF-8 and in the C locale.
    const std::string input =
        "n\r\x1b[2J\x9b"
        "31m\x1b]0;owned\x07\x9d"
        "2;x\x07\re\r";
    for (const auto& [locale, shown] :
         {std::pair<std::string, std::string>{"C.UTF-8", "? ←[2J¢31m←]0;owned•¥2;x•"},
          std::pair<std::string, std::string>{"C", "? ?[2J?31m?]0;owned??2;x?"}}) {
        runs.push_back(
            {.name = "escape sequences from redirected input, " + locale,
             .options = {.locale = locale, .inputFromPipe = true, .input = input},
             .atFirstQuestion = false,
             .end = {.rows = {{6, "? e"}, {1, std::string(MultiCdPrompt) + "n"}, {4, shown}}},
             .titleChanges = 0});
    }
    RunEachInAWorkDir(runs);
}
TEST(TerminalScreen, EscapeSequencesInADescriptionShowAsGlyphs) {
    // A DIR file's description holding ESC, CSI and OSC sequences: shown as glyphs, so it
    // cannot clear the screen, colour it or set the title. Its bell acts and takes no column,
    // so the zone move behind the description starts from column 35 and still reaches 43.
    const WorkDir work;
    const CdDir cd;
    ASSERT_FALSE(cd.hostPath.empty());
    cd.Write("DIR2",
             "\x1b[2J\x9b"
             "31m\x1b]0;owned\x07\x9d"
             "2;x",
             "CD \\UTILS");
    auto program = RunOneCd(work, cd, 80);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(pty::ScreenRow(*program, 10), "DIR2");
    EXPECT_EQ(pty::ScreenRow(*program, 11),
              "←[2J¢31m←]0;owned¥2;x" + std::string(21, ' ') + "E:\\UTILS")
        << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 1), std::string(MultiCdPrompt) + "n");
    EXPECT_EQ(program->titleChanges, 0);
    EXPECT_EQ(program->bells, 1);
}

TEST(TerminalStreams, InputRedirectedOutputOnTheTerminal) {
    RunEachInAWorkDir({{.name = "input redirected, output on the terminal",
                        .options = {.inputFromPipe = true, .input = "n\r\npcb\\cd1\r\ne\r\n"},
                        .atFirstQuestion = false,
                        .end = {.rows = {{6, "? e"}}},
                        .keyWaitAtEnd = true,
                        .rows = {std::string(MultiCdPrompt) + "n", PathRequest, "CD number:  1 ",
                                 "? pcb\\cd1", std::string(DriveRequest) + " 1 ", "? e"},
                        .modesPutBack = true}});
}
TEST(TerminalStreams, InputOnTheTerminalOutputRedirected) {
    // The terminal shows each question's rows and its prompt's row with the answer while it is
    // typed; standard output receives the whole dialogue.
    const WorkDir work;
    PtyOptions options;
    options.outputToPipe = true;
    auto program = pty::StartAtFirstQuestion(In(work, options));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(pty::Cursor(*program), (CursorPlace{1, 29}));
    pty::Type(*program, "n\rpcb\\cd9" + std::string(keys::Backspace) + "1\re\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 6, "? e")) << pty::ScreenDump(*program);
    ExpectRows(*program, {std::string(MultiCdPrompt) + "n", PathRequest, "CD number:  1 ",
                          "? pcb\\cd1", std::string(DriveRequest) + " 1 ", "? e"});
    FinishRun(*program);
    const std::string dialogue = std::string(MultiCdPrompt) + "n\r\n" + PathRequest +
                                 "\r\nCD number:  1 \r\n? pcb\\cd1\r\n" + DriveRequest +
                                 " 1 \r\n? e\r\n";
    EXPECT_EQ(program->out.substr(0, dialogue.size()), dialogue);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

}  // namespace
}  // namespace karvex
