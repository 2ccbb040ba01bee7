#include "runs/cut_paths.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "boardfiles/dir_list_record.h"
#include "dos/board_names.h"
#include "dos/byte_scan.h"
#include "dos/cp437.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

std::string CutPart(std::string_view field, std::uint32_t cut, std::uint32_t records,
                    std::size_t width) {
    return std::string(field) + " path cut to " + std::to_string(width) + " characters in " +
           std::to_string(cut) + " of " + std::to_string(records) + " DIR.LST records";
}

// "control characters (tab, line feed) in the download path of 2 of 9 DIR.LST records".
std::string ControlPart(std::string_view field, std::uint32_t count, std::uint32_t records,
                        unsigned kinds) {
    std::string part = "control characters (";
    bool first = true;
    for (const auto& [kind, name] :
         {std::pair{ControlTab, "tab"}, std::pair{ControlLineFeed, "line feed"},
          std::pair{ControlOther, "other bytes below 32"}}) {
        if ((kinds & kind) == 0)
            continue;
        if (!first)
            part += ", ";
        part += name;
        first = false;
    }
    part += ") in the ";
    part += field;
    part += " of ";
    part += std::to_string(count);
    part += " of ";
    part += std::to_string(records);
    part += " DIR.LST records";
    return part;
}

std::string UnopenablePart(std::string_view field, std::uint32_t count, std::uint32_t records,
                           const std::string& reason) {
    const BoardView view = BoardNames();
    const std::string_view board = view.emulator == BoardEmulator::Host
                                       ? "on a board reading host names"
                                   : view.emulator != BoardEmulator::DosboxX ? "under DOSBox"
                                   : view.longNames ? "under DOSBox-X with long names"
                                                    : "under DOSBox-X";
    return Joined({field, " path opens in no form ", board, " in ", std::to_string(count), " of ",
                   std::to_string(records), " DIR.LST records (", reason, ")"});
}

}  // namespace

unsigned ControlKindsIn(std::string_view text) {
    unsigned kinds = 0;
    for (std::size_t at = NextByteBelowBlank(text); at < text.size();
         at = NextByteBelowBlank(text, at + 1)) {
        const auto byte = static_cast<unsigned char>(text[at]);
        kinds |= byte == '\t' ? ControlTab : byte == '\n' ? ControlLineFeed : ControlOther;
    }
    return kinds;
}

bool DirFilePathIsCut(std::string_view dirFilesPath, std::string_view entryName) {
    return dirFilesPath.size() + WithoutTrailingBlanks(entryName).size() > DirFileWidth;
}

bool DownloadPathIsCut(std::string_view downloadPath) {
    return downloadPath.size() > DownloadPathWidth;
}

namespace {

constexpr bool IsPlainNameCharacter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

// The bytes of a path by what BoardCanOpenPath's one pass makes of them.
enum class PathByte : std::uint8_t { Other, Plain, Separator };
constexpr std::array<PathByte, 256> PathByteKinds = [] {
    std::array<PathByte, 256> kinds{};
    for (std::size_t ch = 0; ch < kinds.size(); ++ch) {
        if (IsPlainNameCharacter(static_cast<char>(ch)))
            kinds[ch] = PathByte::Plain;
    }
    kinds['\\'] = kinds['/'] = PathByte::Separator;
    return kinds;
}();

// The usual component of a download path, which every board opens: 1 to 8 upper-case
// letters, digits, '_' or '-', and an extension of 1 to 3 of them. Tested in one pass before
// the full rule, which is left the rest.
bool IsPlainShortName(std::string_view name) {
    std::size_t stem = 0;
    while (stem < name.size() && IsPlainNameCharacter(name[stem]))
        ++stem;
    if (stem == 0 || stem > 8)
        return false;
    if (stem == name.size())
        return true;
    if (name[stem] != '.')
        return false;
    const std::size_t extension = name.size() - stem - 1;
    if (extension == 0 || extension > 3)
        return false;
    for (std::size_t i = stem + 1; i < name.size(); ++i) {
        if (!IsPlainNameCharacter(name[i]))
            return false;
    }
    return true;
}

// What the board makes of one component of a path, by the rule of BoardCanOpenPath: a name
// with a byte beyond ASCII counts as such wherever it stands; the first name that fails
// decides whether the path's reason is a name that is no 8.3 name or a character the
// emulator refuses.
void JudgeComponent(std::string_view component, bool& opens, bool& beyondAscii, bool& notShort,
                    bool& refused) {
    const std::string_view name = WithoutTrailingBlanks(component);
    if (name == "." || name == "..")
        return;
    if (IsPlainShortName(name))
        return;  // ASCII, and a name every board opens
    // DOSBox-X opens code page 437 names: its refusals say what it refuses.
    const bool codePage437 = BoardNames().emulator == BoardEmulator::DosboxX;
    for (const char ch : name) {
        if (!codePage437 && static_cast<unsigned char>(ch) >= 0x80) {
            beyondAscii = true;
            opens = false;
            return;
        }
    }
    if (!opens)
        return;
    switch (BoardRefusalOf(name, BoardNames().emulator)) {
        case NameRefusal::None:
            return;
        case NameRefusal::BeyondAscii:
            beyondAscii = true;
            break;
        case NameRefusal::RefusedCharacter:
            refused = true;
            break;
        case NameRefusal::NotShort:
            notShort = true;
            break;
    }
    opens = false;
}

// The components of a path in their order, found in place: no copy, no list of them.
template <typename Each>
void ForEachComponent(std::string_view path, Each each) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsPathSeparator(path[i])) {
            if (i > start)
                each(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (path.size() > start)
        each(path.substr(start));
}

// Judges the typed DIR-file path of a CD once: its folders' part, and the start of the last
// component that the entry's name completes (empty when the path ends in a separator).
void JudgeTypedPath(CutPathTally& tally, std::string_view dirFilesPath) {
    tally.dirFilesPath = std::string(dirFilesPath);
    const std::string_view path = WithoutDriveLetter(dirFilesPath);
    tally.relative =
        !HasDriveLetter(dirFilesPath) || path.empty() || !IsPathSeparator(path.front());
    std::size_t folders = path.size();
    while (folders > 0 && !IsPathSeparator(path[folders - 1]))
        --folders;
    tally.typedTail = std::string(path.substr(folders));
    tally.typedOpens = true;
    tally.typedBeyondAscii = false;
    tally.typedNotShort = false;
    tally.typedRefused = false;
    ForEachComponent(path.substr(0, folders), [&tally](std::string_view component) {
        JudgeComponent(component, tally.typedOpens, tally.typedBeyondAscii, tally.typedNotShort,
                       tally.typedRefused);
    });
}

}  // namespace

