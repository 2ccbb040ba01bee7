/*
 * Reads the mount and imgmount lines in the [autoexec] section of a DOSBox configuration and turns
 * them into drive mappings. ParseDosboxConfig walks the text line by line, has MountCommandOf pick
 * out the command and ReadMountWords check its words, and stops at the first line that cannot be
 * understood. DrivesOfConfig takes the commands, lets MountsInEffect replay them in file order
 * until at most one mount is left per letter, and makes a mapping of each. Nothing here looks at
 * the disk.
 */
#include "driver/dosbox_config.h"

#include <algorithm>
#include <array>
#include <optional>

#include "dos/dos_text.h"

namespace karvex {
namespace {

// Options of mount and imgmount (DOSBox, DOSBox-X, DOSBox Staging) that take a value: the
// value is the next word. Every other option stands alone.
constexpr std::array<std::string_view, 9> OptionsWithValue = {
    "t", "label", "freesize", "size", "usecd", "fs", "ide", "chs", "reservecyl"};

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// Folds only A to Z, whatever the locale; bytes above 127 stay as they are.
std::string LowerCased(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return lower;
}

// The result is a view into text. A carriage return goes only from the end, where a CR LF line
// keeps one after the split at the line feed.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// One word of a command line: blanks separate words, double quotes hold blanks in a word and
// are removed.
struct Word {
    std::string text;
    bool quoted = false;  // it held a quote, so it is never an option
};

// The words of text; nullopt when a quote is left open.
std::optional<std::vector<Word>> SplitWords(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        Word word;
        bool inQuote = false;
        // A quote may open or close in the middle of a word: C:\"My Games"\X is the one word C:\My
        // Games\X. An empty pair of quotes still makes a word, with empty text, which
        // ReadMountWords has to refuse as a path.
        while (i < text.size() && (inQuote || !IsBlank(text[i]))) {
            if (text[i] == '"') {
                inQuote = !inQuote;
                word.quoted = true;
            } else {
                word.text.push_back(text[i]);
            }
            ++i;
        }
        if (inQuote)
            return std::nullopt;
        words.push_back(std::move(word));
    }
    return words;
}

// The command of an [autoexec] line, if it is mount or imgmount: gives the action and the rest
// of the line behind the command's name.
std::optional<MountAction> MountCommandOf(std::string_view line, std::string_view& rest) {
    while (!line.empty() && (line.front() == '@' || IsBlank(line.front())))
        line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    std::string name = LowerCased(line.substr(0, end));
    // MOUNT.COM counts as mount. A path before the name is kept, so Z:\MOUNT.COM matches neither
    // command and its line is passed over.
    if (name.ends_with(".com"))
        name.resize(name.size() - 4);
    rest = line.substr(end);
    if (name == "mount")
        return MountAction::MountFolder;
    if (name == "imgmount")
        return MountAction::MountImage;
    return std::nullopt;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    // Only text is folded, so end must be given in lower case.
    return text.size() >= end.size() && LowerCased(text.substr(text.size() - end.size())) == end;
}

// Whether an imgmount maps one ISO 9660 image as a CD drive, as KARVEX reads them; gives why not.
std::optional<std::string> CheckCdImage(std::string_view type,
                                        const std::vector<std::string>& images) {
    // type arrives already in lower case from ReadMountWords, and empty when the line has no -t.
    // images must hold at least one name, since its front is read below.
    if (!type.empty() && type != "iso" && type != "cdrom")
        return "image type " + Quoted(type) +
               " is no CD: only CD images (-t iso or -t cdrom) can be read";
    if (images.size() > 1)
        return "more than one image file behind the drive letter (" + Quoted(images[0]) + ", " +
               Quoted(images[1]) + "); mount each CD of a set on its own drive letter";
    if (EndsWithIgnoringCase(images.front(), ".cue") ||
        EndsWithIgnoringCase(images.front(), ".bin"))
        return Quoted(images.front()) +
               " is a CUE/BIN image: only ISO 9660 image files (.iso) can be read";
    return std::nullopt;
}

// Reads the words behind mount or imgmount into command; gives the reason when they cannot be
// understood. ignored is set for a line that maps nothing (mount alone lists the mounts;
// imgmount of a BIOS disk number is no DOS drive).
std::optional<std::string> ReadMountWords(std::string_view rest, MountCommand& command,
                                          bool& ignored) {
    ignored = false;
    const std::optional<std::vector<Word>> words = SplitWords(rest);
    if (!words)
        return std::string("a quote is not closed");
    bool unmount = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words->size(); ++i) {
        const Word& word = (*words)[i];
        // A quoted word or a lone dash is taken as a letter or path, even where a quoted one
        // begins with a dash.
        if (word.quoted || word.text.size() < 2 || word.text.front() != '-') {
            positional.push_back(word.text);
            continue;
        }
        const std::string option = LowerCased(std::string_view(word.text).substr(1));
        if (option == "u") {
            unmount = true;
            continue;
        }
        // An option missing from OptionsWithValue is skipped alone. If it did take a value, that
        // value would land among the positional words and be read as the drive letter or a path,
        // so such options must be in the list.
        if (std::find(OptionsWithValue.begin(), OptionsWithValue.end(), option) ==
            OptionsWithValue.end())
            continue;
        if (i + 1 >= words->size())
            return "option " + Quoted(word.text) + " needs a value";
        // Steps over the value, which is taken whatever it looks like; only that of -t is kept.
        // Options may stand anywhere: "D cd.iso -t iso" reads the same as "-t iso D cd.iso".
        ++i;
        if (option == "t")
            command.type = LowerCased((*words)[i].text);
    }
    const bool image = command.action == MountAction::MountImage;
    if (positional.empty()) {
        if (unmount)
            return "no drive letter behind -u";
        ignored = true;
        return std::nullopt;
    }
    const std::string& letter = positional.front();
    // all_of is true for an empty string, hence the test before it: an empty quoted word goes on
    // to fail as a drive letter. "imgmount 2 boot.img" is ignored here, and so is "imgmount -u 2",
    // because the unmount is handled further down.
    if (image && !letter.empty() &&
        std::all_of(letter.begin(), letter.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        ignored = true;
        return std::nullopt;
    }
    const std::optional<char> upper = DriveLetterOf(letter);
    if (!upper)
        return Quoted(letter) + " is not a drive letter A to Z";
    command.letter = *upper;
    // An unmount needs only its letter: further words are not looked at, and paths is not set.
    if (unmount) {
        command.action = MountAction::Unmount;
        return std::nullopt;
    }
    // letter refers to the element erased here, so it must not be used from this point on.
    positional.erase(positional.begin());
    if (positional.empty())
        return image ? "no image file behind the drive letter"
                     : "no folder behind the drive letter";
    // Without quotes, "mount c /my games" arrives as the two folders /my and games.
    if (!image && positional.size() > 1)
        return "more than one folder behind the drive letter (" + Quoted(positional[0]) + ", " +
               Quoted(positional[1]) + "); quote a folder whose name holds blanks";
    for (const std::string& path : positional) {
        if (path.empty())
            return image ? std::string("an empty image file name") : std::string("an empty folder");
    }
    if (image) {
        if (std::optional<std::string> error = CheckCdImage(command.type, positional))
            return error;
    }
    command.paths = std::move(positional);
    return std::nullopt;
}

}  // namespace

