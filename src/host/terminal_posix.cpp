#include "host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host_file.h"
#include "host/signals.h"
#include "host/terminal_ends.h"

namespace karvex {
namespace {

// The modes found at start. Written once before any handler can read them.
termios savedModes{};
// The descriptor of the terminal whose modes were saved, or -1.
volatile std::sig_atomic_t savedFd = -1;
// 1 while the terminal is in raw mode (set by EnterRawMode, cleared by the restore).
volatile std::sig_atomic_t rawMode = 0;
// The descriptor on which a scroll region was set and not yet reset, or -1.
volatile std::sig_atomic_t regionFd = -1;
// The raw modes, kept so that the signal keys and the input translation can be switched
// without asking the terminal.
termios rawModes{};
// The modes the program last set, and 1 while they are in force (cleared by the restore): a
// continue after a stop sets them again.
termios activeModes{};
volatile std::sig_atomic_t modesActive = 0;
// 1 while answers may still be read: carriage return and line feed are then stored as typed.
volatile std::sig_atomic_t answersAhead = 0;

// From the first change of the terminal on, every end of the process puts it back.
void RestoreAtEveryEnd() {
    RestoreAtExitAndTerminate();
}

// Ctrl-Z does not suspend the run: stopped, it would leave the shell a terminal in the run's
// modes and with its scroll region.
void NoSuspendKey(termios& modes) {
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
    modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
}

bool SetModes(int fd, const termios& modes) {
    while (tcsetattr(fd, TCSANOW, &modes) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Sets the program's modes and remembers them as the ones in force.
bool SetActiveModes(const termios& modes) {
    if (!SetModes(savedFd, modes))
        return false;
    activeModes = modes;
    modesActive = 1;
    return true;
}

// Resets the scroll region on fd, keeping the cursor where it stands. Async-signal-safe.
void WriteRegionReset(int fd) {
    // Save the cursor, reset the region (which homes the cursor), put the cursor back.
    static const char reset[] =
        "\x1b"
        "7\x1b[r\x1b"
        "8";
    std::size_t done = 0;
    while (done < sizeof reset - 1) {
        const ssize_t n = write(fd, reset + done, sizeof reset - 1 - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

// Puts the saved modes back without discarding what has been typed and not yet read: that
// type-ahead is the shell's. Async-signal-safe.
void PutSavedModesBack() {
    while (tcsetattr(savedFd, TCSANOW, &savedModes) != 0 && errno == EINTR) {
    }
}

// The raw modes between answers: the signal keys on. While answers may still be read, keys
// are stored as typed, so that the carriage return and line feed of a line end typed ahead
// (a paste with Windows line ends) stay one Enter. After the last answer the input translation
// of the terminal's own modes (carriage return to line feed, as a rule) is in force, so that
// what is typed for the program's next reader, the shell's line reader, is stored as that
// reader expects it.
termios ModesBetweenAnswers() {
    termios modes = rawModes;
    modes.c_lflag |= ISIG;
    if (answersAhead == 0)
        modes.c_iflag |= savedModes.c_iflag & static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    return modes;
}

bool NameIsUtf8(const char* name) {
    std::string lower;
    for (const char* p = name; *p != '\0'; ++p) {
        const char ch = *p;
        if (ch != '-' && ch != '_')
            lower.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    return lower.find("utf8") != std::string::npos;
}

}  // namespace

void SaveTerminalModes(int fd) {
    if (savedFd >= 0)
        return;
    if (isatty(fd) == 1 && tcgetattr(fd, &savedModes) == 0)
        savedFd = fd;
}

bool EnterRawMode() {
    if (savedFd < 0)
        return false;
    termios modes = savedModes;
    // Bytes as typed: no CR to LF, no parity strip, no flow control keys, no break signal (CR
    // to LF comes back between answers).
    modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    // The program writes every line end and cursor move itself.
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_cflag |= CS8;
    // No echo and no line editing by the terminal; IEXTEN off so that Ctrl-V and Ctrl-O are
    // plain keys. ISIG stays on until an answer is typed.
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    NoSuspendKey(modes);
    RestoreAtEveryEnd();
    rawModes = modes;
    answersAhead = 1;
    if (!SetActiveModes(ModesBetweenAnswers()))
        return false;
    rawMode = 1;
    return true;
}

bool TerminalInRawMode() {
    return rawMode != 0;
}

bool EnterQuietMode() {
    if (savedFd < 0)
        return false;
    termios modes = savedModes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    NoSuspendKey(modes);
    RestoreAtEveryEnd();
    return SetActiveModes(modes);
}

void SetAnswerTyping(bool typing) {
    if (rawMode == 0)
        return;
    termios modes = ModesBetweenAnswers();
    if (typing) {
        modes = rawModes;
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    SetActiveModes(modes);
}

void EndAnswers() {
    if (answersAhead == 0)
        return;
    answersAhead = 0;
    if (rawMode != 0)
        SetActiveModes(ModesBetweenAnswers());
}

void ReapplyTerminalModes() {
    if (savedFd >= 0 && modesActive != 0)
        SetModes(savedFd, activeModes);
}

void PutTerminalBackForStop() {
    const int fd = regionFd;
    if (fd >= 0)
        WriteRegionReset(fd);
    if (savedFd >= 0 && modesActive != 0)
        PutSavedModesBack();
}

void NoteScrollRegion(int fd) {
    RestoreAtEveryEnd();
    regionFd = fd;
}

void RestoreTerminalModes() {
    const int fd = regionFd;
    if (fd >= 0) {
        regionFd = -1;
        WriteRegionReset(fd);
    }
    // A run that set no mode touches none at its end either: in the background of a shell
    // a change of modes would stop it.
    if (savedFd >= 0 && modesActive != 0) {
        rawMode = 0;
        modesActive = 0;
        PutSavedModesBack();
    }
}

void DiscardTypeAhead(int fd) {
    tcflush(fd, TCIFLUSH);
}

bool ReadTerminalSize(int fd, TerminalSize& size) {
    winsize window{};
    if (ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_col == 0)
        return false;
    size.columns = window.ws_col;
    size.rows = window.ws_row;
    return true;
}

bool TerminalDrawsScreens() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        return false;
    const std::string name = term;
    return name != "dumb" && name != "unknown";
}

bool TerminalMovesToColumn() {
    // The VT100 and the terminals named after the DEC models lack the move to a column (CSI n
    // G), and so do terminals that name no type.
    const char* term = std::getenv("TERM");
    if (term == nullptr)
        return false;
    const std::string name = term;
    return !name.empty() && name.rfind("vt", 0) != 0;
}

bool LocaleIsUtf8() {
    // Ask the C library for the locale the environment names, then put the program's locale
    // back: nothing else in the program depends on it.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const bool utf8 = NameIsUtf8(nl_langinfo(CODESET));
        std::setlocale(LC_CTYPE, previous.c_str());
        return utf8;
    }
    // A locale that is named but not installed: its name says what the terminal speaks.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return NameIsUtf8(value);
    }
    return false;
}

std::string LocaleCharacterSet() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    std::string name;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* codeset = nl_langinfo(CODESET);
        name = codeset != nullptr ? codeset : "";
        std::setlocale(LC_CTYPE, previous.c_str());
    }
    return name.empty() ? std::string("unknown") : name;
}

int TerminalWriteDescriptor(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
        return fd;
    static int reopened = -1;
    if (reopened < 0) {
        const char* name = ttyname(fd);
        if (name != nullptr)
            reopened = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    return reopened;
}

int TerminalWriteError(int error) {
    // A terminal hung up refuses every write with EIO (its master closed, or vhangup).
    if (error != EIO)
        return error;
    NoteHangUp();
    return HostStop;
}

}  // namespace karvex
