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

void OpenConsoleDevice(ConsoleDevice& device, bool readsInput) {
    device.inFd = readsInput ? 0 : -1;
    device.outFd = 1;
    device.inputIsTerminal = readsInput && IsConsole(0);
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
    LayOutConsoleScreen(device);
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
