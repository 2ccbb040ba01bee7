#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include "host/host_file.h"
#include "host/host_win32.h"
#include "host/process.h"
#include "host/signals.h"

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

bool standardOutputWasClosed = false;

}  // namespace

void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        const HANDLE handle = HandleOfDescriptor(fd);
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
            continue;
        // A stream the process was started without: the null device takes its place, in the
        // C runtime's descriptor as in the standard handle.
        const HANDLE null =
            CreateFileW(L"NUL", fd == 0 ? GENERIC_READ : GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (null != INVALID_HANDLE_VALUE) {
            const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(null), 0);
            if (opened >= 0 && opened != fd) {
                _dup2(opened, fd);
                _close(opened);
            }
            SetStdHandle(fd == 0   ? STD_INPUT_HANDLE
                         : fd == 1 ? STD_OUTPUT_HANDLE
                                   : STD_ERROR_HANDLE,
                         HandleOfDescriptor(fd));
        }
        if (fd == 1)
            standardOutputWasClosed = true;
    }
}

bool StandardOutputWasClosed() {
    return standardOutputWasClosed;
}

std::string_view DocumentationPlace() {
    return "karvex.html and README.txt beside karvex.exe";
}

std::string EmptyFileCommand(std::string_view file) {
    return "type nul > " + std::string(file);
}

std::string LicensePlace() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0)
            return "the LICENSE file of its source";
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    const std::wstring license = self.substr(0, self.find_last_of(L"\\/") + 1) + L"LICENSE.txt";
    const DWORD attributes = GetFileAttributesW(license.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "the LICENSE file of its source";
    return Utf8FromWide(license);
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

void WaitForKey(int inFd, int, std::string_view) {
    const HANDLE input = HandleOfDescriptor(inFd);
    DWORD found = 0;
    if (!GetConsoleMode(input, &found))
        return;
    // One key, not shown, whatever the console's modes were: Ctrl-C counts as a key.
    SetConsoleMode(input, found & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_PROCESSED_INPUT));
    if (Pause()) {
        FlushConsoleInputBuffer(input);
        while (AwaitInput(inFd, -1) == InputWait::Ready) {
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
