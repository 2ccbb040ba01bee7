// Runs of the program on a pseudo-terminal written as rows of a table: the terminal's options,
// the bytes typed and what each waits for, then the screen's rows, the exit code and the bells
// that the run must end with. One runner starts each row, types it, waits and compares, so
// that a test is its table and the checks a row cannot say.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pty_screen.h"

namespace karvex::pty {

// A state of the run waited for: every one of these that is set holds. Nothing set: no wait.
struct Until {
    std::vector<std::pair<int, std::string>> rows{};  // these rows show these texts
    std::string text{};                               // the screen holds this text somewhere
    CursorPlace cursor{};                             // the cursor stands here (row 0: not asked)
    int cursorRowAtLeast = 0;                         // the cursor has come down to this row
    int bells = -1;       // the terminal has rung this many bells (-1: not asked)
    bool answer = false;  // the program reads an answer (raw mode, its output taken in)
    std::string out{};    // standard output (a pipe) holds this text
};

// Bytes typed once the run has reached a state; first, when a size is given, the terminal
// resized to it, as a window resized by its user.
struct Typed {
    Until before{};
    std::string bytes{};
    int resizeRows = 0;
    int resizeColumns = 0;
};

struct TerminalRun {
    std::string name{};
    PtyOptions options{};
    // Started at its first question (the prompt shown, an answer read); otherwise started
    // and typed at from its first byte.
    bool atFirstQuestion = true;
    std::vector<Typed> typed{};
    Until end{};                    // waited for before the screen is compared
    std::optional<int> exitCode{};  // the run ends with it (waited for); unset: not waited for
    // The run ends with a wait for a key ("Hit any key to return to system"): the screen is
    // compared while it waits, then keys are typed until it has ended.
    bool keyWaitAtEnd = false;
    int firstRow = 1;                     // the row that rows[0] is
    std::vector<std::string> rows{};      // the screen's rows from firstRow (trailing blanks aside)
    std::vector<std::string> holds{};     // texts somewhere on the screen
    std::vector<std::string> lacks{};     // texts nowhere on the screen
    std::optional<CursorPlace> cursor{};  // the cursor at the end
    std::optional<int> bells{};           // the bells rung in all
    std::optional<int> titleChanges{};    // the times the window title was set
    bool modesPutBack = false;            // the terminal's modes are as before the run
    bool noEscapeSequence = false;        // no byte 27 reached the terminal
};

// Waits for the state; false when it did not come before the program ended or the deadline.
bool WaitFor(PtyProgram& program, const Until& until);

// Runs one row: starts the program, types each step once its state has come, waits for the
// end, and compares everything the row names; a failure names the row and shows the screen.
// Gives the program for the checks the row cannot say, or nullptr when it did not start (a
// failure too).
std::unique_ptr<PtyProgram> RunOnTerminal(const TerminalRun& run);

// Each row of the table run and compared in turn.
void RunOnTerminal(const std::vector<TerminalRun>& runs);

// Ends a run that waits for a key after a break or a failure. The wait empties the
// type-ahead after a short pause, so a key is typed again until the program has ended.
int FinishRun(PtyProgram& program);

}  // namespace karvex::pty
