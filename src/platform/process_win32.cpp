#include <windows.h>

#include <shellapi.h>

#include "platform/host_file.h"
#include "platform/host_win32.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace karvex {
namespace {

// The pause before the type-ahead is emptied: long enough that a key typed as the message
// appears is not taken for the answer to it.
constexpr ULONGLONG PauseMilliseconds = 333;
constexpr DWORD PauseSliceMilliseconds = 10;

// Sleeps for the pause; a stop cuts it short. Returns false when it did.
bool Pause() {
    const ULONGLONG until = GetTickCount64() + PauseMilliseconds;
    while (GetTickCount64() < until) {
        if (PendingStopSignal() != 0)
            return false;
        Sleep(PauseSliceMilliseconds);
    }
    return PendingStopSignal() == 0;
}

// Whether a key event is a key pressed, other than Shift, Ctrl or Alt alone.
bool IsKeyPress(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
        return false;
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
            return false;
        default:
            return true;
    }
}

}  // namespace

bool WriteStraight(const ConsoleDevice& device, std::string_view bytes) {
    std::size_t done = 0;
    return WriteAllBytes(device.outFd, bytes, nullptr, done) == 0;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // The arguments as typed, not as the ANSI code page can hold them.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool WriteToOutputStream(std::string_view bytes) {
    std::size_t done = 0;
    return WriteAllBytes(1, bytes, nullptr, done) == 0;
}

void WriteToErrorStream(std::string_view bytes) {
    std::size_t done = 0;
    WriteAllBytes(2, bytes, nullptr, done);
}

void WaitForKey(const ConsoleDevice& device) {
    const HANDLE input = HandleOfDescriptor(device.inFd);
    DWORD found = 0;
    if (!GetConsoleMode(input, &found))
        return;
    // One key, not shown, whatever the console's modes were: Ctrl-C counts as a key.
    SetConsoleMode(input, found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_PROCESSED_INPUT));
    if (Pause()) {
        FlushConsoleInputBuffer(input);
        while (AwaitInput(device.inFd, -1) == InputWait::Ready) {
            INPUT_RECORD record{};
            DWORD got = 0;
            if (!ReadConsoleInputW(input, &record, 1, &got))
                break;
            if (got == 1 && IsKeyPress(record)) {
                // The release of the key, and what else came with it, go too.
                Sleep(50);
                FlushConsoleInputBuffer(input);
                break;
            }
        }
    }
    SetConsoleMode(input, found);
}

}  // namespace karvex
