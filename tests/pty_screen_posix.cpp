// The pseudo-terminal and the terminal emulator of the tests (pty_screen.h).
#include "pty_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace karvex::pty {

// The job goes first: when it has a process of its own, killing pid, which only waits for it,
// would leave it running. Nothing is signalled once exited is set, because the process has then
// been reaped and its number may belong to another. Only pid is a child of the test, so only pid
// is waited for.
PtyProgram::~PtyProgram() {
    if (pid > 0 && !exited) {
        if (job > 0 && job != pid)
            kill(job, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (const int fd : {master, slave, outPipe}) {
        if (fd >= 0)
            close(fd);
    }
    if (vt != nullptr)
        vterm_free(vt);
}

namespace pty_detail {

inline int CountBell(void* user) {
    // The user pointer is the PtyProgram given to vterm_screen_set_callbacks, so each program
    // counts its own bells.
    ++static_cast<PtyProgram*>(user)->bells;
    return 1;
}

inline int NoteProperty(VTermProp prop, VTermValue*, void* user) {
    if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME)
        ++static_cast<PtyProgram*>(user)->titleChanges;
    return 1;
}

// The entries go by position, so NoteProperty and CountBell must stay fourth and fifth, where
// libvterm looks for the property and bell callbacks.
inline const VTermScreenCallbacks Callbacks = {
    nullptr, nullptr, nullptr, NoteProperty, CountBell, nullptr, nullptr, nullptr,
};

// The leading byte carries the length and the top bits, each further byte six bits more. U+00E9
// gives C3 A9 and U+2500 gives E2 94 80.
inline void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace pty_detail

// Sets up the terminal and the pipes before the fork, so that both sides inherit them, and creates
// the emulator last; output written meanwhile waits in the terminal until Pump reads it. A failed
// setup step or fork returns null, while a failure in the child shows only as exit code 125, 126
// or 127.
std::unique_ptr<PtyProgram> StartOnPty(const PtyOptions& options) {
    auto program = std::make_unique<PtyProgram>();
    program->rows = options.rows;
    program->columns = options.columns;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&program->master, &program->slave, nullptr, nullptr, &size) != 0)
        return nullptr;
    if (options.tostop) {
        termios modes{};
        tcgetattr(program->slave, &modes);
        modes.c_lflag |= TOSTOP;
        tcsetattr(program->slave, TCSANOW, &modes);
    }
    // Taken after TOSTOP is set and before the fork, so it holds the modes exactly as the program
    // will find them.
    tcgetattr(program->slave, &program->modesBefore);
    // Written before any child exists, so these bytes already wait as typed-ahead input when the
    // program starts.
    if (!options.typedBefore.empty() &&
        write(program->master, options.typedBefore.data(), options.typedBefore.size()) !=
            static_cast<ssize_t>(options.typedBefore.size()))
        return nullptr;
    int jobPipe[2] = {-1, -1};
    if (options.asJob && options.inBackground && pipe(jobPipe) != 0)
        return nullptr;
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (options.inputFromPipe && pipe(inPipe) != 0)
        return nullptr;
    if (options.outputToPipe && pipe(outPipe) != 0)
        return nullptr;
    const pid_t pid = fork();
    if (pid < 0)
        return nullptr;
    if (pid == 0) {
        close(program->master);
        // Starts a new session with the slave as its controlling terminal and as descriptors 0, 1
        // and 2. The pipes must be put in place after this, or it would overwrite them.
        if (login_tty(program->slave) != 0)
            _exit(125);
        if (options.inputFromPipe) {
            dup2(inPipe[0], 0);
            close(inPipe[0]);
            // A write end left open here would keep the program from ever seeing the end of its
            // input.
            close(inPipe[1]);
        }
        if (options.outputToPipe) {
            dup2(outPipe[1], 1);
            close(outPipe[0]);
            close(outPipe[1]);
        }
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0)
            _exit(126);
        setenv("LC_ALL", options.locale.c_str(), 1);
        setenv("LANG", options.locale.c_str(), 1);
        // An ignored signal stays ignored across fork and execv, so the program starts with it
        // ignored.
        for (const int signalNumber : options.ignoredSignals)
            signal(signalNumber, SIG_IGN);
        // Set after LC_ALL and LANG, so an entry here can replace them, but before TERM, which
        // options.term or termUnset decides in the end. The split is at the first '=': "A=b=c"
        // sets A to "b=c", and an entry without '=' is skipped.
        for (const std::string& variable : options.environment) {
            const std::size_t equals = variable.find('=');
            if (equals != std::string::npos)
                setenv(variable.substr(0, equals).c_str(), variable.c_str() + equals + 1, 1);
        }
        if (options.termUnset)
            unsetenv("TERM");
        else
            setenv("TERM", options.term.c_str(), 1);
        // execv wants writable char pointers, so argv points into these copies, which must not
        // change once their addresses are taken.
        std::vector<std::string> copies = options.args;
        std::vector<char*> argv = {const_cast<char*>(KARVEX_BINARY)};
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (options.asJob) {
            // As a shell does it: the job in a group of its own, made the foreground group
            // before it starts; this process stays behind in the session and passes its end on.
            int go[2];
            // Holds the job back until its group and the foreground are settled; without it the
            // program could start while still in the background.
            if (pipe(go) != 0)
                _exit(125);
            const pid_t job = fork();
            if (job < 0)
                _exit(125);
            if (job == 0) {
                close(go[1]);
                // Parent and job both set the group, so it exists whichever of them runs first.
                setpgid(0, 0);
                char ready = 0;
                // Reads 0 bytes if the parent ends without giving the go, which works only because
                // the job closed its own copy of the write end.
                if (read(go[0], &ready, 1) != 1)
                    _exit(125);
                close(go[0]);
                execv(KARVEX_BINARY, argv.data());
                _exit(127);
            }
            close(go[0]);
            setpgid(job, job);
            if (options.inBackground) {
                // The job's process told to the test, which cannot learn it from the
                // terminal's foreground group.
                close(jobPipe[0]);
                if (write(jobPipe[1], &job, sizeof job) != sizeof job)
                    _exit(125);
                close(jobPipe[1]);
            } else {
                tcsetpgrp(0, job);
            }
            if (write(go[1], "g", 1) != 1)
                _exit(125);
            close(go[1]);
            int status = 0;
            // Repeats a wait that fails, as when a signal interrupts it. Without WUNTRACED a
            // stopped job does not end the wait, so this process lives until the job has really
            // ended.
            while (waitpid(job, &status, 0) < 0) {
            }
            // Passes the end on as a shell does: exit code 3 stays 3, and death by SIGKILL (9)
            // becomes 137.
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        execv(KARVEX_BINARY, argv.data());
        _exit(127);
    }
    program->pid = pid;
    // Stands unless a separate job is found below; when its number cannot be learned, job stays
    // equal to pid.
    program->job = pid;
    if (options.asJob && options.inBackground) {
        // With the test's write end closed, the read returns 0 instead of blocking if the child
        // ends before it reports a job.
        close(jobPipe[1]);
        pid_t job = -1;
        if (read(jobPipe[0], &job, sizeof job) == sizeof job)
            program->job = job;
        close(jobPipe[0]);
    } else if (options.asJob) {
        // The job is the terminal's foreground group once it has started.
        for (int attempt = 0; attempt < 500; ++attempt) {
            // The session's first foreground group is pid itself, so a different group means
            // tcsetpgrp has been called. 500 tries 10 ms apart give it about five seconds.
            const pid_t group = tcgetpgrp(program->master);
            if (group > 0 && group != pid) {
                program->job = group;
                break;
            }
            usleep(10000);
        }
    }
    if (options.inputFromPipe) {
        close(inPipe[0]);
        std::size_t done = 0;
        while (done < options.input.size()) {
            const ssize_t n =
                write(inPipe[1], options.input.data() + done, options.input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // Closing the write end is what tells the program that its input is over.
        close(inPipe[1]);
    }
    if (options.outputToPipe) {
        // Pump could never read the end of the pipe while the test itself held a write end.
        close(outPipe[1]);
        program->outPipe = outPipe[0];
    }
    program->vt = vterm_new(options.rows, options.columns);
    vterm_set_utf8(program->vt, 1);
    program->screen = vterm_obtain_screen(program->vt);
    // The callbacks keep this raw pointer; it stays valid when the unique_ptr is moved, since the
    // object itself does not move.
    vterm_screen_set_callbacks(program->screen, &pty_detail::Callbacks, program.get());
    vterm_screen_reset(program->screen, 1);
    return program;
}

// Waits once, up to timeoutMs, and reads at most one buffer from each descriptor, so a caller
// wanting everything must repeat it, as Drain does. Terminal bytes are kept raw in written and
// also drive the emulator; bytes from the pipe go only to out.
void Pump(PtyProgram& program, int timeoutMs) {
    pollfd fds[2] = {{program.master, POLLIN, 0}, {program.outPipe, POLLIN, 0}};
    const nfds_t count = program.outPipe >= 0 ? 2 : 1;
    if (poll(fds, count, timeoutMs) <= 0)
        return;
    char buffer[8192];
    if (fds[0].revents & POLLIN) {
        const ssize_t n = read(program.master, buffer, sizeof buffer);
        if (n > 0) {
            program.written.append(buffer, static_cast<std::size_t>(n));
            vterm_input_write(program.vt, buffer, static_cast<std::size_t>(n));
            vterm_screen_flush_damage(program.screen);
        }
    }
    // A pipe whose writers are gone and which is empty may report POLLHUP alone. The read then
    // returns 0, and outPipe becomes -1, the sign of the end that WaitForExit looks for.
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP))) {
        const ssize_t n = read(program.outPipe, buffer, sizeof buffer);
        if (n > 0) {
            program.out.append(buffer, static_cast<std::size_t>(n));
        } else {
            close(program.outPipe);
            program.outPipe = -1;
        }
    }
}