bool BoardCanOpenPath(std::string_view path, bool& beyondAscii, bool& notShort, bool& refused) {
    bool opens = true;
    const std::string_view rest = WithoutDriveLetter(path);
    // The usual path, names of upper-case letters, digits, '_' and '-' alone: in one pass, a
    // name past 8 characters being the only thing that a board may not open.
    bool plain = true;
    std::size_t length = 0;
    std::size_t longest = 0;
    for (const char ch : rest) {
        const PathByte kind = PathByteKinds[static_cast<unsigned char>(ch)];
        if (kind == PathByte::Other) {
            plain = false;
            break;
        }
        length = kind == PathByte::Plain ? length + 1 : 0;
        longest = std::max(longest, length);
    }
    if (plain) {
        if (longest > 8 && BoardNames().emulator != BoardEmulator::Host) {
            notShort = true;
            opens = false;
        }
        return opens;
    }
    ForEachComponent(rest, [&](std::string_view component) {
        JudgeComponent(component, opens, beyondAscii, notShort, refused);
    });
    return opens;
}

void TallyRecord(std::vector<CutPathTally>& tallies, std::int16_t cdNumber,
                 std::string_view dirFilesPath, std::string_view entryName,
                 std::string_view downloadPath, bool dirFileBeyond, std::string_view description,
                 std::uint8_t nameNotes) {
    if (tallies.empty() || tallies.back().cdNumber != cdNumber) {
        CutPathTally tally;
        tally.cdNumber = cdNumber;
        JudgeTypedPath(tally, dirFilesPath);
        tallies.push_back(std::move(tally));
    } else if (tallies.back().dirFilesPath != dirFilesPath) {
        JudgeTypedPath(tallies.back(), dirFilesPath);
    }
    CutPathTally& tally = tallies.back();
    ++tally.records;
    if (nameNotes != 0) {
        ++tally.emulatorNamed;
        tally.nameNotes = static_cast<std::uint8_t>(tally.nameNotes | nameNotes);
    }
    if (DirFilePathIsCut(dirFilesPath, entryName))
        ++tally.cutDirFiles;
    if (DownloadPathIsCut(downloadPath))
        ++tally.cutDownloads;
    // The DIR file's path: the typed folders as judged for the CD, then the entry's name
    // (behind what the typed path's last component began, if anything).
    bool opens = tally.typedOpens;
    tally.beyondAscii = tally.beyondAscii || tally.typedBeyondAscii;
    tally.notShort = tally.notShort || tally.typedNotShort;
    tally.refused = tally.refused || tally.typedRefused;
    const std::string_view name = WithoutTrailingBlanks(entryName);
    if (tally.typedTail.empty()) {
        ForEachComponent(name, [&](std::string_view component) {
            JudgeComponent(component, opens, tally.beyondAscii, tally.notShort, tally.refused);
        });
    } else {
        const std::string last = tally.typedTail + std::string(name);
        ForEachComponent(last, [&](std::string_view component) {
            JudgeComponent(component, opens, tally.beyondAscii, tally.notShort, tally.refused);
        });
    }
    // The text tells its reasons; what only the DOS view saw is a cut long name of an image.
    if (!opens) {
        ++tally.unopenableDirFiles;
    } else if (dirFileBeyond) {
        ++tally.unopenableDirFiles;
        // What only the DOS view saw: under DOSBox a cut long name of an image; on a board
        // reading host names a name another entry has in other case, or a host name the
        // search could not give whole.
        if (BoardNames().emulator == BoardEmulator::Host)
            tally.notHostName = true;
        else if (BoardNames().emulator == BoardEmulator::DosboxX)
            tally.notListed = true;
        else
            tally.notShort = true;
    }
    // A blank ends the board's download path wherever it stands: that is its reason, as the
    // list check gives it, whatever the names around it.
    if (downloadPath.find(' ') != std::string_view::npos) {
        ++tally.unopenableDownloads;
        tally.blank = true;
    } else if (!BoardCanOpenPath(downloadPath, tally.beyondAscii, tally.notShort, tally.refused)) {
        ++tally.unopenableDownloads;
    }
    // Control characters in what the record holds of the download path and the description.
    if (const unsigned kinds = ControlKindsIn(downloadPath.substr(0, DownloadPathWidth))) {
        ++tally.controlDownloads;
        tally.controlDownloadKinds |= kinds;
    }
    if (const unsigned kinds = ControlKindsIn(description)) {
        ++tally.controlDescriptions;
        tally.controlDescriptionKinds |= kinds;
    }
}

