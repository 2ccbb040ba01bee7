// The console device's side that talks to Windows: which standard streams are the console, and
// reading standard input.
#include <windows.h>

#include "platform/console_device.h"
#include "platform/host_win32.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace karvex {
namespace {

bool IsConsole(int fd) {
    DWORD mode = 0;
    const HANDLE handle = HandleOfDescriptor(fd);
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

void OpenConsoleDevice(ConsoleDevice& device) {
    device.inFd = 0;
    device.outFd = 1;
    device.inputIsTerminal = IsConsole(0);
    device.outputIsTerminal = IsConsole(1);
    // The console shows every glyph of code page 437: it takes text as Unicode.
    device.utf8 = device.inputIsTerminal || device.outputIsTerminal;
    // The console's modes first: whether it carries out the screen's sequences decides how
    // the run draws on it.
    if (device.inputIsTerminal) {
        SaveTerminalModes(device.outputIsTerminal ? 1 : 0);
        EnterRawMode();
    } else if (device.outputIsTerminal) {
        SaveTerminalModes(1);
        EnterQuietMode();
    }
    device.plainTerminal =
        (device.inputIsTerminal || device.outputIsTerminal) && !TerminalDrawsScreens();
    device.width = 80;
    device.rows = 25;
    TerminalScreen& screen = device.screen;
    screen = TerminalScreen{};
    screen.utf8 = device.utf8;
    TerminalSize size;
    if (device.plainTerminal) {
        // Plain lines at the console's width; the answer is echoed on the console as typed.
        if (device.outputIsTerminal && ReadTerminalSize(1, size))
            device.width = size.columns;
        if (!device.outputIsTerminal && device.inputIsTerminal)
            screen.fd = TerminalWriteDescriptor(0);
        if (ReadTerminalSize(device.outputIsTerminal ? 1 : 0, size))
            screen.width = size.columns;
    } else if (device.outputIsTerminal) {
        screen.fd = 1;
        if (ReadTerminalSize(1, size)) {
            device.width = size.columns;
            if (size.rows > 0 && size.rows < 25)
                device.rows = size.rows;
        }
        screen.width = device.width;
        screen.rows = device.rows;
    } else if (device.inputIsTerminal) {
        // Output goes elsewhere; the console shows only the answers while they are typed.
        screen.fd = TerminalWriteDescriptor(0);
        if (ReadTerminalSize(0, size))
            screen.width = size.columns;
        screen.rows = 25;
    }
}

int DeviceReadByte(ConsoleDevice& device) {
    if (device.inPos >= device.inBuffer.size()) {
        device.inBuffer.clear();
        device.inPos = 0;
        if (device.inFd < 0 || device.inEnded)
            return -1;
        DeviceFlush(device);
        // A stop that comes while the run waits for an answer ends the wait.
        if (AwaitInput(device.inFd, -1) == InputWait::Stopped)
            return DeviceStopped;
        char chunk[4096];
        DWORD got = 0;
        if (!ReadFile(HandleOfDescriptor(device.inFd), chunk, sizeof chunk, &got, nullptr) ||
            got == 0) {
            device.inEnded = true;
            return -1;
        }
        device.inBuffer.assign(chunk, got);
    }
    return static_cast<unsigned char>(device.inBuffer[device.inPos++]);
}

void DeviceDiscardTypeAhead(ConsoleDevice& device) {
    device.inBuffer.clear();
    device.inPos = 0;
    if (device.inputIsTerminal && device.inFd >= 0)
        DiscardTypeAhead(device.inFd);
}

}  // namespace karvex
