/*
 * Drives a program on a pseudo-terminal through one table row: start, wait and type step by step,
 * wait for the end state, then compare. WaitFor turns an Until into one condition polled against
 * the screen, and FinishRun gets a run past its closing key wait. Checks of the screen come before
 * those keys are typed, checks of totals and modes after.
 */
#include "terminal_runs.h"

#include <gtest/gtest.h>

namespace karvex::pty {

bool WaitFor(PtyProgram& program, const Until& until) {
    const bool reached = WaitUntil(program, [&] {
        for (const auto& [row, text] : until.rows) {
            if (ScreenRow(program, row) != text)
                return false;
        }
        // Unset members pass by their defaults. The bells must match exactly, so a bell too many
        // fails the wait.
        return (until.text.empty() || ScreenHolds(program, until.text)) &&
               (until.cursor.row == 0 || Cursor(program) == until.cursor) &&
               Cursor(program).row >= until.cursorRowAtLeast &&
               (until.bells < 0 || program.bells == until.bells) &&
               (until.out.empty() || program.out.find(until.out) != std::string::npos);
    });
    // Asked only after the rest holds, since this is a wait of its own and not a test of the
    // present state.
    return reached && (!until.answer || WaitForAnswerTyping(program));
}

int FinishRun(PtyProgram& program) {
    WaitUntil(program, [&] {
        return program.exited || ScreenHolds(program, "Hit any key to return to system");
    });
    // At most 50 keys with 200 ms after each, so a program that ignores them holds the test for
    // about ten seconds before the last wait.
    for (int attempt = 0; attempt < 50 && !program.exited; ++attempt) {
        Type(program, "x");
        WaitUntil(
            program, [&] { return program.exited; }, 200);
    }
    return WaitForExit(program);
}

std::unique_ptr<PtyProgram> RunOnTerminal(const TerminalRun& run) {
    SCOPED_TRACE(run.name);
    auto program =
        run.atFirstQuestion ? StartAtFirstQuestion(run.options) : StartOnPty(run.options);
    if (program == nullptr) {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    for (std::size_t step = 0; step < run.typed.size(); ++step) {
        // A step that fails ends the row, but the program is still returned: a non-null result
        // does not mean that the row passed.
        if (!WaitFor(*program, run.typed[step].before)) {
            ADD_FAILURE() << "step " << step << " waited in vain\n" << ScreenDump(*program);
            return program;
        }
        const Typed& typed = run.typed[step];
        // A column count without a row count resizes nothing.
        if (typed.resizeRows > 0)
            Resize(*program, typed.resizeRows, typed.resizeColumns);
        if (!typed.bytes.empty())
            Type(*program, typed.bytes);
    }
    if (!WaitFor(*program, run.end)) {
        ADD_FAILURE() << "the end waited in vain\n" << ScreenDump(*program);
        return program;
    }
    // A run that ends with a wait for a key is compared while it waits; any other once it
    // has ended, when an exit code is asked for.
    if (!run.keyWaitAtEnd && run.exitCode) {
        EXPECT_EQ(WaitForExit(*program), *run.exitCode) << ScreenDump(*program);
    }
    ExpectRows(*program, run.firstRow, run.rows);
    for (const std::string& text : run.holds)
        EXPECT_TRUE(ScreenHolds(*program, text)) << text << "\n" << ScreenDump(*program);
    for (const std::string& text : run.lacks)
        EXPECT_FALSE(ScreenHolds(*program, text)) << text << "\n" << ScreenDump(*program);
    if (run.cursor) {
        EXPECT_EQ(Cursor(*program), *run.cursor);
    }
    if (run.keyWaitAtEnd) {
        const int code = FinishRun(*program);
        if (run.exitCode) {
            EXPECT_EQ(code, *run.exitCode) << ScreenDump(*program);
        }
    }
    // The counts are compared last so that they take in what the program wrote while ending.
    if (run.bells) {
        EXPECT_EQ(program->bells, *run.bells);
    }
    if (run.titleChanges) {
        EXPECT_EQ(program->titleChanges, *run.titleChanges);
    }
    if (run.modesPutBack) {
        EXPECT_TRUE(SameModes(Modes(*program), program->modesBefore));
    }
    if (run.noEscapeSequence) {
        EXPECT_EQ(program->written.find('\x1b'), std::string::npos);
    }
    return program;
}

void RunOnTerminal(const std::vector<TerminalRun>& runs) {
    // The returned program is dropped here, and a failed row does not keep the next from running.
    for (const TerminalRun& run : runs)
        RunOnTerminal(run);
}

}  // namespace karvex::pty
