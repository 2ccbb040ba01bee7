// The names the board sees: a host folder's entries as DOSBox, which runs the board, shows them
// to DOS programs. This is the one place that says what "the board's name of an entry" is; the
// DOS view gives every host entry its name through BoardNameOf, and whatever needs the names
// the board can open (the lists, a check of them, folders made for the board) takes them from
// the DOS view, never from the host names.
//
// The board runs under one of these (--emulator): DOSBox 0.74 and the Staging releases, which
// name host entries alike; DOSBox-X, with long names off or on; or a board that runs natively
// and reads the host names themselves.
//
// The rules, as DOSBox 0.74 shows names (learnt by running it on folders made for the purpose):
//
//   - The name is upper-cased (a to z only) and its blanks are removed. Where the part from its
//     first dot on is longer than a dot and three characters, its leading dots go.
//   - It is shown as it stands when nothing was removed, the part before its first dot has at
//     most 8 characters and no earlier entry has the name (ignoring case): "lower.txt" is
//     LOWER.TXT, ".abc" .ABC, "a.b.c" A.B.C (which no DOS program can open: a second dot).
//   - Every other name gets a short name NAME~N.EXT: NAME the part up to the first dot, cut
//     so that NAME~N has at most 8 characters (PCBOAR~1, LONGN~10), and empty for a name that
//     begins with a dot (~1.ABC for a second ".abc"); EXT the part behind the last dot, its
//     first 3. "PCBoardFiles" PCBOAR~1, "my cd" MYCD~1, "cd.v1.0" CD~1.0, "x.y.z.w" X~1.W.
//   - One dot at the end of the name it shows is dropped: "trail." is TRAIL, "DIR1." DIR1.
//   - N: DOSBox looks the new name (whole) up among the folder's earlier short names, in their
//     byte order, by halving the range; an earlier E~n answers to it when the new name begins
//     with E, and its part before the first dot (cut to 8) is no longer than E~n; else the
//     search goes on by byte order of the new name against E~n.EXT over as many bytes. On an
//     answer it moves on through the names that answer after it, and N is one more than the
//     number of the last of them; no answer gives N = 1. Mostly this is one more than the
//     highest number of that NAME; an empty NAME answers to every short name (so that after
//     ~1.ABC the next "x.y.z.w" is X~2.W), and names with short NAMEs that begin one another
//     can make it otherwise, as they do in DOSBox. Numbers are shared across extensions.
//   - DOSBox lists every such name, but its path parser refuses a name holding a character
//     other than letters, digits and $#@()!%{}`~_-'+^&*? (and a few bytes beyond ASCII): such
//     a name (A=B, X;Y, [1]) opens in no form.
//
// "Earlier" is the order in which the host lists the folder (readdir on POSIX, FindFirstFile on
// Windows), as DOSBox meets the entries: it differs between file systems, and between two
// copies of one folder, so that adding entries or copying a folder to another disk can
// renumber its short names, on the board as here.
//
// Names with bytes beyond ASCII have no name the board can open under DOSBox 0.74: BoardNameOf
// leaves them to the caller (nullopt).
//
// DOSBox-X (learnt by running it, its default settings and [dos] ver=7.1, on folders made for
// the purpose) names the entry from the name's code page 437 form, by the rules above with
// these differences:
//
//   - A name with a character beyond code page 437 (or bytes that are no UTF-8) is not listed
//     at all, and takes no part in the folder's names. Other bytes beyond ASCII stand as their
//     code page 437 bytes, not upper-cased: "caf\xC3\xA9" is CAF\x82, and opens so.
//   - Each of "+,;=[]:<>|*? and the control characters becomes "_" and the name is shortened:
//     "A+B.TXT" A_B~1.TXT, then "a=b" A_B~2 (numbers shared, as above).
//   - Leading dots always go and the name is shortened: ".abc" ABC~1, "..c" C~1. So no name
//     has an empty NAME, and "x.y.z.w" after ".abc" is X~1.W.
//   - A second dot shortens the name: "a.b.c" A~1.C.
//   - Whether an earlier entry has the name: with long names on (DOS version 7 or later, or
//     [dos] lfn=true), any earlier entry whose name upper-cased, or whose short name, equals
//     it; case duplicates are told apart as above. With long names off (DOS version 5, the
//     default) DOSBox-X halves the range of the folder's earlier names in the order it met
//     them, as if that were byte order, from "." and ".." on: an earlier name it does not meet
//     so goes unseen, and the new entry gets the same name. Of entries that share a name it
//     opens the one that halving its sorted names meets (the names in byte order, those of one
//     name in the order met): the others open in no form (DosboxXShadowed); in a larger
//     folder the one that opens cannot be told, and none of them is taken to open.
//
// A board reading host names sees every entry by its host name, upper-cased, and finds it
// ignoring case: no short names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace karvex {

// What the board runs under, which decides the names it sees.
enum class BoardEmulator : std::uint8_t {
    Dosbox,   // DOSBox 0.74 and the DOSBox Staging releases
    DosboxX,  // DOSBox-X
    Host,     // a board that runs natively and reads host names, ignoring case
};

// The board's view of names: what it runs under. The DOS view holds the run's (dos_fs.h).
struct BoardView {
    BoardEmulator emulator = BoardEmulator::Dosbox;
    bool longNames = false;  // DOSBox-X with long names on (its DOS version 7 or later)
};

// Whether DOSBox-X runs with long names on, by its [dos] keys as a configuration gives them
// (empty: not given): lfn "true" or "1" on, "false" or "0" off, anything else (its default
// "auto", "autostart") on when the major number of ver (default 5) is 7 or more.
bool DosboxXLongNames(std::string_view ver, std::string_view lfn);

