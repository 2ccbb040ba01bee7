// The stop events of a run on Windows: Ctrl-C, Ctrl-Break and the console's closing. The
// console's handler, which Windows calls on a thread of its own, only notes the event; the run
// ends in ordinary code at the next point where it can end cleanly, as with the stop signals
// of POSIX, whose numbers the events take: Ctrl-C and Ctrl-Break are the interrupt (2), a
// console that closes, a logoff or a shutdown the hang-up (1).
#include <windows.h>

#include "host/host_win32.h"
#include "host/signals.h"

namespace karvex {
namespace {

constexpr int InterruptNumber = 2;
constexpr int HangUpNumber = 1;

// How long the handler of a closing console holds the process up so that the run can end
// cleanly: Windows ends the process when the handler returns, and at the latest after 5 s.
constexpr DWORD CloseGraceMilliseconds = 4500;

// How often a wait for a pipe looks whether it has bytes: a pipe cannot be waited on.
constexpr DWORD PipePollMilliseconds = 10;

volatile LONG pendingStop = 0;
// Set when the console's size has changed (a size event read with the keys), cleared by
// TakeResize.
volatile LONG resized = 0;
HANDLE stopEvent = nullptr;  // set while a stop is pending
HANDLE runEnded = nullptr;   // set when the run has put everything back
bool installed = false;

BOOL WINAPI NoteControlEvent(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    InterlockedCompareExchange(&pendingStop, interrupt ? InterruptNumber : HangUpNumber, 0);
    // Reads that could wait long wait in AwaitInput, which the event wakes.
    SetEvent(stopEvent);
    if (!interrupt)
        WaitForSingleObject(runEnded, CloseGraceMilliseconds);
    return TRUE;
}

}  // namespace

std::span<const int> StopSignalNumbers() {
    // The console's events stand in for signals here: none is caught as one.
    return {};
}

void InstallSignalHandling() {
    if (installed)
        return;
    if (stopEvent == nullptr)
        stopEvent = CreateEventW(nullptr, TRUE, pendingStop != 0, nullptr);
    if (runEnded == nullptr)
        runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(runEnded);
    SetConsoleCtrlHandler(NoteControlEvent, TRUE);
    installed = true;
}

void RestoreSignalHandling() {
    if (!installed)
        return;
    SetConsoleCtrlHandler(NoteControlEvent, FALSE);
    installed = false;
    // A console that is closing may end the process now.
    SetEvent(runEnded);
}

void HoldStopSignalsToTheEnd() {
    // Ctrl-C and Ctrl-Break are ignored by the process from now on; a closing console still
    // ends it, as Windows allows nothing else.
    SetConsoleCtrlHandler(nullptr, TRUE);
}

int PendingStopSignal() {
    return static_cast<int>(pendingStop);
}

void NoteHangUp() {
    InterlockedCompareExchange(&pendingStop, HangUpNumber, 0);
    if (stopEvent != nullptr)
        SetEvent(stopEvent);
}

int QuitSignalNumber() {
    return 3;  // the number POSIX gives it, for the same exit code (131)
}

bool IsInterruptSignal(int signalNumber) {
    return signalNumber == InterruptNumber;
}

int TakeStopSignal() {
    const int signalNumber = static_cast<int>(InterlockedExchange(&pendingStop, 0));
    if (stopEvent != nullptr)
        ResetEvent(stopEvent);
    return signalNumber;
}

InputWait AwaitInput(int fd, int timeoutMs) {
    if (pendingStop != 0)
        return InputWait::Stop;
    const HANDLE input = HandleOfDescriptor(fd);
    const DWORD type = GetFileType(input);
    DWORD mode = 0;
    const ULONGLONG started = GetTickCount64();
    const auto left = [&]() -> DWORD {
        if (timeoutMs < 0)
            return INFINITE;
        const ULONGLONG spent = GetTickCount64() - started;
        return spent >= static_cast<ULONGLONG>(timeoutMs)
                   ? 0
                   : static_cast<DWORD>(static_cast<ULONGLONG>(timeoutMs) - spent);
    };
    if (type == FILE_TYPE_CHAR && GetConsoleMode(input, &mode)) {
        // The console's input can be waited on together with the stop: it is signalled while
        // it holds events.
        const HANDLE both[] = {stopEvent, input};
        const DWORD count = stopEvent != nullptr ? 2 : 1;
        const DWORD woke =
            WaitForMultipleObjects(count, stopEvent != nullptr ? both : both + 1, FALSE, left());
        if (woke == WAIT_TIMEOUT)
            return InputWait::TimedOut;
        if (stopEvent != nullptr && woke == WAIT_OBJECT_0)
            return InputWait::Stop;
        return pendingStop != 0 ? InputWait::Stop : InputWait::Ready;
    }
    if (type != FILE_TYPE_PIPE)
        return InputWait::Ready;  // a file, a device: reading does not wait for long
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0)
            return InputWait::Ready;  // bytes, or the end or an error for the read to report
        const DWORD remaining = left();
        if (remaining == 0)
            return InputWait::TimedOut;
        const DWORD slice = remaining < PipePollMilliseconds ? remaining : PipePollMilliseconds;
        if (stopEvent != nullptr ? WaitForSingleObject(stopEvent, slice) == WAIT_OBJECT_0
                                 : (Sleep(slice), false))
            return InputWait::Stop;
        if (pendingStop != 0)
            return InputWait::Stop;
    }
}

InputWait AwaitInputOrScreenChange(int fd, int timeoutMs) {
    if (resized != 0)
        return InputWait::Redraw;
    return AwaitInput(fd, timeoutMs);
}

void NoteConsoleResize() {
    InterlockedExchange(&resized, 1);
}

bool TakeResize() {
    return InterlockedExchange(&resized, 0) != 0;
}

bool TakeContinue() {
    // Windows stops no console process from outside, so none continues.
    return false;
}

}  // namespace karvex
