#include "setup/dosbox_config.h"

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

std::string LowerCased(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// One word of a command line, as DOSBox splits it: words are separated by blanks only (a tab
// is a character of its word); a double quote counts only at the start of a word, where it
// holds blanks up to the next quote, which ends the word (a quote left open holds the rest of
// the line).
struct Word {
    std::string text;
    bool quoted = false;   // it began with a quote, so it is never an option
    std::string trailing;  // what stood behind its closing quote, without a blank between
};

std::vector<Word> SplitWords(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        Word word;
        if (text[i] == '"') {
            word.quoted = true;
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            word.text = std::string(text.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? text.size() : close + 1;
            while (i < text.size() && text[i] != ' ')
                word.trailing.push_back(text[i++]);
        } else {
            while (i < text.size() && text[i] != ' ')
                word.text.push_back(text[i++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Why DOSBox would not take a word as the operator meant it, if it would not.
std::optional<std::string> CheckWord(const Word& word) {
    if (!word.trailing.empty())
        return "text behind a closing quote (" + Quoted(word.trailing) +
               "), which DOSBox leaves out of the word; put the whole name in the quotes";
    if (word.text.find('\t') != std::string::npos)
        return "a tab in " + Quoted(word.text) +
               ": DOSBox separates the words of a line by blanks only";
    if (!word.quoted && word.text.find('"') != std::string::npos)
        return "a quote inside the word " + Quoted(word.text) +
               ", which DOSBox takes as a character of the name; a quote counts only at the "
               "start of a word";
    return std::nullopt;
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
    return text.size() >= end.size() && LowerCased(text.substr(text.size() - end.size())) == end;
}

// Whether an imgmount maps a CD drive: -t iso or -t cdrom, or no type, no disk geometry and an
// image file named as CD images are (.iso, .cue, .bin). Every other imgmount (-t hdd, -t floppy,
// a geometry, -fs none) is a disk image: no CD, and no drive the lists can name.
bool IsCdImageMount(std::string_view type, bool diskGeometry, std::string_view firstImage) {
    if (!type.empty())
        return type == "iso" || type == "cdrom";
    if (diskGeometry)
        return false;
    return EndsWithIgnoringCase(firstImage, ".iso") || EndsWithIgnoringCase(firstImage, ".cue") ||
           EndsWithIgnoringCase(firstImage, ".bin");
}

// Whether KARVEX can read the CD images of an imgmount; gives why not.
std::optional<std::string> CheckCdImage(const std::vector<std::string>& images) {
    for (const std::string& image : images) {
        if (image.empty())
            return std::string("an empty image file name");
    }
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
    // The command's name ends at a blank or a tab; the blanks and tabs behind it go.
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    const std::vector<Word> words = SplitWords(rest);
    for (const Word& word : words) {
        if (std::optional<std::string> error = CheckWord(word))
            return error;
    }
    bool unmount = false;
    bool diskGeometry = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        if (word.quoted || word.text.size() < 2 || word.text.front() != '-') {
            positional.push_back(word.text);
            continue;
        }
        const std::string option = LowerCased(std::string_view(word.text).substr(1));
        if (option == "u") {
            unmount = true;
            continue;
        }
        if (std::find(OptionsWithValue.begin(), OptionsWithValue.end(), option) ==
            OptionsWithValue.end())
            continue;
        if (i + 1 >= words.size())
            return "option " + Quoted(word.text) + " needs a value";
        ++i;
        if (option == "t")
            command.type = LowerCased(words[i].text);
        if (option == "size" || option == "chs" ||
            (option == "fs" && LowerCased(words[i].text) == "none"))
            diskGeometry = true;
    }
    const bool image = command.action == MountAction::MountImage;
    if (positional.empty()) {
        if (unmount)
            return "no drive letter behind -u";
        ignored = true;
        return std::nullopt;
    }
    const std::string& letter = positional.front();
    if (image && !letter.empty() &&
        std::all_of(letter.begin(), letter.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        ignored = true;
        return std::nullopt;
    }
    const std::optional<char> upper = DriveLetterOf(letter);
    if (!upper)
        return Quoted(letter) + " is not a drive letter A to Z";
    command.letter = *upper;
    if (unmount) {
        command.action = MountAction::Unmount;
        return std::nullopt;
    }
    positional.erase(positional.begin());
    if (positional.empty())
        return image ? "no image file behind the drive letter"
                     : "no folder behind the drive letter";
    if (!image && positional.size() > 1)
        return "more than one folder behind the drive letter (" + Quoted(positional[0]) + ", " +
               Quoted(positional[1]) + "); quote a folder whose name holds blanks";
    if (image) {
        if (!IsCdImageMount(command.type, diskGeometry, positional.front())) {
            ignored = true;
            return std::nullopt;
        }
        if (std::optional<std::string> error = CheckCdImage(positional))
            return error;
    } else if (positional.front().empty()) {
        return std::string("an empty folder");
    }
    command.paths = std::move(positional);
    return std::nullopt;
}

// The sections DOSBox 0.74 knows, as its own configuration writes them.
constexpr std::array<std::string_view, 14> KnownSections = {
    "sdl", "dosbox",  "render",   "cpu",    "mixer", "midi", "sblaster",
    "gus", "speaker", "joystick", "serial", "dos",   "ipx",  "autoexec"};

}  // namespace

DosboxConfig ParseDosboxConfig(std::string_view text, ConfigReader reader) {
    DosboxConfig config;
    std::string section;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);  // a byte order mark
    bool inAutoexec = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.starts_with('#'))
            continue;
        if (line.starts_with('%')) {
            // DOSBox-X runs an [autoexec] line behind its "%" (found by running it).
            if (reader != ConfigReader::DosboxX || !inAutoexec)
                continue;
            line = Trimmed(line.substr(1));
        }
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos)
                continue;  // no header: DOSBox passes the line over
            const std::string name = LowerCased(line.substr(1, close - 1));
            // A section DOSBox 0.74 does not know changes nothing: the one before goes on.
            // DOSBox-X ends the section before at every header.
            if (reader == ConfigReader::DosboxX ||
                std::find(KnownSections.begin(), KnownSections.end(), name) != KnownSections.end())
                section = name;
            inAutoexec = section == "autoexec";
            continue;
        }
        if (section == "dos") {
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                continue;
            const std::string key = LowerCased(Trimmed(line.substr(0, equals)));
            if (key == "ver")
                config.dosVersion = std::string(Trimmed(line.substr(equals + 1)));
            else if (key == "lfn")
                config.dosLongNames = std::string(Trimmed(line.substr(equals + 1)));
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
    std::array<const MountCommand*, 26> byLetter{};
    for (const MountCommand& command : commands) {
        const MountCommand*& slot = byLetter[static_cast<std::size_t>(command.letter - 'A')];
        if (command.action == MountAction::Unmount) {
            slot = nullptr;
        } else if (slot == nullptr) {
            slot = &command;
        }
    }
    std::vector<MountCommand> mounts;
    for (const MountCommand* command : byLetter) {
        if (command != nullptr)
            mounts.push_back(*command);
    }
    return mounts;
}

bool IsRelativeMountPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.front() == '~')
        return false;
    const bool driveLetter =
        path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return !driveLetter;
}