// Pumps without waiting until a pass adds no byte to written or out.
void Drain(PtyProgram& program) {
    for (;;) {
        const std::size_t before = program.written.size() + program.out.size();
        Pump(program, 0);
        if (program.written.size() + program.out.size() == before)
            return;
    }
}

void NoteExit(PtyProgram& program) {
    if (program.exited)
        return;
    int status = 0;
    // WNOHANG keeps this from blocking while the program runs. A process can be reaped only once,
    // hence the early return when exited is set.
    if (waitpid(program.pid, &status, WNOHANG) == program.pid) {
        program.exited = true;
        program.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

// The condition is tested at least once, even with a timeout of 0, and always on a drained screen.
// When the program has exited, its last output is drained and the condition gets one final test,
// so text written just before the end still counts.
bool WaitUntil(PtyProgram& program, const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Drain(program);
        if (done())
            return true;
        NoteExit(program);
        if (program.exited) {
            Drain(program);
            return done();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Pump(program, 20);
    }
}

// Rows count from 1 here and from 0 in libvterm. Trailing blanks are dropped, so a row written as
// "ab  " reads "ab" and an untouched row is empty.
std::string ScreenRow(const PtyProgram& program, int row) {
    std::string text;
    for (int column = 0; column < program.columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(program.screen, VTermPos{row - 1, column}, &cell);
        // 0 is an empty cell; 0xFFFFFFFF marks the second column of a double-width character,
        // which therefore reads as the character and a space.
        if (cell.chars[0] == 0 || cell.chars[0] == 0xFFFFFFFFu) {
            text.push_back(' ');
            continue;
        }
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
            pty_detail::AppendUtf8(text, cell.chars[i]);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string ScreenDump(const PtyProgram& program) {
    std::string dump;
    for (int row = 1; row <= program.rows; ++row)
        dump.append(row < 10 ? " " : "")
            .append(std::to_string(row))
            .append("|")
            .append(ScreenRow(program, row))
            .append("\n");
    return dump;
}

CursorPlace Cursor(const PtyProgram& program) {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(program.vt), &pos);
    return {pos.row + 1, pos.col + 1};
}

// Each row is searched by itself, so text that wraps onto the next row is not found, nor are
// blanks at a row's end.
bool ScreenHolds(const PtyProgram& program, std::string_view text) {
    for (int row = 1; row <= program.rows; ++row) {
        if (ScreenRow(program, row).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Returns 0 when no row matches, which cannot be mistaken for a row because they count from 1.
// With position 0, rfind tests only the start of the row.
int RowStartingWith(const PtyProgram& program, std::string_view text) {
    for (int row = 1; row <= program.rows; ++row) {
        if (ScreenRow(program, row).rfind(text, 0) == 0)
            return row;
    }
    return 0;
}

bool WaitForText(PtyProgram& program, std::string_view text, int timeoutMs) {
    return WaitUntil(
        program, [&] { return ScreenHolds(program, text); }, timeoutMs);
}

// The whole row must equal text; since ScreenRow drops trailing blanks, text must not end in one.
bool WaitForRow(PtyProgram& program, int row, std::string_view text, int timeoutMs) {
    return WaitUntil(
        program, [&] { return ScreenRow(program, row) == text; }, timeoutMs);
}

termios Modes(const PtyProgram& program) {
    termios modes{};
    // The test keeps its own slave descriptor open, so the modes the program set can be read from
    // outside it.
    tcgetattr(program.slave, &modes);
    return modes;
}

bool WaitForAnswerTyping(PtyProgram& program, int timeoutMs) {
    return WaitUntil(
        program,
        [&] {
            const termios modes = Modes(program);
            // All three must be off: keys then arrive singly, Ctrl-C is an ordinary byte, and the
            // terminal echoes nothing itself.
            return (modes.c_lflag & (ICANON | ISIG | ECHO)) == 0;
        },
        timeoutMs);
}

void Type(PtyProgram& program, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(program.master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
        // Takes the program's output between partial writes, so that it does not block on a full
        // terminal while more input is sent.
        Drain(program);
    }
}

void Resize(PtyProgram& program, int rows, int columns) {
    // Output already sent was meant for the old size, so the emulator takes it in before it
    // changes.
    Drain(program);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // A changed size makes the kernel send SIGWINCH to the terminal's foreground group.
    ioctl(program.master, TIOCSWINSZ, &size);
    vterm_set_size(program.vt, rows, columns);
    program.rows = rows;
    program.columns = columns;
}

bool IsStopped(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char stat[512] = {};
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0)
        return false;
    // pid (name) state ...: the state follows the last ')'.
    const char* end = std::strrchr(stat, ')');
    // The name may itself hold ')', so the last one counts: in "42 (a) b) T 1" the state is T. T
    // is stopped by a signal, t stopped by a tracer.
    return end != nullptr && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

int WaitForExit(PtyProgram& program, int timeoutMs) {
    // The condition becomes true through NoteExit inside WaitUntil, which tests it again after
    // seeing the exit. On a timeout the program is killed and reaped, and -1 stands for an exit
    // code.
    if (!WaitUntil(
            program, [&] { return program.exited; }, timeoutMs)) {
        kill(program.pid, SIGKILL);
        waitpid(program.pid, nullptr, 0);
        program.exited = true;
        return -1;
    }
    // What the program's standard output pipe still holds.
    while (program.outPipe >= 0)
        Pump(program, 100);
    return program.exitCode;
}

// An emulator with no process or terminal behind it: Feed supplies its bytes, and the same
// callbacks count bells and title changes as for a real program.
std::unique_ptr<PtyProgram> StartEmulator(int rows, int columns) {
    auto view = std::make_unique<PtyProgram>();
    view->rows = rows;
    view->columns = columns;
    view->vt = vterm_new(rows, columns);
    vterm_set_utf8(view->vt, 1);
    view->screen = vterm_obtain_screen(view->vt);
    vterm_screen_set_callbacks(view->screen, &pty_detail::Callbacks, view.get());
    vterm_screen_reset(view->screen, 1);
    return view;
}

void Feed(PtyProgram& view, std::string_view bytes) {
    view.written.append(bytes);
    vterm_input_write(view.vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(view.screen);
}

// Copies everything out, so the result outlives the emulator that RenderBytes destroys on return.
RenderedScreen Rendered(const PtyProgram& view) {
    RenderedScreen result;
    for (int row = 1; row <= view.rows; ++row)
        result.rows.push_back(ScreenRow(view, row));
    result.cursor = Cursor(view);
    result.bells = view.bells;
    result.titleChanges = view.titleChanges;
    return result;
}

RenderedScreen RenderBytes(std::string_view bytes, int rows, int columns) {
    const auto view = StartEmulator(rows, columns);
    Feed(*view, bytes);
    return Rendered(*view);
}

// Compares the flags and control characters field by field; line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The question can be on the screen before the terminal modes have changed, so both are awaited;
// an answer typed earlier could be echoed or held back by line editing. On failure the program is
// destroyed, which also kills it if it still runs.
std::unique_ptr<PtyProgram> StartAtFirstQuestion(const PtyOptions& options) {
    auto program = StartOnPty(options);
    if (program == nullptr || !WaitForText(*program, "Is this a multi-CD set [y/n]") ||
        !WaitForAnswerTyping(*program))
        return nullptr;
    return program;
}

void ExpectRows(const PtyProgram& program, int first, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string want = rows[i];
        // ScreenRow drops trailing blanks, so the expected row must lose them too.
        while (!want.empty() && want.back() == ' ')
            want.pop_back();
        const int row = first + static_cast<int>(i);
        // EXPECT rather than ASSERT, so every differing row is reported; with first 3, the second
        // entry is compared with row 4.
        EXPECT_EQ(ScreenRow(program, row), want) << "row " << row << "\n" << ScreenDump(program);
    }
}

}  // namespace karvex::pty
