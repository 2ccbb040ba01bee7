#include "host/signals.h"

#include <sys/select.h>

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "host/terminal.h"

namespace karvex {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;
// Set when the terminal's size has changed (SIGWINCH), cleared by TakeResize.
volatile std::sig_atomic_t resizePending = 0;
// Set when the process has continued after a stop (SIGCONT), cleared by TakeContinue.
volatile std::sig_atomic_t continuePending = 0;

// The signals that end the run cleanly: the keyboard's (SIGINT, SIGQUIT), the terminal's hang-up,
// and every other one whose default action would end the process without a fault of its own:
// a request to end (SIGTERM), the user's signals, the timers and the CPU time limit.
constexpr int StopSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
// The conditions that become failed writes: a pipe whose reader has gone (EPIPE) and a file
// grown to the process's size limit (EFBIG).
constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};
// The faults of the program itself: they end the process as they would have, terminal put back.
constexpr int FatalSignals[] = {SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV};
// The signals of the terminal around the run: a resize, a stop from outside, the continue.
constexpr int ScreenSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// The handlers in force before the run, in the order: stop signals, ignored signals, fatal
// signals, screen signals.
constexpr std::size_t HandledCount = std::size(StopSignals) + std::size(IgnoredSignals) +
                                     std::size(FatalSignals) + std::size(ScreenSignals);
struct sigaction previous[HandledCount];
bool installed = false;

extern "C" void NoteStopSignal(int signalNumber) {
    if (pendingSignal == 0)
        pendingSignal = signalNumber;
}

// The handler is reset to the default on entry (SA_RESETHAND), so the signal raised again here
// ends the process as it would have without the handler once this returns.
extern "C" void EndOnFatalSignal(int signalNumber) {
    RestoreTerminalModes();
    raise(signalNumber);
}

extern "C" void NoteResize(int) {
    resizePending = 1;
}

extern "C" void NoteContinue(int) {
    continuePending = 1;
}

// A stop from outside (kill -TSTP): the terminal is put back as the shell expects it, then
// the process stops as it would have without the handler. Once it continues, the handler is
// in force again and the run brings the terminal and the screen back at its next clean point.
extern "C" void StopThenContinue(int signalNumber) {
    const int savedErrno = errno;
    PutTerminalBackForStop();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    sigaction(signalNumber, &standard, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &only, &before);
    raise(signalNumber);
    // Continued (or the stop was discarded, as it is for a process no shell can continue).
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(signalNumber, &ours, nullptr);
    continuePending = 1;
    errno = savedErrno;
}

void Install(std::size_t slot, int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, &previous[slot]);
}

// Installs the handler unless the signal was ignored when the run started: whoever started the
// process so (nohup, a shell's background job without job control) wants it ignored.
void InstallUnlessIgnored(std::size_t slot, int signalNumber, void (*handler)(int), int flags) {
    Install(slot, signalNumber, handler, flags);
    if (previous[slot].sa_handler == SIG_IGN)
        sigaction(signalNumber, &previous[slot], nullptr);
}

// The signals that a wait for input watches: with them held back, the check of their flags
// and the wait are one step.
sigset_t WatchedSignals(bool screenToo) {
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signalNumber : StopSignals)
        sigaddset(&watched, signalNumber);
    if (screenToo) {
        sigaddset(&watched, SIGWINCH);
        sigaddset(&watched, SIGCONT);
    }
    return watched;
}

InputWait Await(int fd, int timeoutMs, bool screenToo) {
    // The watched signals are held back while the flags are looked at; pselect lets them
    // through only while it waits, so one that is received in between interrupts the wait.
    const sigset_t watched = WatchedSignals(screenToo);
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &watched, &waiting);
    InputWait result = InputWait::Ready;
    for (;;) {
        if (pendingSignal != 0) {
            result = InputWait::Stop;
            break;
        }
        if (screenToo && (resizePending != 0 || continuePending != 0)) {
            result = InputWait::Redraw;
            break;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
        const int n = pselect(fd + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &limit,
                              &waiting);
        if (n > 0 || (n < 0 && errno != EINTR))
            break;
        if (n == 0) {
            result = InputWait::TimedOut;
            break;
        }
    }
    sigprocmask(SIG_SETMASK, &waiting, nullptr);
    return result;
}

}  // namespace

void InstallSignalHandling() {
    if (installed)
        return;
    std::size_t slot = 0;
    for (const int signalNumber : StopSignals)
        InstallUnlessIgnored(slot++, signalNumber, NoteStopSignal, 0);
    for (const int signalNumber : IgnoredSignals)
        Install(slot++, signalNumber, SIG_IGN, 0);
    for (const int signalNumber : FatalSignals)
        Install(slot++, signalNumber, EndOnFatalSignal, SA_RESETHAND);
    // These only note what happened (or put the terminal back for a stop): an interrupted
    // host call goes on by itself, and the wait for input is ended by pselect.
    Install(slot++, SIGWINCH, NoteResize, SA_RESTART);
    // A process started with stops ignored (no job control around it) keeps ignoring them.
    InstallUnlessIgnored(slot++, SIGTSTP, StopThenContinue, SA_RESTART);
    Install(slot++, SIGCONT, NoteContinue, SA_RESTART);
    installed = true;
}

void RestoreSignalHandling() {
    if (!installed)
        return;
    std::size_t slot = 0;
    for (const int signalNumber : StopSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    for (const int signalNumber : IgnoredSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    for (const int signalNumber : FatalSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    for (const int signalNumber : ScreenSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    installed = false;
}

std::span<const int> StopSignalNumbers() {
    return StopSignals;
}

void HoldStopSignalsToTheEnd() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signalNumber : StopSignals)
        sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

int PendingStopSignal() {
    return pendingSignal;
}

void NoteHangUp() {
    NoteStopSignal(SIGHUP);
}

int QuitSignalNumber() {
    return SIGQUIT;
}

bool IsInterruptSignal(int signalNumber) {
    return signalNumber == SIGINT;
}

int TakeStopSignal() {
    const int signalNumber = pendingSignal;
    // Acted on: from here a further stop signal is news again (it ends the key wait).
    pendingSignal = 0;
    return signalNumber;
}

bool TakeResize() {
    if (resizePending == 0)
        return false;
    resizePending = 0;
    return true;
}

bool TakeContinue() {
    if (continuePending == 0)
        return false;
    continuePending = 0;
    return true;
}

InputWait AwaitInput(int fd, int timeoutMs) {
    return Await(fd, timeoutMs, false);
}

InputWait AwaitInputOrScreenChange(int fd, int timeoutMs) {
    return Await(fd, timeoutMs, true);
}

}  // namespace karvex
