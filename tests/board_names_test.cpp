// The board's names as rules of their own: what makes a name depend on the emulator, and why a
// board cannot open a name under each emulator. The names DOSBox itself shows are judged by
// DOSBox in dosbox_board_view_posix_test.cpp and emulator_judges_posix_test.cpp.
#include "dos/board_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace karvex {
namespace {

TEST(BoardNames, WhatMakesANameDependOnTheEmulator) {
    struct Case {
        std::string name;
        std::uint8_t notes;
    };
    const std::vector<Case> cases = {
        {"DIR1", 0},
        {"PCBoardFiles", 0},
        {"my cd", 0},
        {"cd.v1", 0},
        {"a.b.c", NoteSecondDot},
        {"cd.v1.0", NoteSecondDot},
        {".abc", NoteDotStem},
        {"..abc.d.e", NoteDotStem | NoteSecondDot},
        {"A+B.TXT", NoteRefusedByDos},
        {"x;y", NoteRefusedByDos},
        {"[1]", NoteRefusedByDos},
        {"a=b", NoteRefusedByDos},
        {"caf\xc3\xa9", NoteBeyondAscii},
        {"caf\xc3\xa9.a.b", NoteBeyondAscii | NoteSecondDot},
        {"trail.", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameNotesOf(c.name), c.notes) << c.name;
    EXPECT_EQ(NameNotesText(NoteCaseDuplicate | NoteSecondDot | NoteBeyondAscii),
              "case duplicates, a second dot, bytes beyond ASCII");
    EXPECT_EQ(NameNotesText(0), "");
}

TEST(BoardNames, WhyABoardCannotOpenANameUnderEachEmulator) {
    struct Case {
        std::string name;
        NameRefusal dosbox;
        NameRefusal host;
    };
    const std::vector<Case> cases = {
        {"DIR1", NameRefusal::None, NameRefusal::None},
        {"PCBOAR~1", NameRefusal::None, NameRefusal::None},
        {".ABC", NameRefusal::None, NameRefusal::None},
        {"~1.ABC", NameRefusal::None, NameRefusal::None},
        {"DIR+8", NameRefusal::None, NameRefusal::None},
        {"TRAIL.", NameRefusal::None, NameRefusal::None},
        {"A.B.", NameRefusal::NotShort, NameRefusal::None},
        {"A.B.C", NameRefusal::NotShort, NameRefusal::None},
        {"PCBOARDFILES", NameRefusal::NotShort, NameRefusal::None},
        {"MY CD", NameRefusal::NotShort, NameRefusal::None},
        {"A=B", NameRefusal::RefusedCharacter, NameRefusal::None},
        {"DIR;1", NameRefusal::RefusedCharacter, NameRefusal::None},
        {"DIR,2", NameRefusal::RefusedCharacter, NameRefusal::None},
        {"[1]", NameRefusal::RefusedCharacter, NameRefusal::None},
        {"CAF\x82", NameRefusal::BeyondAscii, NameRefusal::BeyondAscii},
        {"", NameRefusal::NotShort, NameRefusal::NotShort},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardRefusalOf(c.name, BoardEmulator::Dosbox), c.dosbox) << c.name;
        EXPECT_EQ(BoardRefusalOf(c.name, BoardEmulator::Host), c.host) << c.name;
    }
    // DOSBox-X opens code page 437 names, and refuses what it shows as "_".
    const std::vector<std::pair<std::string, NameRefusal>> dosboxX = {
        {"DIR1", NameRefusal::None},
        {"A_B~1.TXT", NameRefusal::None},
        {"CAF\x82", NameRefusal::None},
        {"TRAIL.", NameRefusal::None},
        {"DIR+8", NameRefusal::RefusedCharacter},
        {"A=B", NameRefusal::RefusedCharacter},
        {"[1]", NameRefusal::RefusedCharacter},
        {".ABC", NameRefusal::NotShort},
        {"A.B.C", NameRefusal::NotShort},
        {"MY CD", NameRefusal::NotShort},
        {"PCBOARDFILES", NameRefusal::NotShort},
    };
    for (const auto& [name, refusal] : dosboxX)
        EXPECT_EQ(BoardRefusalOf(name, BoardEmulator::DosboxX), refusal) << name;
    EXPECT_EQ(EmulatorNamed("dosbox"), BoardEmulator::Dosbox);
    EXPECT_EQ(EmulatorNamed("dosbox-x"), BoardEmulator::DosboxX);
    EXPECT_EQ(EmulatorNamed("host"), BoardEmulator::Host);
    EXPECT_FALSE(EmulatorNamed("DOSBox").has_value());
    EXPECT_FALSE(EmulatorNamed("dosboxx").has_value());
    EXPECT_EQ(EmulatorName(BoardEmulator::Host), "host");
    EXPECT_EQ(EmulatorName(BoardEmulator::DosboxX), "dosbox-x");
}

// The names DOSBox-X shows for folders' entries met in the order given (each row seen by
// running DOSBox-X on such a folder), with long names off and on.
TEST(BoardNames, TheNamesDosboxXShowsInTheOrderItMeetsThem) {
    struct Case {
        std::vector<std::string> hostNames;  // code page 437 forms, in the host's order
        std::vector<std::string> off;        // DOS version 5, the default
        std::vector<std::string> on;         // ver=7.1
    };
    const std::vector<Case> cases = {
        {{"A+B.TXT", "a=b", "a;b", ".abc", "a.b.c", "PCBoardFiles"},
         {"A_B~1.TXT", "A_B~2", "A_B~3", "ABC~1", "A~1.C", "PCBOAR~1"},
         {"A_B~1.TXT", "A_B~2", "A_B~3", "ABC~1", "A~1.C", "PCBOAR~1"}},
        {{"trail.", "DIR1.", "DIR7.", "DIR+8", "a..b", "..c"},
         {"TRAIL", "DIR1", "DIR7", "DIR_8~1", "A~1.B", "C~1"},
         {"TRAIL", "DIR1", "DIR7", "DIR_8~1", "A~1.B", "C~1"}},
        {{".abc", ".ABC", ".hidden", "x.y.z.w"},
         {"ABC~1", "ABC~2", "HIDDEN~1", "X~1.W"},
         {"ABC~1", "ABC~2", "HIDDEN~1", "X~1.W"}},
        {{"x[1]", "y,z", "q\"r", "e:f", "a~b", "b~1", "caf\x82", "files.longext"},
         {"X_1_~1", "Y_Z~1", "Q_R~1", "E_F~1", "A~B", "B~1", "CAF\x82", "FILES~1.LON"},
         {"X_1_~1", "Y_Z~1", "Q_R~1", "E_F~1", "A~B", "B~1", "CAF\x82", "FILES~1.LON"}},
        // Case duplicates: with long names off an earlier name goes unseen where halving the
        // names in the order met does not meet it.
        {{"data", "Data", "my cd", "DATA"},
         {"DATA", "DATA~1", "MYCD~1", "DATA~2"},
         {"DATA", "DATA~1", "MYCD~1", "DATA~2"}},
        {{"my cd", "Data", "data", "DATA"},
         {"MYCD~1", "DATA", "DATA", "DATA"},
         {"MYCD~1", "DATA", "DATA~1", "DATA~2"}},
        {{"x.y", "data", "Data"}, {"X.Y", "DATA", "DATA"}, {"X.Y", "DATA", "DATA~1"}},
        {{"my cd", "pcb1", "PCB1"}, {"MYCD~1", "PCB1", "PCB1~1"}, {"MYCD~1", "PCB1", "PCB1~1"}},
    };
    for (const Case& c : cases) {
        for (const bool longNames : {false, true}) {
            BoardNaming folder;
            folder.view = BoardView{BoardEmulator::DosboxX, longNames};
            std::vector<std::string> names;
            for (const std::string& hostName : c.hostNames)
                names.push_back(BoardNameOf(folder, hostName).value_or("(none)"));
            EXPECT_EQ(names, longNames ? c.on : c.off) << c.hostNames.front() << " " << longNames;
        }
    }
}

// Of entries that share a name (long names off), the one DOSBox-X opens: the others are
// shadowed (seen by opening each name in DOSBox-X).
TEST(BoardNames, TheEntryDosboxXOpensOfSeveralOfOneName) {
    struct Case {
        std::vector<std::string_view> names;  // board names in the order met
        std::vector<bool> shadowed;           // empty: none
    };
    const std::vector<Case> cases = {
        {{"MYCD~1", "DATA", "DATA", "DATA"}, {false, false, true, true}},
        {{"MYCD~1", "DATA", "DATA"}, {false, false, true}},
        {{"DATA", "DATA~1", "MYCD~1"}, {}},
        {{"X.Y", "DATA", "DATA"}, {false, false, true}},
        {{"B", "B", "A", "", "B"}, {true, false, false, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosboxXShadowed(c.names), c.shadowed) << c.names.front();
    // In a larger folder none of one name's entries is taken to open.
    std::vector<std::string> many;
    for (std::size_t i = 0; i + 1 < DosboxXKnownOpenLimit; ++i)
        many.push_back(std::string("N").append(std::to_string(i)));
    many.insert(many.begin() + 3, {"DATA", "DATA"});
    std::vector<std::string_view> names(many.begin(), many.end());
    std::vector<bool> shadowed = DosboxXShadowed(names);
    ASSERT_EQ(shadowed.size(), names.size());
    EXPECT_EQ(std::count(shadowed.begin(), shadowed.end(), true), 2);
    EXPECT_TRUE(shadowed[3] && shadowed[4]);
    names.pop_back();
    names.pop_back();
    shadowed = DosboxXShadowed(names);
    ASSERT_EQ(shadowed.size(), names.size());
    EXPECT_EQ(std::count(shadowed.begin(), shadowed.end(), true), 1);
}

}  // namespace
}  // namespace karvex
