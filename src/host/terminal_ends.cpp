// The ends of the process that put the terminal back, the same on every host.
#include "host/terminal_ends.h"

#include <cstdlib>
#include <exception>

#include "host/terminal.h"

namespace karvex {
namespace {

std::terminate_handler previousTerminate = nullptr;

// An exception that nothing catches still puts the terminal back before the process ends.
[[noreturn]] void RestoreThenTerminate() {
    RestoreTerminalModes();
    if (previousTerminate != nullptr)
        previousTerminate();
    std::abort();
}

}  // namespace

bool RestoreAtExitAndTerminate() {
    static bool registered = false;
    if (registered)
        return false;
    registered = true;
    std::atexit(RestoreTerminalModes);
    previousTerminate = std::set_terminate(RestoreThenTerminate);
    return true;
}

}  // namespace karvex