void TallyShadowing(std::vector<CutPathTally>& tallies, std::string_view shadowing) {
    if (shadowing.empty() || tallies.empty())
        return;
    std::vector<std::string>& known = tallies.back().shadowing;
    if (std::find(known.begin(), known.end(), shadowing) == known.end())
        known.emplace_back(shadowing);
}

std::string CutPathWarnings(std::span<const CutPathTally> tallies, bool utf8) {
    std::string lines;
    for (const CutPathTally& tally : tallies) {
        std::vector<std::string> parts;
        if (tally.cutDirFiles > 0)
            parts.push_back(CutPart("DIR-file", tally.cutDirFiles, tally.records, DirFileWidth));
        if (tally.cutDownloads > 0)
            parts.push_back(
                CutPart("download", tally.cutDownloads, tally.records, DownloadPathWidth));
        std::string reason;
        for (const auto& [flagged, text] :
             {std::pair{tally.blank, "a blank, which the board cannot take"},
              std::pair{tally.notShort, "names that are no 8.3 names"},
              std::pair{tally.notHostName,
                        "names that differ in case only or stand for longer host names"},
              std::pair{tally.notListed,
                        "names DOSBox-X does not list, or shows for another entry too"},
              std::pair{tally.refused, "characters DOS refuses"},
              std::pair{tally.beyondAscii, "bytes beyond ASCII"}}) {
            if (!flagged)
                continue;
            if (!reason.empty())
                reason += ", ";
            reason += text;
        }
        if (tally.unopenableDirFiles > 0)
            parts.push_back(
                UnopenablePart("DIR-file", tally.unopenableDirFiles, tally.records, reason));
        if (tally.unopenableDownloads > 0)
            parts.push_back(
                UnopenablePart("download", tally.unopenableDownloads, tally.records, reason));
        if (tally.controlDownloads > 0)
            parts.push_back(ControlPart("download path", tally.controlDownloads, tally.records,
                                        tally.controlDownloadKinds) +
                            ": the board finds no folder by such a path");
        if (tally.controlDescriptions > 0)
            parts.push_back(ControlPart("description", tally.controlDescriptions, tally.records,
                                        tally.controlDescriptionKinds) +
                            ": DIR and DIRG show them as they stand, and a line feed splits "
                            "a line in two");
        if (!tally.shadowing.empty()) {
            std::string part =
                "DOSBox-X shows several host entries by one name and opens one only, so that "
                "the DIR files of the others are in no record: ";
            for (std::size_t i = 0; i < tally.shadowing.size(); ++i)
                part += (i > 0 ? "; " : "") + tally.shadowing[i];
            parts.push_back(std::move(part));
        }
        if (tally.relative)
            parts.emplace_back(std::string_view(
                "the DIR-file path is not from a drive's root: its records open only "
                "where the board's current directory is the one this run had"));
        if (parts.empty())
            continue;
        std::string warning = "CD " + std::to_string(tally.cdNumber) + ", path ";
        for (const char ch : tally.dirFilesPath)
            AppendGlyph(warning, static_cast<unsigned char>(ch), utf8);
        warning += ": ";
        for (std::size_t i = 0; i < parts.size(); ++i)
            warning += (i > 0 ? "; " : "") + parts[i];
        lines += WarningLine(warning);
    }
    return lines;
}

std::string NameDependenceNotes(std::span<const CutPathTally> tallies, bool utf8) {
    std::string lines;
    for (const CutPathTally& tally : tallies) {
        if (tally.emulatorNamed == 0)
            continue;
        std::string note = "CD " + std::to_string(tally.cdNumber) + ", path ";
        for (const char ch : tally.dirFilesPath)
            AppendGlyph(note, static_cast<unsigned char>(ch), utf8);
        note += Joined({": ", std::to_string(tally.emulatorNamed), " of ",
                        std::to_string(tally.records),
                        " DIR.LST records name entries that emulators name otherwise (",
                        NameNotesText(tally.nameNotes),
                        "); check them when the board moves to another emulator"});
        lines += NoteLine(note);
    }
    return lines;
}

}  // namespace karvex
