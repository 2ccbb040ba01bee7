/*
 * Reads the program's arguments into one CommandLine and holds the texts of --help, --version and
 * a usage error. ParseCommandLine walks the arguments once, looks each long option up in the
 * Options table to learn whether it takes a value, and lets ApplyOption check and store that
 * value. Rules between options that do not depend on their order are tested after the walk, when
 * everything given is known. A failure comes back as a reason text, which UsageError wraps into a
 * result of its own. The same table feeds HelpText, so the parser and the help name the same
 * options.
 */
#include "setup/command_line.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "dos/cp437.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dos/sort_kinds.h"
#include "host/process.h"

#ifndef KARVEX_VERSION
#error "KARVEX_VERSION names the project's version; the build defines it"
#endif

namespace karvex {
namespace {

// One long option: its name, the name of its value (empty when it takes none) and its line in
// the help. An option added here is known to the parser and listed by --help; ApplyOption
// gives it its effect.
struct OptionInfo {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
};

// The array's size must equal the number of entries. A larger size would leave entries with empty
// names, which FindOption would match for "--=x" and the help would list as a bare "--".
constexpr std::array<OptionInfo, 18> Options{{
    {"advert", "TEXT", "DIR's advertisement line, at most 79 characters"},
    {"areas", "FILE", "--make-dirs: the folders' descriptions, one a line"},
    {"atomic", "", "replace the lists only when the run ends with 0"},
    {"cd", "PATH[=LETTER]", "a CD's DIR-file path and CD-ROM drive; once per CD"},
    {"check", "", "check the lists against the drives; write nothing"},
    {"dosbox", "FILE", "take the drives from a DOSBox configuration"},
    {"dosbox-cwd", "DIR", "the folder DOSBox starts in, for relative mounts"},
    {"drive", "LETTER=PATH", "drive LETTER is the folder or CD image file PATH"},
    {"emulator", "NAME", "board runs under: dosbox (default), dosbox-x, host"},
    {"fresh", "", "empty DIR.LST when the run writes its first record"},
    {"graphics", "", "also write DIRG, DIR with PCBoard @X colour codes"},
    {"summary", "", "end standard error with the run's totals and time"},
    {"list", "", "write DIR.LST (or the FILE operand) as text and exit"},
    {"from-text", "TEXT", "write DIR.LST (or the FILE operand) from such text"},
    {"help", "", "show this help and exit"},
    {"make-dirs", "CDPATH DEST", "make DIR files for the CD at CDPATH in folder DEST"},
    {"sort", "KIND", "how the board sorts each DIR file's entries (below)"},
    {"version", "", "show the version and exit"},
}};

// Whether an option belongs to a run of the dialogue, not to the text form of DIR.LST.
bool IsRunOption(std::string_view name) {
    // This lists the exceptions, so a new option counts as one of a run, and is refused beside
    // --list and --from-text, unless its name is added here.
    return name != "list" && name != "from-text" && name != "help" && name != "version";
}

// The name must match in full: an abbreviation such as "--emu" is not found. The pointer leads
// into the constant table, so the name taken from it outlives the arguments.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& option : Options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The advertisement text as DIR holds it: code page 437 bytes. Gives the reason when the text
// cannot stand there.
std::optional<std::string> AdvertBytes(std::string_view text, bool utf8, std::string& bytes) {
    // Only a printable character may stand: the picture glyphs of the control bytes too would
    // reach DIR as control bytes.
    Cp437Text advert =
        Cp437OfText(text, {.utf8 = utf8, .refuseControls = true, .glyphs = Cp437Glyphs::Printable});
    // The bytes are handed over before the fault is looked at, so they may be incomplete when a
    // reason is returned; the caller stores them only when there is none.
    bytes = std::move(advert.bytes);
    switch (advert.fault) {
        case Cp437Fault::None:
            break;
        case Cp437Fault::ControlByte:
            return OptionError(
                "advert", Joined({"TEXT holds the control character ",
                                  std::to_string(static_cast<unsigned char>(text[advert.at]))}));
        case Cp437Fault::NotUtf8:
            return OptionError("advert", "TEXT is not valid UTF-8");
        case Cp437Fault::Lacking:
            return OptionError("advert",
                               Joined({"TEXT holds ", Quoted(text.substr(advert.at, advert.length)),
                                       ", which code page 437 lacks"}));
    }
    // The limit counts converted bytes, not typed ones: 79 letters "é" take 158 bytes in UTF-8 but
    // 79 in code page 437, and fit.
    if (bytes.size() > MaxAdvertLength)
        return OptionError(
            "advert", Joined({"TEXT has ", std::to_string(bytes.size()), " characters, at most ",
                              std::to_string(MaxAdvertLength), " fit"}));
    return std::nullopt;
}

// Gives an option its effect; the reason when its value cannot be taken.
std::optional<std::string> ApplyOption(CommandLine& line, std::string_view name,
                                       std::string_view value, bool utf8) {
    // The names here must match the table's. A name in the table without a branch would be
    // accepted and do nothing; make-dirs has none because ParseCommandLine handles its two values
    // itself.
    if (name == "help") {
        line.action = CommandAction::Help;
    } else if (name == "version") {
        line.action = CommandAction::Version;
    } else if (name == "fresh") {
        line.fresh = true;
    } else if (name == "atomic") {
        line.atomic = true;
    } else if (name == "check") {
        // The branch for --list and --from-text makes the same test the other way round, so the
        // pair is refused in either order. Without both, the later option would silently replace
        // the action.
        if (line.action == CommandAction::List || line.action == CommandAction::FromText)
            return Joined({"options '--check' and '--",
                           line.action == CommandAction::List ? "list" : "from-text",
                           "' exclude each other"});
        line.action = CommandAction::Check;
    } else if (name == "graphics") {
        line.graphics = true;
    } else if (name == "summary") {
        line.summary = true;
    } else if (name == "sort") {
        // This asks whether a kind was given, not which: "--sort none" stores byte 0 and still
        // counts, so a second --sort is refused after it.
        if (line.sort)
            return OptionFault("sort", "is given twice");
        const std::optional<unsigned char> byte = SortByteOfName(value);
        if (!byte)
            return OptionError("sort",
                               Joined({"KIND ", Quoted(value), " is none of ", SortKindNames}));
        line.sort = *byte;
    } else if (name == "list" || name == "from-text") {
        if (line.action == CommandAction::Check)
            return Joined({"options '--check' and '--", name, "' exclude each other"});
        const CommandAction action = name == "list" ? CommandAction::List : CommandAction::FromText;
        if (line.action == action)
            return OptionFault(name, "is given twice");
        // Check and a repeat of the same option are already ruled out, and help and version end
        // the parsing, so an action other than Run can only be the other text option.
        if (line.action != CommandAction::Run)
            return std::string("options '--list' and '--from-text' exclude each other");
        line.action = action;
        if (action == CommandAction::FromText) {
            if (value.empty())
                return OptionError("from-text", "TEXT is empty");
            line.textFile = std::string(value);
        }
    } else if (name == "drive") {
        DriveValue drive = ParseDriveValue(value);
        if (!drive.error.empty())
            return std::move(drive.error);
        // Mappings are appended in the order given; a letter mapped twice is not looked for at
        // this point.
        line.drives.push_back(std::move(drive.mapping));
    } else if (name == "cd") {
        CdValue cd = ParseCdValue(value);
        if (!cd.error.empty())
            return std::move(cd.error);
        // Tested before the append, so the 32767th --cd is still taken and the next one refused.
        // CdAnswerBytes writes this count as an answer, which has to stay within the dialogue's
        // 16-bit number.
        if (line.cds.size() == MaxCdAnswers)
            return OptionFault(
                "cd", Joined({"is given more than ", std::to_string(MaxCdAnswers), " times"}));
        line.cds.push_back(std::move(cd.answer));
    } else if (name == "dosbox") {
        if (line.dosbox)
            return OptionFault("dosbox", "is given twice");
        if (value.empty())
            return OptionError("dosbox", "FILE is empty");
        line.dosbox = std::string(value);
    } else if (name == "dosbox-cwd") {
        if (line.dosboxCwd)
            return OptionFault("dosbox-cwd", "is given twice");
        if (value.empty())
            return OptionError("dosbox-cwd", "DIR is empty");
        line.dosboxCwd = std::string(value);
    } else if (name == "emulator") {
        if (line.emulator)
            return OptionFault("emulator", "is given twice");
        const std::optional<BoardEmulator> emulator = EmulatorNamed(value);
        if (!emulator)
            return OptionError(
                "emulator", Joined({Quoted(value), " is none of 'dosbox', 'dosbox-x' and 'host'"}));
        line.emulator = *emulator;
    } else if (name == "areas") {
        if (line.areas)
            return OptionFault("areas", "is given twice");
        if (value.empty())
            return OptionError("areas", "FILE is empty");
        line.areas = std::string(value);
    } else if (name == "advert") {
        std::string bytes;
        // Converted into a local string first, so a refused text leaves line.advert as it was. A
        // repeated --advert is no error: the last one stands.
        if (auto reason = AdvertBytes(value, utf8, bytes))
            return reason;
        line.advert = std::move(bytes);
    }
    return std::nullopt;
}

// Starts from a new CommandLine, so the options taken before the error are dropped and only action
// and error carry meaning.
CommandLine UsageError(std::string error) {
    CommandLine line;
    line.action = CommandAction::UsageError;
    line.error = std::move(error);
    return line;
}

}  // namespace

// The utf8 flag matters to --advert alone here; other values are kept as the bytes given. The
// order of the checks decides which message is shown when several things are wrong, as the first
// one found returns.
CommandLine ParseCommandLine(std::span<const std::string_view> args, bool utf8) {
    CommandLine line;
    bool optionsEnded = false;
    std::vector<std::string_view> operands;
    std::string_view runOption;  // the first option of a run given
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" and an empty argument count as operands. Since "-" is caught here, the code
        // below can read arg[1] without a further length test.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!arg.starts_with("--")) {
            // -h is the one short option, --help. As with getopt, the letters of "-hx" are
            // taken in order, and the help acts at once.
            if (arg[1] != 'h')
                return UsageError(Joined({"invalid option -- ", Quoted(arg.substr(1, 1))}));
            // The action is overwritten whatever was set before, and the checks after the loop are
            // skipped, so "--list -h" shows the help.
            line.action = CommandAction::Help;
            return line;
        }
        // The first "=" ends the name, and later ones belong to the value: "--cd=E:\A=F" has its
        // "=" at index 4, which gives the name "cd" (4 - 2 characters) and the value "E:\A=F".
        const std::size_t equals = arg.find('=');
        const std::string_view name =
            arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        const OptionInfo* option = FindOption(name);
        if (option == nullptr)
            return UsageError(Joined({"unrecognized option ", Quoted(arg.substr(0, equals))}));
        std::string_view value;
        if (option->valueName.empty()) {
            if (equals != std::string_view::npos)
                return UsageError(OptionFault(name, "doesn't allow an argument"));
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--advert --fresh" makes
            // "--fresh" the text. Stepping i keeps the loop from reading it again as an option.
            value = args[++i];
        } else {
            return UsageError(OptionFault(name, "requires an argument"));
        }
        if (name == "make-dirs") {
            // Two values: CDPATH as any value comes, DEST always the next argument.
            if (line.makeDirs)
                return UsageError(OptionFault("make-dirs", "is given twice"));
            // By now i stands on CDPATH, or on the option itself when the form
            // "--make-dirs=CDPATH" was used; in both cases DEST is the argument behind it.
            if (i + 1 >= args.size())
                return UsageError(OptionFault("make-dirs", "requires CDPATH and DEST"));
            line.makeDirs = true;
            line.makeDirsCd = std::string(value);
            line.makeDirsDest = std::string(args[++i]);
            if (line.makeDirsCd.empty() || line.makeDirsDest.empty())
                return UsageError(OptionError("make-dirs", "CDPATH and DEST must not be empty"));
            // This branch leaves the loop body early, so it must record itself as an option of a
            // run; otherwise "--list --make-dirs A B" would pass the check for the text form.
            if (runOption.empty())
                runOption = option->name;
            continue;
        }
        if (auto reason = ApplyOption(line, name, value, utf8))
            return UsageError(std::move(*reason));
        // Arguments behind the option are not looked at: "--help --bogus" shows the help, while
        // "--bogus --help" is a usage error.
        if (line.action == CommandAction::Help || line.action == CommandAction::Version)
            return line;
        // Only the first such option is kept, as the message for the text form names one. The
        // table's spelling is stored, without any "=value".
        if (runOption.empty() && IsRunOption(name))
            runOption = option->name;
    }
    const bool textForm =
        line.action == CommandAction::List || line.action == CommandAction::FromText;
    // The text form of DIR.LST takes the list's path as its one operand; a run takes none.
    if (operands.size() > (textForm ? 1 : 0))
        return UsageError(Joined({"extra operand ", Quoted(operands[textForm ? 1 : 0])}));
    if (textForm) {
        const std::string_view textOption =
            line.action == CommandAction::List ? "--list" : "--from-text";
        if (!runOption.empty())
            return UsageError(
                OptionFault(runOption, Joined({"has no effect with '", textOption, "'"})));
        // Without an operand listFile keeps its default, DIR.LST. An empty operand is refused
        // instead of being treated as left out.
        if (!operands.empty()) {
            if (operands[0].empty())
                return UsageError("the FILE operand is empty");
            line.listFile = std::string(operands[0]);
        }
    }
    // A check writes nothing and asks nothing: what only a run of the dialogue uses has no
    // effect there.
    if (line.action == CommandAction::Check) {
        // The first match in this order is the one reported. The drive options and --emulator are
        // missing here on purpose, since a check takes them; --areas and --make-dirs are dealt
        // with further down. The optional values are tested for being given, so "--sort none" is
        // refused too.
        const std::string_view unused = line.advert         ? "advert"
                                        : line.atomic       ? "atomic"
                                        : !line.cds.empty() ? "cd"
                                        : line.fresh        ? "fresh"
                                        : line.summary      ? "summary"
                                        : line.sort         ? "sort"
                                        : line.graphics     ? "graphics"
                                                            : "";
        if (!unused.empty())
            return UsageError(OptionFault(unused, "has no effect with '--check'"));
    }
    // Tested after the loop, so --dosbox-cwd may stand before or behind its --dosbox.
    if (line.dosboxCwd && !line.dosbox)
        return UsageError(OptionFault("dosbox-cwd",
                                      "needs '--dosbox FILE': it names the folder DOSBox is "
                                      "started in for that configuration"));
    // The options that belong to one of the two kinds of run only.
    if (line.areas && !line.makeDirs)
        return UsageError(OptionFault("areas", "needs --make-dirs"));
    // Together with the rule for --areas above, this also keeps --areas out of a check: alone it
    // lacks --make-dirs, and with it the two kinds of run clash.
    if (line.makeDirs && line.action == CommandAction::Check)
        return UsageError("options '--check' and '--make-dirs' exclude each other");
    if (line.makeDirs && line.advert)
        return UsageError(OptionFault("advert", "does nothing with --make-dirs"));
    if (line.makeDirs && line.fresh)
        return UsageError(OptionFault("fresh", "does nothing with --make-dirs"));
    if (line.makeDirs && line.atomic)
        return UsageError(OptionFault("atomic", "does nothing with --make-dirs"));
    if (line.makeDirs && line.graphics)
        return UsageError(OptionFault("graphics", "does nothing with --make-dirs"));
    if (line.makeDirs && line.summary)
        return UsageError(OptionFault("summary", "does nothing with --make-dirs"));
    if (line.makeDirs && line.sort)
        return UsageError(OptionFault("sort", "does nothing with --make-dirs"));
    // The CD of --make-dirs comes from CDPATH and no dialogue runs, so answers for one would go
    // unread.
    if (line.makeDirs && !line.cds.empty())
        return UsageError(OptionFault("cd", "does nothing with --make-dirs"));
    return line;
}