// The emulator of an --emulator value, nullopt for an unknown one; and the value's name.
std::optional<BoardEmulator> EmulatorNamed(std::string_view name);
std::string_view EmulatorName(BoardEmulator emulator);

// A set of names kept compactly: the names back to back in one text, and an open-addressed
// table of their places in it. About 20 bytes per name of up to 12 bytes, where a set of
// strings takes several allocations per name.
struct CompactNameSet {
    struct Inserted {
        bool second = false;  // whether the name was new, as a set's insert says
    };
    std::string text;                   // the names, back to back
    std::vector<std::uint32_t> starts;  // where each name begins in text; its end follows
    std::vector<std::uint32_t> slots;   // 0: free; else 1 + the name's index in starts

    bool contains(std::string_view name) const;
    Inserted insert(std::string_view name);
};

// What one folder's earlier entries have taken: their names, and their short names in byte
// order (kept in blocks, so that a folder of many short names is named in about n log n).
// One per folder listing, fed in the host's order.
struct BoardNaming {
    struct Numbered {
        std::string name;  // NAME~N.EXT
        std::uint32_t number = 0;
    };
    CompactNameSet given;                       // the board's names so far
    std::vector<std::vector<Numbered>> blocks;  // the short names, in byte order
    std::vector<std::size_t> blockStarts;       // the position of each block's first
    std::size_t numbered = 0;                   // short names in all
    // Of each NAME before the "~": the fewest digits its numbers have, so that the names of
    // one NAME (next to each other in byte order) are passed over at once where all answer.
    std::unordered_map<std::string, std::uint8_t> fewestDigits;
    // DOSBox-X's: whose names these are, the names given so far in the order met (from "."
    // and "..", long names off), and the earlier names upper-cased (long names on).
    BoardView view;
    std::vector<std::string> inOrder;
    CompactNameSet upperNames;
};

// Of the entries of a folder named by DOSBox-X with long names off (board names in the order
// met; empty: the entry has none), the ones it shows by a name another entry has and never
// opens: true at their indices. Empty when there are none. In a folder of more than
// DosboxXKnownOpenLimit named entries, where running DOSBox-X showed the one that opens to
// depend on more than the order met, every entry of a shared name counts so.
constexpr std::size_t DosboxXKnownOpenLimit = 16;
std::vector<bool> DosboxXShadowed(const std::vector<std::string_view>& namesInOrder);

// The characters DOSBox-X replaces by "_" in a host name.
bool DosboxXReplaces(char ch);

// Whether the board's name of a host entry is its host name upper-cased (a to z) unless an
// earlier entry of the folder has that name: an ASCII name DOSBox keeps, with no "~" (which
// no short name lacks) and no dot at its end. A folder of such names only needs no naming in
// order: its case duplicates are found by sorting the names.
bool BoardNameIsOwnUpperCase(std::string_view hostName);

// Whether DOSBox shows a host name as it is (upper-cased): the first rule above.
bool DosboxKeepsName(std::string_view hostName);

// The board's name under DOSBox (or DOSBox-X, by folder.view) of the next entry of the folder
// (the host's order), and what it takes of the folder's names; nullopt for a name the board
// cannot open (bytes beyond ASCII under DOSBox, an empty one), which takes nothing. Under
// DOSBox-X hostName is the name's code page 437 form. A board reading host names needs no
// naming: its name of an entry is the host name upper-cased.
std::optional<std::string> BoardNameOf(BoardNaming& folder, std::string_view hostName);

// What makes a host name's board name depend on the emulator: DOSBox 0.74 and DOSBox-X name
// such entries otherwise (or not at all), and a board reading host names otherwise again. One
// bit each, for the notes of a run that tell a sysop which records to check when the board
// moves to another emulator.
enum NameNote : std::uint8_t {
    NoteSecondDot = 1,       // a.b.c: A.B.C under DOSBox 0.74, A~1.C under DOSBox-X
    NoteDotStem = 2,         // .abc: .ABC under DOSBox 0.74, ABC~1 under DOSBox-X
    NoteRefusedByDos = 4,    // A+B.TXT: as it is under DOSBox 0.74, A_B~1.TXT under DOSBox-X
    NoteBeyondAscii = 8,     // café: its UTF-8 bytes, or its code page 437 form, or nothing
    NoteCaseDuplicate = 16,  // data and DATA: told apart or not, by listing order
};

// The notes a host name's own text calls for (all but NoteCaseDuplicate, which takes the
// folder's other names).
std::uint8_t NameNotesOf(std::string_view hostName);

// The kinds of a set of notes, for a sysop: "case duplicates, a second dot, ...".
std::string NameNotesText(std::uint8_t notes);

// Why the board cannot open a name as it stands under an emulator: None when it can.
// Under DOSBox: bytes beyond ASCII, a character its path parser refuses, or no 8.3 name (a
// name part past 8 characters, an extension past 3, a second dot, a blank); a dot at the end
// is an empty extension. Under DOSBox-X bytes beyond ASCII open (code page 437), the
// characters it replaces by "_" do not, nor does a name with an empty part before its dot. A
// board reading host names opens every ASCII name.
enum class NameRefusal : std::uint8_t { None, BeyondAscii, RefusedCharacter, NotShort };
NameRefusal BoardRefusalOf(std::string_view name, BoardEmulator emulator);

// Whether a name is one the board can open as it stands (BoardRefusalOf gives None). A board
// name of a host entry may not be (A=B, A.B.C), nor may a name inside a CD image (where
// entries keep the names the image gives them) or a path's component.
bool BoardCanOpenName(std::string_view name, BoardEmulator emulator = BoardEmulator::Dosbox);

}  // namespace karvex
