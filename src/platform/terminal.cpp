/*
 * Copies a terminal's modes and later writes them back.
 */
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

namespace karvex {
namespace {

termios savedModes{};
// Stays -1 until a save succeeds; until then a restore does nothing.
int savedFd = -1;

}  // namespace

void SaveTerminalModes(int fd) {
    if (isatty(fd) == 1 && tcgetattr(fd, &savedModes) == 0)
        savedFd = fd;
}

void RestoreTerminalModes() {
    if (savedFd >= 0)
        tcsetattr(savedFd, TCSAFLUSH, &savedModes);
}

}  // namespace karvex
