#include "platform/signals.h"

#include <sys/select.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/terminal.h"

namespace karvex {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int FatalSignals[] = {SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGBUS, SIGSEGV};

// The handlers in force before the run, in the order: stop signals, SIGPIPE, fatal signals.
constexpr std::size_t HandledCount = std::size(StopSignals) + 1 + std::size(FatalSignals);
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

void Install(std::size_t slot, int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, &previous[slot]);
}

}  // namespace

void InstallSignalHandling() {
    if (installed)
        return;
    std::size_t slot = 0;
    for (const int signalNumber : StopSignals)
        Install(slot++, signalNumber, NoteStopSignal, 0);
    Install(slot++, SIGPIPE, SIG_IGN, 0);
    for (const int signalNumber : FatalSignals)
        Install(slot++, signalNumber, EndOnFatalSignal, SA_RESETHAND);
    installed = true;
}

void RestoreSignalHandling() {
    if (!installed)
        return;
    std::size_t slot = 0;
    for (const int signalNumber : StopSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    sigaction(SIGPIPE, &previous[slot++], nullptr);
    for (const int signalNumber : FatalSignals)
        sigaction(signalNumber, &previous[slot++], nullptr);
    installed = false;
}

int PendingStopSignal() {
    return pendingSignal;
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

InputWait AwaitInput(int fd, int timeoutMs) {
    // The stop signals are held back while the flag is looked at; pselect lets them through
    // only while it waits, so one that is received in between interrupts the wait.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signalNumber : StopSignals)
        sigaddset(&stops, signalNumber);
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &stops, &waiting);
    InputWait result = InputWait::Ready;
    for (;;) {
        if (pendingSignal != 0) {
            result = InputWait::Stopped;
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

}  // namespace karvex
