// Starts the real karvex binary with bytes on standard input and collects what it writes.
// Host code: program_runner_posix.cpp, program_runner_win32.cpp.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace karvex::testing {

struct ProgramResult {
    std::string out;    // standard output, byte for byte
    std::string err;    // standard error
    int exitCode = -1;  // exit status, or 128 + signal when killed by one
    // Bytes the program read from files and streams (read and pread calls, as the host
    // counts them), or -1 when the host does not tell.
    long long bytesRead = -1;
    bool timedOut = false;  // it outlived its time and was killed
};

// How long a run may take before the runner kills it.
inline constexpr std::chrono::seconds RunTimeLimit{60};

// The settings that load a shared library into the program before its own (LD_PRELOAD). The
// library is named by its file name and found in its folder through LD_LIBRARY_PATH, because
// LD_PRELOAD itself splits at blanks and a checkout's path may hold one. A sanitizer build's
// runtime is told to accept the library loaded before it, and to leave leaks alone in a
// program a fault ends.
inline std::vector<std::string> PreloadOf(const std::string& library) {
    const std::size_t slash = library.rfind('/');
    return {"LD_PRELOAD=" + library.substr(slash + 1),
            "LD_LIBRARY_PATH=" + library.substr(0, slash == std::string::npos ? 0 : slash),
            "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
}

// Runs the program in workDir with the given arguments and, in environment, NAME=VALUE
// settings added to its environment. With no workDir it runs in a fresh temporary directory,
// so that the list files it writes go nowhere else. A program that outlives timeLimit is
// killed (timedOut, and the exit code of SIGKILL). binary: the program to start, the built one
// unless a copy of it is to run.
ProgramResult RunKarvex(const std::string& input, const std::string& workDir = "",
                        const std::vector<std::string>& args = {},
                        const std::vector<std::string>& environment = {},
                        std::chrono::milliseconds timeLimit = RunTimeLimit,
                        const std::string& binary = KARVEX_BINARY);

}  // namespace karvex::testing
