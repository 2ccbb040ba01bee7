// The names the board sees: a host folder's entries as DOSBox, which runs the board, shows them
// to DOS programs. This is the one place that says what "the board's name of an entry" is; the
// DOS view gives every host entry its name through BoardNameOf, and whatever needs the names
// the board can open (the lists, a check of them, folders made for the board) takes them from
// the DOS view, never from the host names.
//
// The rules, as DOSBox 0.74 shows names (learnt by running it on folders made for the purpose):
//
//   - A name DOSBox keeps: no blank in it, and split at its first dot, at most 8 bytes before
//     and at most 3 after (which may hold further dots: "a.b.c"). It is the board's name
//     upper-cased (a to z only): "lower.txt" is LOWER.TXT, "ReadMe" README.
//   - Every other name gets a short name NAME~N.EXT: leading dots dropped; NAME the part up to
//     the first dot with its blanks removed, cut so that NAME~N has at most 8 characters
//     (PCBOAR~1, LONGN~10); EXT the part behind the last dot, blanks removed, its first 3.
//     "PCBoardFiles" PCBOAR~1, "my cd" MYCD~1, "cd.v1.0" CD~1.0, "pcboard.files" PCBOAR~2.FIL.
//   - A name that an entry met earlier in the folder has already (ignoring case) is a case
//     duplicate and gets a short name too: of "DIR1" and "dir1" the first listed keeps DIR1,
//     the other is DIR1~1.
//   - N: DOSBox looks the new name's NAME (before its cut, at most 8 characters) up among the
//     folder's earlier short names, in their byte order, by halving the range; an earlier E~n
//     answers to it when NAME begins with E and is no longer than E~n, else the search goes
//     on by byte order of NAME against E~N.EXT. On an answer it moves on through the names
//     that answer after it, and N is one more than the number of the last of them; no answer
//     gives N = 1. Mostly this is one more than the highest number of that NAME; names with
//     short NAMEs that begin one another can make it otherwise, and the halving decides, as it
//     does in DOSBox. Numbers are shared across extensions.
//
// "Earlier" is the order in which the host lists the folder (readdir on POSIX, FindFirstFile on
// Windows), as DOSBox meets the entries: it differs between file systems, and between two
// copies of one folder, so that adding entries or copying a folder to another disk can
// renumber its short names, on the board as here.
//
// Names with bytes beyond ASCII, and names ending in a dot, have no name the board can open
// under DOSBox 0.74: BoardNameOf leaves them to the caller (nullopt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace karvex {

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
};

// Whether the board's name of a host entry is its host name upper-cased (a to z) unless an
// earlier entry of the folder has that name: an ASCII name DOSBox keeps, with no "~" (which
// no short name lacks) and no dot at its end. A folder of such names only needs no naming in
// order: its case duplicates are found by sorting the names.
bool BoardNameIsOwnUpperCase(std::string_view hostName);

// Whether DOSBox shows a host name as it is (upper-cased): the first rule above.
bool DosboxKeepsName(std::string_view hostName);

// The board's name of the next entry of the folder (the host's order), and what it takes of
// the folder's names; nullopt for a name the board cannot open (bytes beyond ASCII, a name
// ending in a dot, an empty one), which takes nothing.
std::optional<std::string> BoardNameOf(BoardNaming& folder, std::string_view hostName);

// Whether a name is one the board can open as it stands: ASCII only, a name DOSBox keeps, and
// at most one dot (a DOS program's own name rule refuses a second).
// Every board name of a host entry is one; a name inside a CD image (where entries keep the
// names the image gives them) or a path's component may not be.
bool BoardCanOpenName(std::string_view name);

}  // namespace karvex
