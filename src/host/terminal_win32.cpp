// The console's modes on Windows: saved at start, set for the run, put back at every end of it.
// The screen is drawn with the same terminal sequences as on POSIX, which the console carries
// out itself (virtual terminal processing), written to it as UTF-16; keys are read as the
// console's key events (terminal_keys_win32.cpp).
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "host/host_win32.h"
#include "host/terminal.h"
#include "host/terminal_ends.h"

namespace karvex {
namespace {

// The console's input and the screen the run draws on, and their modes as found.
HANDLE savedInput = INVALID_HANDLE_VALUE;
HANDLE savedOutput = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
bool saved = false;
// The input mode of the run, so that Ctrl-C can be switched without asking the console.
DWORD runInputMode = 0;
bool rawMode = false;
// Whether the screen's modes (the console's terminal sequences) are set.
bool screenMode = false;
// The descriptor on which a scroll region was set and not yet reset, or -1.
volatile LONG regionFd = -1;

// A crash (an access violation and the like) still puts the console back.
LONG WINAPI RestoreOnCrash(EXCEPTION_POINTERS*) {
    RestoreTerminalModes();
    return EXCEPTION_CONTINUE_SEARCH;
}

// From the first change of the console on, every end of the process puts it back.
void RestoreAtEveryEnd() {
    if (RestoreAtExitAndTerminate())
        SetUnhandledExceptionFilter(RestoreOnCrash);
}

bool ConsoleMode(HANDLE handle, DWORD& mode) {
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// The console's screen opened by its name, for a run whose standard output goes elsewhere:
// a descriptor kept for the rest of the run, or -1.
int ConsoleScreenDescriptor() {
    static int screen = -1;
    if (screen < 0) {
        const HANDLE handle =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            screen = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
            if (screen < 0)
                CloseHandle(handle);
        }
    }
    return screen;
}

// The screen's handle for a descriptor of the console: the descriptor's own when it is the
// screen, else the console's screen.
HANDLE ScreenHandleFor(int fd) {
    DWORD mode = 0;
    const HANDLE handle = HandleOfDescriptor(fd);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (ConsoleMode(handle, mode) && GetConsoleScreenBufferInfo(handle, &info))
        return handle;
    return HandleOfDescriptor(ConsoleScreenDescriptor());
}

// The screen's modes for the run: terminal sequences carried out by the console, a line feed
// that only moves down (the program writes its carriage returns), and the wrap at the end of a
// row deferred as a terminal defers it.
constexpr DWORD ScreenMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                             ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;

// A console without terminal sequences (a legacy console) refuses the mode: the run then
// writes plain lines on it (TerminalDrawsScreens).
bool SetScreenMode() {
    if (savedOutput == INVALID_HANDLE_VALUE)
        return false;
    screenMode = SetConsoleMode(savedOutput, ScreenMode) != 0 ||
                 SetConsoleMode(savedOutput, ScreenMode & ~DISABLE_NEWLINE_AUTO_RETURN) != 0;
    return screenMode;
}

}  // namespace

void SaveTerminalModes(int fd) {
    if (saved)
        return;
    DWORD mode = 0;
    const HANDLE input = HandleOfDescriptor(0);
    if (ConsoleMode(input, mode)) {
        savedInput = input;
        savedInputMode = mode;
    }
    const HANDLE screen = ScreenHandleFor(fd);
    if (ConsoleMode(screen, mode)) {
        savedOutput = screen;
        savedOutputMode = mode;
    }
    saved = savedInput != INVALID_HANDLE_VALUE || savedOutput != INVALID_HANDLE_VALUE;
}

bool EnterRawMode() {
    if (savedInput == INVALID_HANDLE_VALUE)
        return false;
    RestoreAtEveryEnd();
    // Key events as typed: no line editing or echo by the console, no mouse or window events
    // but a change of size; Ctrl-C is the console's control event until an answer is typed.
    DWORD mode = savedInputMode;
    mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                ENABLE_VIRTUAL_TERMINAL_INPUT);
    mode |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    if (!SetConsoleMode(savedInput, mode))
        return false;
    runInputMode = mode;
    rawMode = true;
    SetScreenMode();
    return true;
}

bool TerminalInRawMode() {
    return rawMode;
}

bool EnterQuietMode() {
    if (!saved)
        return false;
    RestoreAtEveryEnd();
    if (savedInput != INVALID_HANDLE_VALUE)
        SetConsoleMode(savedInput, savedInputMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    return SetScreenMode();
}

void SetAnswerTyping(bool typing) {
    if (!rawMode)
        return;
    const DWORD mode =
        typing ? runInputMode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT) : runInputMode;
    SetConsoleMode(savedInput, mode);
}

void EndAnswers() {
    // The console keeps key events apart: a line end typed ahead is one key either way.
}

void NoteScrollRegion(int fd) {
    RestoreAtEveryEnd();
    regionFd = fd;
}

void RestoreTerminalModes() {
    const int fd = static_cast<int>(InterlockedExchange(&regionFd, -1));
    if (fd >= 0) {
        // Save the cursor, reset the region (which homes the cursor), put the cursor back.
        static const wchar_t reset[] =
            L"\x1b"
            L"7\x1b[r\x1b"
            L"8";
        DWORD written = 0;
        WriteConsoleW(HandleOfDescriptor(fd), reset, static_cast<DWORD>(std::size(reset) - 1),
                      &written, nullptr);
    }
    rawMode = false;
    if (savedInput != INVALID_HANDLE_VALUE)
        SetConsoleMode(savedInput, savedInputMode);
    if (savedOutput != INVALID_HANDLE_VALUE)
        SetConsoleMode(savedOutput, savedOutputMode);
}

void PutTerminalBackForStop() {
    // Windows does not stop a console process from outside: nothing to put back for it.
}

void ReapplyTerminalModes() {
    if (rawMode)
        SetConsoleMode(savedInput, runInputMode);
    if (screenMode)
        SetScreenMode();
}

bool TerminalDrawsScreens() {
    return screenMode;
}

bool TerminalMovesToColumn() {
    // The console's virtual terminal sequences include the move to a column.
    return true;
}

void DiscardTypeAhead(int fd) {
    FlushConsoleInputBuffer(HandleOfDescriptor(fd));
}

bool ReadTerminalSize(int fd, TerminalSize& size) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(ScreenHandleFor(fd), &info))
        return false;
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return size.columns > 0;
}

bool LocaleIsUtf8() {
    // Windows keeps names and console text in Unicode, whatever the code pages say.
    return true;
}

std::string LocaleCharacterSet() {
    return "UTF-8";
}

int TerminalWriteDescriptor(int fd) {
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE handle = HandleOfDescriptor(fd);
    if (ConsoleMode(handle, mode) && GetConsoleScreenBufferInfo(handle, &info))
        return fd;
    return ConsoleScreenDescriptor();
}

int TerminalWriteError(int error) {
    // A console that closes ends the process through its control handler.
    return error;
}

}  // namespace karvex
