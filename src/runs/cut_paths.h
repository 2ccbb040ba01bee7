// Paths that DIR.LST cannot hold whole, and paths the board cannot open under DOSBox at all. A
// record's DIR-file and download path fields hold 30 characters each, and the record stays as the
// file format requires; but the board cannot open a cut path, so the run counts, per CD, the
// records whose paths were cut and warns on standard error at its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// The cut paths of one CD.
struct CutPathTally {
    std::int16_t cdNumber = 0;
    std::string dirFilesPath;        // the DIR-file path as typed (with its backslash)
    std::uint32_t records = 0;       // records of this CD written to DIR.LST
    std::uint32_t cutDirFiles = 0;   // ... whose DIR-file path was cut
    std::uint32_t cutDownloads = 0;  // ... whose download path was cut
    // Records whose path no form of opens on the board under DOSBox: a name with bytes beyond
    // ASCII, a name that is no 8.3 name (inside a CD image, or in a DIR file's line 3).
    std::uint32_t unopenableDirFiles = 0;
    std::uint32_t unopenableDownloads = 0;
    bool beyondAscii = false;  // among their reasons: bytes beyond ASCII
    bool notShort = false;     // ... names that are no 8.3 names
    bool blank = false;        // ... a download path holding a blank, which the board cannot take
    bool refused = false;      // ... characters the emulator's path parser refuses
    bool notHostName = false;  // ... names a board reading host names cannot tell apart or find
    bool notListed = false;    // ... names DOSBox-X does not list (beyond code page 437)
    // Where the board shows several host entries by one name and opens one only (DOSBox-X,
    // long names off): "DATA is data, never Data, DATA", each once.
    std::vector<std::string> shadowing = {};
    // The DIR-file path was typed without a drive letter or not from the drive's root: its
    // records open only where the board's current directory is the one the run had.
    bool relative = false;
    // The typed path judged once for the CD: whether its folders open on the board, with their
    // reasons, and the start of a last component that the entries' names complete.
    bool typedOpens = true;
    bool typedBeyondAscii = false;
    bool typedNotShort = false;
    bool typedRefused = false;
    // Records whose DIR-file path names entries whose board names depend on the emulator, and
    // what makes them so (NameNote bits).
    std::uint32_t emulatorNamed = 0;
    std::uint8_t nameNotes = 0;
    std::string typedTail = {};
    // Records whose download path or description, as the record holds them, has a control
    // character (a byte below 32): the board finds no folder by such a path, and DIR and DIRG
    // show the description's bytes as they stand (a line feed splits a line in two). The kinds
    // met, ControlKind bits.
    std::uint32_t controlDownloads = 0;
    std::uint32_t controlDescriptions = 0;
    unsigned controlDownloadKinds = 0;
    unsigned controlDescriptionKinds = 0;
};

// The kinds of control character the warnings name.
enum ControlKind : unsigned {
    ControlTab = 1,
    ControlLineFeed = 2,
    ControlOther = 4,
};

// The ControlKind bits of the control characters (bytes below 32) in text; 0 for none.
unsigned ControlKindsIn(std::string_view text);

// The DIR-file path is cut when the typed path and the entry's name (without the blanks that
// fill it to 12 characters) exceed the field.
bool DirFilePathIsCut(std::string_view dirFilesPath, std::string_view entryName);

// The download path (drive and path) is cut when it exceeds the field.
bool DownloadPathIsCut(std::string_view downloadPath);

// Notes, for the CD of the last tally, where the board shows several host entries by one name
// and opens one only (ListedShadowing, dosview/listing.h): the warning names the others.
void TallyShadowing(std::vector<CutPathTally>& tallies, std::string_view shadowing);

// Whether the board can open a DOS path as its text stands, under the emulator it runs under:
// every component behind the drive a name it opens (dos/board_names.h). Gives the reason's
// flags of its components that do not open.
bool BoardCanOpenPath(std::string_view path, bool& beyondAscii, bool& notShort, bool& refused);

// Counts one record written for CD cdNumber; a CD met for the first time gets its tally.
// dirFileBeyond: the DOS view found an entry of the DIR-file path whose name the board cannot
// open (what the text alone does not show: a CD image's long name in its cut form).
// description: the record's description field, looked at for control characters as the
// download path's first 30 bytes are; nameNotes: what makes the names of its entries depend on
// the emulator.
void TallyRecord(std::vector<CutPathTally>& tallies, std::int16_t cdNumber,
                 std::string_view dirFilesPath, std::string_view entryName,
                 std::string_view downloadPath, bool dirFileBeyond = false,
                 std::string_view description = {}, std::uint8_t nameNotes = 0);

// The note lines, one for each CD whose DIR-file paths name entries whose board names depend
// on the emulator (dos/board_names.h), each ended by a line feed: which records a sysop who
// moves the board to another emulator should check. Shown as CutPathWarnings shows paths.
std::string NameDependenceNotes(std::span<const CutPathTally> tallies, bool utf8);

// The warning lines, one for each CD with cut paths, each ended by a line feed; empty when no
// path was cut. The typed path is shown as its code page 437 glyphs: in UTF-8 when utf8, else
// printable ASCII with '?' for every other byte, so that no byte of it acts on a terminal.
std::string CutPathWarnings(std::span<const CutPathTally> tallies, bool utf8);

}  // namespace karvex
