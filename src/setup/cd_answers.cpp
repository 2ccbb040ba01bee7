/*
 * Turns the values of --cd options into the answers the dialogue would read from standard input.
 * ParseCdValue splits and checks one value by its text alone, CheckCdPaths then looks the
 * collected paths up in the drive table and the directories behind it, and CdAnswerBytes finally
 * writes them out as input lines. Errors travel as text: an empty string means success, so a
 * caller tests it before using an answer. The drive table must be filled before CheckCdPaths runs,
 * or a path with a drive letter is refused.
 */
#include "setup/cd_answers.h"

#include <optional>

#include "dialogue/answer_edit.h"
#include "dialogue/answer_parse.h"
#include "dirservices/directory_exists.h"
#include "dirservices/entry_search.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "setup/drive_options.h"

namespace karvex {
namespace {

// The drive letter a path begins with ("E:"), upper-cased, if it begins with one.
std::optional<char> PathDriveLetter(std::string_view path) {
    if (path.size() < 2 || path[1] != ':')
        return std::nullopt;
    return DriveLetterOf(path.substr(0, 2));
}

// Whether the path, typed as an answer, is read back as the path itself: the dialogue would
// otherwise take another value, or ask again.
bool ReadsBackAsItself(std::string_view path) {
    // The length is tested first, and control characters next, because CdAnswerBytes ends each
    // answer with CR: a CR inside a path would split it into two answers and shift those behind
    // it.
    if (path.size() > MaxAnswerLength)
        return false;
    for (const char ch : path) {
        if (static_cast<unsigned char>(ch) < 32)
            return false;
    }
    // Running the dialogue's own reader and comparing its result keeps this test in step with the
    // dialogue's rules for quotes, commas and blanks.
    const std::optional<std::string> value = ReadTextAnswer(path);
    return value && *value == path;
}

}  // namespace

CdValue ParseCdValue(std::string_view value) {
    CdValue result;
    // With no "=", rfind gives npos and substr(0, npos) is the whole value. "E:\A=B=F" gives the
    // path "E:\A=B" and the letter "F".
    const std::size_t equals = value.rfind('=');
    const std::string_view path = value.substr(0, equals);
    const std::string origin = Joined({OptionError("cd", Quoted(value)), ": "});
    if (path.empty()) {
        result.error = origin + "PATH is empty";
        return result;
    }
    if (!ReadsBackAsItself(path)) {
        result.error = origin +
                       "PATH cannot stand as an answer of the dialogue (a control character, a "
                       "comma, a quote at its start, a blank at either end, or more than 255 "
                       "characters)";
        return result;
    }
    result.answer.path = std::string(path);
    if (equals != std::string_view::npos) {
        const std::string_view letter = value.substr(equals + 1);
        // A "=" with nothing usable behind it is an error, not a fall back to the path's own
        // letter.
        if (!DriveLetterOf(letter)) {
            result.error = origin + Quoted(letter) + " is not a drive letter A to Z";
            return result;
        }
        result.answer.drive = std::string(letter);
        return result;
    }
    const std::optional<char> own = PathDriveLetter(path);
    if (!own) {
        result.error = origin + "PATH has no drive letter: give the CD-ROM drive as PATH=LETTER";
        return result;
    }
    // Taken from the path as typed, so "e:\pcb" gives "e"; the upper-cased letter in own only
    // proves that there is one.
    result.answer.drive = std::string(path.substr(0, 1));
    return result;
}

std::string CheckCdPaths(std::span<const CdAnswer> cds) {
    for (const CdAnswer& cd : cds) {
        const std::string origin = Joined({OptionError("cd", Quoted(cd.path)), ": "});
        if (const std::optional<char> letter = PathDriveLetter(cd.path);
            letter && FindDosDrive(*letter) == nullptr) {
            return Joined({origin, "drive ", std::string(1, *letter),
                           ": is not in the drive table (--drive, --dosbox)"});
        }
        // The path as the dialogue makes it, with the search's pattern behind it.
        const std::string dirFilesPath = WithTrailing(cd.path, '\\');
        // Four characters are kept for the search pattern, counted after the trailing backslash is
        // in place.
        if (dirFilesPath.size() + 4 > MaxPathLength)
            return origin + "the path is too long to search";
        if (DirectoryExistsValue(dirFilesPath) == 0) {
            // A directory that is there but cannot be read is no missing one.
            const DosError why = CheckDosDirectory(cd.path);
            // A critical code of 0 or more marks a read failure; a negative one leaves "no such
            // directory" as the answer.
            if (why.critical >= 0)
                return origin + (why.damaged ? "damaged directory: its records cannot be read"
                                             : "the directory cannot be read: a read failure of "
                                               "the drive");
            return origin + "no such directory";
        }
    }
    return {};
}

std::string CdAnswerBytes(std::span<const CdAnswer> cds) {
    // One CD on E: gives "n", "E:\PCB", "E", each ended by CR; two CDs start with "y" and "2"
    // instead.
    std::string bytes = cds.size() == 1 ? "n\r" : Joined({"y\r", std::to_string(cds.size()), "\r"});
    for (const CdAnswer& cd : cds)
        bytes += Joined({cd.path, "\r", cd.drive, "\r"});
    return bytes;
}

}  // namespace karvex
