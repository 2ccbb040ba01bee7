// Ctrl-W and Alt-Backspace at a pseudo-terminal, on a screen and on a terminal that draws no
// screen, and the moves written for a terminal type without a move to a column (TERM=vt100).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using pty::PtyOptions;
using testing::TempDir;

// The question ends without a blank, so an answer starts right behind the bracket. Its 28
// characters also enter the cursor arithmetic of the vt100 test, which must change with them.
constexpr const char* MultiCdPrompt = "Is this a multi-CD set [y/n]";
// Start of the question that follows; seeing it means the first answer was accepted.
constexpr const char* PathRequest = "Enter drive and path to PCBoard DIR files for";

std::string Trimmed(std::string text) {
    // The empty test must come first, because back() on an empty string is undefined.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST(WordKeys, CtrlWAndAltBackspaceDeleteTheWordBeforeTheCursor) {
    const std::string ctrlW = "\x17";
    const std::string altBackspace = "\x1b\x7f";
    const std::string left = "\x1b[D";
    struct Case {
        const char* name;
        std::string keys;
        std::string answer;
        bool movesCursor;  // a key that only a screen offers
    };
    const Case cases[] = {
        {"a path's last component", "c:\\pcb\\cd1" + ctrlW, "c:\\pcb\\", false},
        {"a backslash before the cursor goes with it", "c:\\pcb\\cd1\\" + ctrlW, "c:\\pcb\\",
         false},
        {"twice", "c:\\pcb\\cd1" + ctrlW + ctrlW, "c:\\", false},
        {"the drive's colon ends a word too", "c:\\pcb" + ctrlW + ctrlW, "", false},
        {"slashes of a host path", "/mnt/cd1/pcboard" + ctrlW, "/mnt/cd1/", false},
        {"blanks", "my cd one" + ctrlW, "my cd ", false},
        {"Alt-Backspace", "c:\\pcb\\cd1" + altBackspace, "c:\\pcb\\", false},
        {"nothing to delete", ctrlW + "x", "x", false},
        {"the cursor inside the answer", "e:\\pcb\\cd1" + left + left + left + ctrlW, "e:\\cd1",
         true},
    };
    struct Form {
        const char* name;
        std::string term;
        bool outputToPipe;
    };
    const Form forms[] = {
        {"screen", "xterm", false},
        {"no screen (TERM=dumb)", "dumb", false},
        {"standard output redirected", "xterm", true},
    };
    for (const Form& form : forms) {
        for (const Case& c : cases) {
            if (c.movesCursor && form.term == "dumb")
                continue;
            const std::string what = std::string(form.name) + ": " + c.name;
            // Declared ahead of the program, so the folder object is destroyed after the program
            // that works in it.
            TempDir board;
            PtyOptions options;
            options.workDir = board.path;
            options.term = form.term;
            options.outputToPipe = form.outputToPipe;
            auto program = pty::StartAtFirstQuestion(options);
            // A failed start returns from the whole test, so the remaining cases do not run.
            ASSERT_NE(program, nullptr) << what;
            pty::Type(*program, c.keys);
            // The edited row is checked before Enter, while the answer is still open. Redirected
            // output is compared only after Enter.
            if (!form.outputToPipe) {
                EXPECT_TRUE(pty::WaitUntil(
                    *program,
                    [&] {
                        const int row = pty::RowStartingWith(*program, MultiCdPrompt);
                        // Trimming makes "my cd " equal to "my cd" here; only the redirected form,
                        // compared untrimmed, proves that the blank before the deleted word stays.
                        return row > 0 &&
                               pty::ScreenRow(*program, row) == Trimmed(MultiCdPrompt + c.answer);
                    }))
                    << what << "\n"
                    << pty::ScreenDump(*program);
            }
            pty::Type(*program, "\r");
            if (form.outputToPipe) {
                // The redirected output must begin with exactly the question, the final answer and
                // CR LF, so any trace of the deleted characters or of the editing fails the
                // comparison.
                const std::string accepted = std::string(MultiCdPrompt) + c.answer + "\r\n";
                EXPECT_TRUE(pty::WaitUntil(*program, [&] {
                    return program->out.find(PathRequest) != std::string::npos;
                })) << what;
                EXPECT_EQ(program->out.substr(0, accepted.size()), accepted) << what;
            } else {
                EXPECT_TRUE(pty::WaitForText(*program, PathRequest)) << what << "\n"
                                                                     << pty::ScreenDump(*program);
                EXPECT_EQ(pty::ScreenRow(*program, pty::RowStartingWith(*program, MultiCdPrompt)),
                          Trimmed(MultiCdPrompt + c.answer))
                    << what;
            }
            // Holds for Ctrl-W on an empty answer too: it must stay silent.
            EXPECT_EQ(program->bells, 0) << what;
        }
    }
}

TEST(TerminalTypes, AVt100GetsNoMoveToAColumn) {
    // An answer wrapped over two rows of 40 columns and edited on both: the screen is the same
    // for TERM=vt100 as for xterm, and only xterm is sent CSI n G.
    const std::string typed(30, 'a');
    // Home and two moves right put Q over index 2. End and two moves left reach index 28 of 30,
    // Backspace removes index 27, and z then replaces the character that moved there.
    const std::string keys = typed + "\x1b[H\x1b[C\x1b[CQ\x1b[F\x1b[D\x1b[D\x7f" + "z";
    std::string answer = typed;
    answer[2] = 'Q';
    answer.erase(27, 1);  // the Backspace
    answer[27] = 'z';     // overwrites the character under the cursor
    const std::string line = MultiCdPrompt + answer;
    // The digits are optional, so a move written without a column number is found as well.
    const std::regex columnMove("\x1b\\[[0-9]*G");
    for (const char* term : {"vt100", "vt220", "xterm"}) {
        TempDir board;
        PtyOptions options;
        options.workDir = board.path;
        options.term = term;
        options.columns = 40;
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr) << term;
        pty::Type(*program, keys);
        // Waiting for row 2 covers the last keys: z is character 56 of the line, in column 16 of
        // that row.
        EXPECT_TRUE(pty::WaitForRow(*program, 2, line.substr(40))) << term << "\n"
                                                                   << pty::ScreenDump(*program);
        // The Q was typed before the z, so row 1 needs no wait of its own.
        EXPECT_EQ(pty::ScreenRow(*program, 1), line.substr(0, 40)) << term;
        // The cursor behind the z, on the answer's second row.
        EXPECT_EQ(pty::Cursor(*program), (pty::CursorPlace{2, 28 + 28 - 40 + 1})) << term;
        // The xterm run must find the move, which shows that the pattern can match and that its
        // absence for the other two means something.
        const bool moved = std::regex_search(program->written, columnMove);
        EXPECT_EQ(moved, std::string(term) == "xterm") << term;
    }
}

}  // namespace
}  // namespace karvex
