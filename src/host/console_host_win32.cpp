// The console's host calls on Windows: which standard streams are the console, and reading
// standard input.
#include <windows.h>

#include "host/console_host.h"
#include "host/host_win32.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {
namespace {

bool IsConsole(int fd) {
    DWORD mode = 0;
    const HANDLE handle = HandleOfDescriptor(fd);
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

ConsoleStreams FindConsoleStreams(bool readsInput) {
    ConsoleStreams streams;
    streams.inputIsTerminal = readsInput && IsConsole(0);
    streams.outputIsTerminal = IsConsole(1);
    // The console shows every glyph of code page 437: it takes text as Unicode.
    streams.utf8 = streams.inputIsTerminal || streams.outputIsTerminal;
    return streams;
}

bool StandardErrorIsTerminal() {
    return IsConsole(2);
}

void SetConsoleModes(const ConsoleStreams& streams) {
    if (streams.inputIsTerminal) {
        SaveTerminalModes(streams.outputIsTerminal ? 1 : 0);
        EnterRawMode();
    } else if (streams.outputIsTerminal) {
        SaveTerminalModes(1);
        EnterQuietMode();
    }
}

InputRead ReadInputBytes(int fd, std::string& bytes) {
    // A stop that comes while the run waits for an answer ends the wait.
    if (AwaitInput(fd, -1) == InputWait::Stop)
        return InputRead::Stop;
    char chunk[4096];
    DWORD got = 0;
    if (!ReadFile(HandleOfDescriptor(fd), chunk, sizeof chunk, &got, nullptr) || got == 0)
        return InputRead::Ended;
    bytes.append(chunk, got);
    return InputRead::Read;
}

}  // namespace karvex