std::vector<ConfigDrive> DrivesOfConfig(std::span<const MountCommand> commands,
                                        std::string_view fileName,
                                        const std::optional<std::string>& startFolder) {
    std::vector<ConfigDrive> drives;
    for (const MountCommand& mount : MountsInEffect(commands)) {
        ConfigDrive drive;
        DriveMapping& mapping = drive.mapping;
        mapping.letter = mount.letter;
        mapping.kind =
            mount.action == MountAction::MountImage ? DriveRootKind::Image : DriveRootKind::Folder;
        mapping.path = mount.paths.front();
        mapping.homeTilde = true;
        mapping.origin = std::string(fileName) + ":" + std::to_string(mount.line);
        if (startFolder) {
            mapping.baseFolder = *startFolder;
        } else if (IsRelativeMountPath(mapping.path)) {
            drive.error = mapping.origin + ": " + Quoted(mapping.path) +
                          " is relative: DOSBox takes it from the folder it is started in; name "
                          "that folder with --dosbox-cwd DIR";
        }
        if (mount.paths.size() > 1) {
            drive.note = mapping.origin + ": drive " + std::string(1, mount.letter) +
                         ": is a set of " + std::to_string(mount.paths.size()) +
                         " CD images, which DOSBox swaps; the lists are read from the first, " +
                         Quoted(mount.paths.front()) + ", which DOSBox mounts first";
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

}  // namespace karvex
