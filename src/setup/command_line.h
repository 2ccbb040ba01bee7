// The command line: what the operator asks for before the dialogue starts. The parser is pure
// (arguments in, options out), so that a table of argument lists can test it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos/board_names.h"
#include "setup/cd_answers.h"
#include "setup/drive_options.h"

namespace karvex {

// What the process does after reading its arguments.
enum class CommandAction {
    Run,         // the dialogue and the lists
    List,        // DIR.LST as text on standard output
    FromText,    // DIR.LST written from such text
    Check,       // the lists checked against the drives, nothing written
    Help,        // the usage on standard output, exit 0
    Version,     // the version on standard output, exit 0
    UsageError,  // the error on standard error, exit 2
};

// The options of one run, as the command line gave them.
struct CommandLine {
    CommandAction action = CommandAction::Run;
    std::optional<std::string> advert;      // DIR's advertisement line, code page 437 bytes
    bool fresh = false;                     // empty DIR.LST when the first record is written
    bool atomic = false;                    // the lists replaced all at once, and only at exit 0
    bool graphics = false;                  // write DIRG, DIR with colour codes, beside DIR
    bool summary = false;                   // the run's totals on standard error at its end
    std::optional<unsigned char> sort;      // --sort KIND: every record's sort byte (SortKind)
    std::vector<DriveMapping> drives;       // the --drive options, in their order
    std::optional<std::string> dosbox;      // --dosbox FILE, the configuration whose drives count
    std::optional<std::string> dosboxCwd;   // --dosbox-cwd DIR, the folder DOSBox starts in
    std::vector<CdAnswer> cds;              // the --cd options: the dialogue's answers, one per CD
    std::optional<BoardEmulator> emulator;  // --emulator NAME: what the board runs under
    std::string textFile;                   // for FromText: the text to read, a host path
    std::string listFile = "DIR.LST";  // for List and FromText: the directory list, a host path
    // --make-dirs CDPATH DEST: DIR files made for a CD, in place of the dialogue and the lists.
    bool makeDirs = false;
    std::string makeDirsCd;            // CDPATH, as typed
    std::string makeDirsDest;          // DEST, a host folder
    std::optional<std::string> areas;  // --areas FILE, the descriptions of the CD's folders
    std::string error;                 // for UsageError: the reason, without "karvex: "
};

// The longest advertisement line, in characters.
inline constexpr std::size_t MaxAdvertLength = 79;

// Reads the arguments that follow the program's name. utf8: the locale's character set is
// UTF-8, so that option texts are turned into code page 437 as typed text is. Options are
// taken in order; --help and --version end the reading at once, as "--" does for the options.
// --list and --from-text take one operand, the directory list's path, and no option of a run.
CommandLine ParseCommandLine(std::span<const std::string_view> args, bool utf8);

// The text of --help: usage, one line per option, the exit codes, the manual page.
std::string HelpText();

// The text of --version: name, version, copyright and the license, named where it lies
// (LicensePlace, host/process.h).
std::string VersionText(std::string_view licensePlace);

// The lines of a usage error for standard error: "karvex: <error>" and the pointer to --help.
std::string UsageErrorText(std::string_view error);

}  // namespace karvex