std::string HelpText() {
    std::string text =
        "Usage: karvex [OPTION]...\n"
        "  or:  karvex --make-dirs CDPATH DEST [--areas FILE] [--drive LETTER=PATH]...\n"
        "              [--dosbox FILE [--dosbox-cwd DIR]] [--emulator NAME]\n"
        "  or:  karvex --check [--drive LETTER=PATH]... [--dosbox FILE\n"
        "              [--dosbox-cwd DIR]] [--emulator NAME]\n"
        "  or:  karvex --list [FILE]\n"
        "  or:  karvex --from-text TEXT [FILE]\n"
        "Asks for each CD's DIR-file path and CD-ROM drive, reads the CD's DIR files and\n"
        "writes DLPATH.LST, DIR.LST and DIR into the current directory. The answers can\n"
        "also come on standard input, one a line, or from --cd options: one --cd for a\n"
        "single CD, one per CD for a set, LETTER by default the path's own drive letter.\n"
        "With --make-dirs, writes DIR files DIR1, DIR2, ... (DIR01, ... past nine) into\n"
        "DEST instead, one for each folder of the CD at CDPATH that holds files, with\n"
        "the descriptions of its FILES.BBS or DESCRIPT.ION; it asks nothing. A usual\n"
        "run then takes DEST as the CD's DIR-file path.\n"
        "\n"
        "Options:\n";
    // Finds the widest left part, so that the help texts line up. "--make-dirs CDPATH DEST" sets
    // it: 9 for the name, 2 for the dashes, 11 for the value's name and 1 for the blank, 23 in
    // all. The 6 for help counts "-h, --".
    std::size_t column = 2;  // "--"
    for (const OptionInfo& option : Options)
        column = std::max(column, option.name.size() + (option.name == "help" ? 6 : 2) +
                                      (option.valueName.empty() ? 0 : option.valueName.size() + 1));
    const auto addLine = [&text, column](std::string_view left, std::string_view help) {
        text += "  ";
        text += left;
        // The subtraction is unsigned, so the widths measured above must cover what the loop below
        // builds. A left part more than two characters wider than the column would wrap round to a
        // huge count of blanks.
        text.append(column - left.size() + 2, ' ');
        text += help;
        text += '\n';
    };
    for (const OptionInfo& option : Options) {
        std::string left = Joined({option.name == "help" ? "-h, --" : "--", option.name});
        if (!option.valueName.empty())
            left += Joined({" ", option.valueName});
        addLine(left, option.help);
    }
    addLine("--", "end the options");
    text +=
        "\n"
        "With drives mapped, type the DIR-file paths as the board names them\n"
        "(E:\\PCBOARD): DIR.LST then holds paths the board can open. A --drive takes\n"
        "precedence over a mount of its letter in the DOSBox configuration. Host names\n"
        "that are no 8.3 names are seen as DOSBox shows them (PCBoardFiles is PCBOAR~1),\n"
        "and may be typed either way.\n"
        "\n"
        "--emulator names what the board runs under, whose names the lists hold: dosbox\n"
        "for DOSBox 0.74 and DOSBox Staging (the default), dosbox-x for DOSBox-X (long\n"
        "names on when the --dosbox FILE's [dos] ver is 7 or more, or lfn=true), host\n"
        "for a board that runs natively and reads the host names, ignoring case (no ~N\n"
        "names). Choose the one the board runs under: the names differ (under DOSBox-X\n"
        "A+B.TXT is A_B~1.TXT, .abc ABC~1, a.b.c A~1.C; names beyond ASCII stand in\n"
        "code page 437, and names beyond it are not listed).\n"
        "\n"
        "A PATH that is a regular file, like the image of an imgmount line, is an\n"
        "ISO 9660 CD image (.iso), read in place as a DOS CD-ROM driver shows the CD.\n"
        "\n"
        "--list writes one line per record: number, DIR file, download path and\n"
        "description, separated by tabs, and the sort kind when it is not none.\n"
        "--from-text reads such lines back (the number is ignored; a line of four\n"
        "fields sorts none) and replaces DIR.LST only when every line is good.\n"
        "--sort KIND: the board lists each DIR file's entries unsorted (none, the\n"
        "default, byte 0) or by file name or date, ascending or descending (name 1,\n"
        "date 2, name-desc 3, date-desc 4).\n";
    // These codes repeat by hand what the rest of the program returns; a change to an exit code
    // has to be made in this text as well.
    text +=
        "\n"
        "Exit status: 0 the run completed; 1 a CD had no DIR files (with --make-dirs: no\n"
        "folder held files); 2 a failure was reported, or the command line was not\n"
        "understood; 130 a break (Ctrl-C); 128+N the run was ended by signal N.\n"
        "--check: 0 nothing to report; 1 problems reported; 2 a list could not be read.\n"
        "--list exits with 1 when the text does not give DIR.LST back as it is (a part\n"
        "record at its end, a control or zero byte, a sort byte of no kind).\n"
        "\n"
        "Full documentation: ";
    text += DocumentationPlace();
    text += '\n';
    return text;
}

std::string VersionText(std::string_view licensePlace) {
    // The version is joined to its neighbours as adjacent string literals, so the build must
    // define KARVEX_VERSION with its quotes, not as a bare number.
    std::string text = "KARVEX " KARVEX_VERSION
                       "\n"
                       "Copyright (c) 2026 the KARVEX authors\n"
                       "License MIT: ";
    text += licensePlace;
    text += "; this is free software without warranty.\n";
    return text;
}

std::string UsageErrorText(std::string_view error) {
    // The reasons collected above carry no program name, because MessageLine makes the full line
    // from them.
    return Joined({MessageLine(error), "Try 'karvex --help' for more information.\n"});
}

}  // namespace karvex