DosboxConfig ParseDosboxConfig(std::string_view text) {
    DosboxConfig config;
    // Left in place, the mark would keep a section header on the first line from being seen as
    // starting with a bracket.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);  // a byte order mark
    bool inAutoexec = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        // After a last line without a line feed this is one past the size, which ends the loop.
        start = end + 1;
        // Every line counts, skipped ones too, because the number is shown to the user in errors
        // and in a mapping's origin.
        ++lineNumber;
        if (line.starts_with('[')) {
            std::string_view name = line.substr(1);
            // "[ AutoExec ]" matches as well, and text behind the bracket is dropped. Without a
            // closing bracket, find gives npos and the rest of the line is the name.
            name = Trimmed(name.substr(0, name.find(']')));
            inAutoexec = LowerCased(name) == "autoexec";
            continue;
        }
        if (!inAutoexec || line.empty())
            continue;
        std::string_view rest;
        const std::optional<MountAction> action = MountCommandOf(line, rest);
        if (!action)
            continue;
        MountCommand command;
        command.action = *action;
        command.line = lineNumber;
        bool ignored = false;
        // Reading ends at the first bad line; the commands gathered before it stay in config, so a
        // caller has to look at the error first.
        if (std::optional<std::string> error = ReadMountWords(rest, command, ignored)) {
            config.errorLine = lineNumber;
            config.error = std::move(*error);
            return config;
        }
        if (!ignored)
            config.commands.push_back(std::move(command));
    }
    return config;
}

std::vector<MountCommand> MountsInEffect(std::span<const MountCommand> commands) {
    // Holds pointers into commands, one slot per letter. Each letter must be an upper-case A to Z,
    // as ReadMountWords stores it, or the index leaves the array.
    std::array<const MountCommand*, 26> byLetter{};
    for (const MountCommand& command : commands) {
        const MountCommand*& slot = byLetter[static_cast<std::size_t>(command.letter - 'A')];
        if (command.action == MountAction::Unmount) {
            slot = nullptr;
        } else if (slot == nullptr) {
            // The first mount of a letter holds until it is unmounted: C to a, then C to b leaves
            // a, while C to a, unmount C, C to b leaves b.
            slot = &command;
        }
    }
    std::vector<MountCommand> mounts;
    // The result comes in the order of the letters, not of the file.
    for (const MountCommand* command : byLetter) {
        if (command != nullptr)
            mounts.push_back(*command);
    }
    return mounts;
}

std::vector<DriveMapping> DrivesOfConfig(std::span<const MountCommand> commands,
                                         std::string_view fileName, std::string_view configFolder) {
    std::vector<DriveMapping> mappings;
    for (const MountCommand& mount : MountsInEffect(commands)) {
        DriveMapping mapping;
        mapping.letter = mount.letter;
        mapping.kind =
            mount.action == MountAction::MountImage ? DriveRootKind::Image : DriveRootKind::Folder;
        // A mount read by ReadMountWords has exactly one path, since none and more than one are
        // both refused there. Commands built elsewhere must have at least one.
        mapping.path = mount.paths.front();
        mapping.homeTilde = true;
        mapping.baseFolder = std::string(configFolder);
        // Gives the file and line for messages, such as dosbox.conf:12.
        mapping.origin = std::string(fileName) + ":" + std::to_string(mount.line);
        mappings.push_back(std::move(mapping));
    }
    return mappings;
}

}  // namespace karvex
