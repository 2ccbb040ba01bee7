#include "host/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "dialogue/run_stop.h"
#include "dos/run_error.h"

namespace karvex {
namespace {

// A pipe with nothing in it yet, closed with the test.
struct EmptyPipe {
    int fds[2] = {-1, -1};
    EmptyPipe() { EXPECT_EQ(pipe(fds), 0); }
    ~EmptyPipe() {
        close(fds[0]);
        close(fds[1]);
    }
};

TEST(AwaitInput, ReadyOrTimedOut) {
    EmptyPipe empty;
    EXPECT_EQ(AwaitInput(empty.fds[0], 20), InputWait::TimedOut);
    ASSERT_EQ(write(empty.fds[1], "x", 1), 1);
    EXPECT_EQ(AwaitInput(empty.fds[0], -1), InputWait::Ready);
}

// A stop signal that came before the wait began ends it at once instead of being slept
// through, and acting on it turns it into a break with its number, once.
TEST(AwaitInput, AStopSignalReceivedBeforeTheWaitEndsIt) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGXCPU}) {
        SCOPED_TRACE(signalNumber);
        InstallSignalHandling();
        ASSERT_EQ(PendingStopSignal(), 0);
        raise(signalNumber);
        EXPECT_EQ(PendingStopSignal(), signalNumber);
        EmptyPipe empty;
        EXPECT_EQ(AwaitInput(empty.fds[0], 5000), InputWait::Stop);
        int raised = 0;
        try {
            ActOnStopSignal();
        } catch (const RunBreak& brk) {
            raised = brk.signalNumber;
        }
        EXPECT_EQ(raised, signalNumber);
        EXPECT_EQ(PendingStopSignal(), 0);
        EXPECT_NO_THROW(ActOnStopSignal());
        EXPECT_EQ(AwaitInput(empty.fds[0], 20), InputWait::TimedOut);
        RestoreSignalHandling();
    }
}

// A resize or a continue ends only the wait that asks for them, and each is taken once.
TEST(AwaitInput, AResizeOrAContinueEndsTheWaitForKeys) {
    struct Case {
        int signalNumber;
        bool (*take)();
    };
    for (const Case& c : {Case{SIGWINCH, TakeResize}, Case{SIGCONT, TakeContinue}}) {
        SCOPED_TRACE(c.signalNumber);
        InstallSignalHandling();
        EmptyPipe empty;
        EXPECT_EQ(AwaitInputOrScreenChange(empty.fds[0], 20), InputWait::TimedOut);
        raise(c.signalNumber);
        EXPECT_EQ(AwaitInput(empty.fds[0], 20), InputWait::TimedOut);
        EXPECT_EQ(AwaitInputOrScreenChange(empty.fds[0], 5000), InputWait::Redraw);
        EXPECT_TRUE(c.take());
        EXPECT_FALSE(c.take());
        EXPECT_EQ(AwaitInputOrScreenChange(empty.fds[0], 20), InputWait::TimedOut);
        EXPECT_EQ(PendingStopSignal(), 0);
        RestoreSignalHandling();
    }
}

TEST(SignalHandling, PutBackAsItWasFound) {
    struct Case {
        int signalNumber;
        bool ignoredBefore;   // ignored when the run starts (as nohup leaves SIGHUP)
        void (*during)(int);  // SIG_IGN, SIG_DFL, or nullptr for a handler of the run's own
    };
    const Case cases[] = {
        {SIGPIPE, false, SIG_IGN}, {SIGXFSZ, false, SIG_IGN}, {SIGQUIT, false, nullptr},
        {SIGUSR1, false, nullptr}, {SIGXCPU, false, nullptr}, {SIGWINCH, false, nullptr},
        {SIGTSTP, false, nullptr}, {SIGCONT, false, nullptr}, {SIGHUP, true, SIG_IGN},
        {SIGUSR2, true, SIG_IGN},  {SIGTSTP, true, SIG_IGN},  {SIGINT, true, SIG_IGN},
        {SIGSEGV, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signalNumber) + (c.ignoredBefore ? " ignored" : ""));
        struct sigaction found {};
        sigaction(c.signalNumber, nullptr, &found);
        // Whatever the test itself was started with (a background job ignores SIGINT).
        signal(c.signalNumber, c.ignoredBefore ? SIG_IGN : SIG_DFL);
        struct sigaction before {};
        sigaction(c.signalNumber, nullptr, &before);
        InstallSignalHandling();
        struct sigaction during {};
        sigaction(c.signalNumber, nullptr, &during);
        if (c.during != nullptr) {
            EXPECT_EQ(during.sa_handler, c.during);
        } else {
            EXPECT_NE(during.sa_handler, SIG_IGN);
            EXPECT_NE(during.sa_handler, SIG_DFL);
        }
        RestoreSignalHandling();
        struct sigaction after {};
        sigaction(c.signalNumber, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
        sigaction(c.signalNumber, &found, nullptr);
    }
}

}  // namespace
}  // namespace karvex
