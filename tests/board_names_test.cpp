// The board's names as rules of their own: what makes a name depend on the emulator, and why a
// board cannot open a name under each emulator. The names DOSBox itself shows are judged by
// DOSBox in dosbox_board_view_posix_test.cpp and emulator_judges_posix_test.cpp.
#include "dos/board_names.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(EmulatorNamed("dosbox"), BoardEmulator::Dosbox);
    EXPECT_EQ(EmulatorNamed("host"), BoardEmulator::Host);
    EXPECT_FALSE(EmulatorNamed("DOSBox").has_value());
    EXPECT_EQ(EmulatorName(BoardEmulator::Host), "host");
}

}  // namespace
}  // namespace karvex
