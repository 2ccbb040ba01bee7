// Starts the real karvex binary on a pseudo-terminal, renders what it writes with libvterm (a
// real terminal emulator), types keys into it and reads the screen back as rows of text.
//
// Waits are for a state of the program (its prompt on the screen, the terminal in raw mode,
// its end), each with a deadline that only turns a hang into a failure; nothing is asserted on
// time.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace karvex::pty {

struct PtyOptions {
    int columns = 80;
    int rows = 25;
    std::string workDir{};           // the program's current directory; the test's when empty
    std::string locale = "C.UTF-8";  // LC_ALL and LANG of the program
    bool inputFromPipe = false;      // standard input a pipe holding `input`, output the terminal
    std::string input{};             // the bytes of that pipe
    bool outputToPipe = false;       // standard output a pipe (read into `out`), input the terminal
    std::string term = "xterm";      // TERM of the program
    bool termUnset = false;          // no TERM at all
    // The program runs as a job of the terminal's session, as a shell starts it (a process
    // of its own group, in the foreground, whose parent stays in the session): so that a
    // stop signal stops it. `job` is then its process, `pid` the session's leader.
    bool asJob = false;
    // With asJob: the job is left in the background, as `karvex ... &` leaves it; the
    // terminal's foreground group stays the session leader's.
    bool inBackground = false;
    // The terminal's tostop mode set before the program starts (stty tostop): a background job
    // that writes to the terminal is stopped.
    bool tostop = false;
    std::vector<std::string> args{};  // the program's arguments
    // Environment variables set for the program, each NAME=VALUE.
    std::vector<std::string> environment{};
    // Bytes typed at the terminal before the program starts, while the terminal is in the
    // modes a shell leaves it in for the command it runs (lines, echo).
    std::string typedBefore{};
    // Signals ignored when the program starts, as nohup leaves SIGHUP.
    std::vector<int> ignoredSignals{};
};

struct PtyProgram {
    pid_t pid = -1;
    pid_t job = -1;    // the program's own process (pid unless started as a job)
    int master = -1;   // the terminal's side that the test reads and types on
    int slave = -1;    // the program's side, kept open here so its modes can be read at the end
    int outPipe = -1;  // the program's standard output when it is a pipe
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 0;
    int columns = 0;
    termios modesBefore{};  // the terminal's modes before the program started
    std::string written;    // every byte the program wrote to the terminal
    std::string out;        // every byte on the standard output pipe
    int bells = 0;          // bells the terminal rang
    int titleChanges = 0;   // times the window title was set
    bool exited = false;
    int exitCode = -1;  // exit status, or 128 + signal when killed by one

    PtyProgram() = default;
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;
    ~PtyProgram();
};

// Starts the program. Returns null when the pseudo-terminal or the process cannot be made.
std::unique_ptr<PtyProgram> StartOnPty(const PtyOptions& options = {});

// Takes in what the program has written, waiting at most timeoutMs for the first bytes.
void Pump(PtyProgram& program, int timeoutMs);

// Takes in everything the program has written so far, without waiting.
void Drain(PtyProgram& program);

void NoteExit(PtyProgram& program);

// Pumps output until done() holds or the program has ended without it (false), or until the
// deadline that guards against a hang (false).
bool WaitUntil(PtyProgram& program, const std::function<bool()>& done, int timeoutMs = 10000);

// One row of the rendered screen (from 1), as UTF-8 with trailing blanks removed.
std::string ScreenRow(const PtyProgram& program, int row);

// The whole screen, one numbered row a line: for failure messages.
std::string ScreenDump(const PtyProgram& program);

// The terminal's cursor: row and column from 1.
struct CursorPlace {
    int row = 0;
    int column = 0;
    bool operator==(const CursorPlace&) const = default;
};
CursorPlace Cursor(const PtyProgram& program);

bool ScreenHolds(const PtyProgram& program, std::string_view text);

// The first row of the screen (from 1) that begins with text, or 0.
int RowStartingWith(const PtyProgram& program, std::string_view text);

bool WaitForText(PtyProgram& program, std::string_view text, int timeoutMs = 10000);

bool WaitForRow(PtyProgram& program, int row, std::string_view text, int timeoutMs = 10000);

// The terminal's current modes (the program's side).
termios Modes(const PtyProgram& program);

// Waits until the program reads an answer: the terminal in raw mode with the signal keys off
// (so that Ctrl-C is read as the byte 3), and all its output taken in.
bool WaitForAnswerTyping(PtyProgram& program, int timeoutMs = 10000);

// Types bytes at the terminal's keyboard.
void Type(PtyProgram& program, std::string_view bytes);

// Gives the terminal a new size, as a window resized by its user: the program receives
// SIGWINCH, and the emulator takes the size too.
void Resize(PtyProgram& program, int rows, int columns);

// Whether the process is stopped (its state in /proc).
bool IsStopped(pid_t pid);

// Waits for the program's end; its exit code, or -1 when it did not end in time (it is
// killed then).
int WaitForExit(PtyProgram& program, int timeoutMs = 10000);

// Special keys as an xterm sends them.
namespace keys {
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view Left = "\x1b[D";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view HomeSs3 = "\x1bOH";
inline constexpr std::string_view EndSs3 = "\x1bOF";
inline constexpr std::string_view LeftSs3 = "\x1bOD";
inline constexpr std::string_view Insert = "\x1b[2~";
inline constexpr std::string_view Delete = "\x1b[3~";
inline constexpr std::string_view CtrlC = "\x03";
}  // namespace keys

// Bytes rendered on a fresh terminal of the given size, for tests that keep the program's
// output in memory. The rows come back as ScreenRow gives them.
struct RenderedScreen {
    std::vector<std::string> rows;  // rows[0] is row 1
    CursorPlace cursor;
    int bells = 0;
    int titleChanges = 0;
};

// A terminal emulator without a program: bytes are fed to it directly.
std::unique_ptr<PtyProgram> StartEmulator(int rows, int columns);

void Feed(PtyProgram& view, std::string_view bytes);

RenderedScreen Rendered(const PtyProgram& view);

RenderedScreen RenderBytes(std::string_view bytes, int rows, int columns);

// Expects the screen's rows from row first on to be the given ones (trailing blanks aside).
void ExpectRows(const PtyProgram& program, int first, const std::vector<std::string>& rows);
inline void ExpectRows(const PtyProgram& program, const std::vector<std::string>& rows) {
    ExpectRows(program, 1, rows);
}

// Whether two sets of terminal modes are the same in every field that a run may change.
bool SameModes(const termios& a, const termios& b);

// Starts the program on a pseudo-terminal and waits until it reads the answer to its first
// question; nullptr when it does not get there.
std::unique_ptr<PtyProgram> StartAtFirstQuestion(const PtyOptions& options = {});

}  // namespace karvex::pty
