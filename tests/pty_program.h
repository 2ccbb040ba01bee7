// Starts the real karvex binary on a pseudo-terminal, types to it, and renders what it wrote
// into screen rows with libvterm.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace karvex::testing {

struct PtyOptions {
    bool inputFromPipe = false;  // standard input a pipe instead of the terminal
    std::string workDir;         // the current directory of the run; a fresh one when empty
    unsigned short rows = 25;
    unsigned short cols = 80;
};

struct PtyProgram {
    pid_t pid = -1;
    int master = -1;     // the terminal's other side: what is typed, what is shown
    int slave = -1;      // kept open here, so that the terminal's modes can be read at any time
    int inPipe = -1;     // the write end of standard input when it is a pipe
    std::string output;  // everything the program wrote to the terminal so far
    int exitCode = -1;   // once it has ended: exit status, or 128 + signal when killed by one
    unsigned short rows = 25;
    unsigned short cols = 80;
    TempDir scratch;  // the run's current directory when the test names none

    PtyProgram() = default;
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;
    ~PtyProgram() {
        if (pid > 0 && exitCode < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const int fd : {master, slave, inPipe}) {
            if (fd >= 0)
                close(fd);
        }
    }
};

// The terminal modes a test starts the program with: line editing on, as a shell leaves the
// terminal, and no echo by the terminal itself, so that the screen holds only what the
// program wrote.
inline void SetStartModes(int slave) {
    termios modes{};
    tcgetattr(slave, &modes);
    modes.c_lflag |= ICANON | ISIG;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    tcsetattr(slave, TCSANOW, &modes);
}

inline void StartOnPty(PtyProgram& program, const PtyOptions& options = {}) {
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.cols;
    program.rows = options.rows;
    program.cols = options.cols;
    if (openpty(&program.master, &program.slave, nullptr, nullptr, &size) != 0)
        return;
    SetStartModes(program.slave);
    int inPipe[2] = {-1, -1};
    if (options.inputFromPipe && pipe(inPipe) != 0)
        return;
    program.pid = fork();
    if (program.pid == 0) {
        setsid();
        ioctl(program.slave, TIOCSCTTY, 0);
        dup2(options.inputFromPipe ? inPipe[0] : program.slave, 0);
        dup2(program.slave, 1);
        close(program.master);
        close(program.slave);
        if (options.inputFromPipe) {
            close(inPipe[0]);
            close(inPipe[1]);
        }
        const std::string& runDir =
            options.workDir.empty() ? program.scratch.path : options.workDir;
        if (chdir(runDir.c_str()) != 0)
            _exit(126);
        std::string binary = KARVEX_BINARY;
        char* argv[] = {binary.data(), nullptr};
        execv(binary.c_str(), argv);
        _exit(127);
    }
    if (options.inputFromPipe) {
        close(inPipe[0]);
        program.inPipe = inPipe[1];
    }
}

// Reads what the program writes for up to timeoutMs, or until its output holds needle (when
// one is given) or it has ended. Returns whether needle was seen.
inline bool ReadOutput(PtyProgram& program, int timeoutMs, std::string_view needle = {}) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!needle.empty() && program.output.find(needle) != std::string::npos)
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready{program.master, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count() < 20 ? left.count() : 20)) == 1) {
            char buffer[4096];
            const ssize_t n = read(program.master, buffer, sizeof buffer);
            if (n > 0)
                program.output.append(buffer, static_cast<std::size_t>(n));
        } else if (program.exitCode >= 0) {
            return false;
        }
        int status = 0;
        if (program.exitCode < 0 && waitpid(program.pid, &status, WNOHANG) == program.pid) {
            program.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
}

// Waits up to timeoutMs for the program to end, reading its output meanwhile. Returns its
// exit code, or -1 while it is still running.
inline int WaitForExit(PtyProgram& program, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (program.exitCode < 0 && Clock::now() < deadline)
        ReadOutput(program, 20);
    if (program.exitCode >= 0)
        ReadOutput(program, 50);  // what is still on its way from the terminal
    return program.exitCode;
}

inline void Type(const PtyProgram& program, std::string_view bytes) {
    const int fd = program.inPipe >= 0 ? program.inPipe : program.master;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// The screen as a terminal of the program's size shows the output: one text per row, trailing
// blanks removed, characters outside ASCII as '?'.
inline std::vector<std::string> ScreenRows(const PtyProgram& program) {
    VTerm* vt = vterm_new(program.rows, program.cols);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt, program.output.data(), program.output.size());
    std::vector<std::string> rows;
    for (int row = 0; row < program.rows; ++row) {
        std::string text;
        for (int col = 0; col < program.cols; ++col) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
            const std::uint32_t ch = cell.chars[0];
            text.push_back(ch == 0 ? ' ' : ch < 128 ? static_cast<char>(ch) : '?');
        }
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    vterm_free(vt);
    return rows;
}

// The terminal's modes as the program left them, compared field by field.
inline bool SameModes(const termios& a, const termios& b) {
    if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
        a.c_lflag != b.c_lflag)
        return false;
    for (std::size_t i = 0; i < NCCS; ++i) {
        if (a.c_cc[i] != b.c_cc[i])
            return false;
    }
    return true;
}

}  // namespace karvex::testing
