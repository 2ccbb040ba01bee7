#include "platform/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "dos/run_error.h"
#include "driver/run_stop.h"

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
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        InstallSignalHandling();
        ASSERT_EQ(PendingStopSignal(), 0);
        raise(signalNumber);
        EXPECT_EQ(PendingStopSignal(), signalNumber);
        EmptyPipe empty;
        EXPECT_EQ(AwaitInput(empty.fds[0], 5000), InputWait::Stopped);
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

TEST(SignalHandling, PutBackAsItWasFound) {
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    InstallSignalHandling();
    struct sigaction during {};
    sigaction(SIGPIPE, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    RestoreSignalHandling();
    struct sigaction after {};
    sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace karvex
