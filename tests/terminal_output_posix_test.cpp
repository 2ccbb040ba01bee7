// The console's output on a terminal, rendered by a terminal emulator: glyphs, control
// characters, zones and wrap at several widths, the scroll region.
#include <gtest/gtest.h>

#include <string>

#include "dialogue/print_zones.h"
#include "pty_screen.h"

namespace karvex {
namespace {

using pty::RenderBytes;
using pty::RenderedScreen;

// A console whose output is a terminal of the given size, kept in memory.
Console TerminalConsole(int width, int rows = 25, bool utf8 = true) {
    // With no descriptors the output stays in screen.pending, where Render finds it. The size and
    // the utf8 flag are held both by the device and by its screen, and the two copies must agree.
    Console console;
    console.device.inFd = -1;
    console.device.outFd = -1;
    console.device.outputIsTerminal = true;
    console.device.utf8 = utf8;
    console.device.width = width;
    console.device.rows = rows;
    console.device.screen.width = width;
    console.device.screen.rows = rows;
    console.device.screen.utf8 = utf8;
    // Comes after the sizes are set, and puts the cursor at a known place before a test prints.
    ClearScreen(console);
    return console;
}

// The emulated terminal may have more rows than the console was told of, so its height is a
// parameter of its own; the width is the console's.
RenderedScreen Render(const Console& console, int terminalRows = 25) {
    return RenderBytes(console.device.screen.pending, terminalRows, console.device.width);
}

// In the first case the cursor stands on column 4 after "abc", two moves left take it to column 2,
// and X replaces the b. A move down keeps the column, so the b after it lands on row 2, column 2.
TEST(TerminalOutput, ControlCharactersAct) {
    struct Case {
        const char* text;
        const char* row1;
        const char* row2;
    };
    // Some texts are split into two literals because a hex escape takes every hex digit that
    // follows: "\x1cb" would be read as one escape and not as byte 28 and a b.
    const Case cases[] = {
        {"abc\x1d\x1dX", "aXc", ""},  // 29: left
        {"a\x1c"
         "b",
         "a b", ""},  // 28: right
        {"a\x1f"
         "b",
         "a", " b"},  // 31: down
        {"a\x1f\x1e"
         "b",
         "ab", ""},               // 30: up
        {"abc\x0bX", "Xbc", ""},  // 11: home
        {"abc\r\nd\x0c"
         "X",
         "X", ""},                   // 12: clear
        {"ab\tc", "ab      c", ""},  // tab to column 9
        {"ab\rc\nd", "ab", "c"},     // CR and LF: new lines
    };
    for (const Case& c : cases) {
        Console console = TerminalConsole(80);
        PrintText(console, c.text, Separator::SameLine);
        const RenderedScreen screen = Render(console);
        EXPECT_EQ(screen.rows[0], c.row1) << ::testing::PrintToString(std::string(c.text));
        EXPECT_EQ(screen.rows[1], c.row2) << ::testing::PrintToString(std::string(c.text));
    }
}

// CR and LF each start a new row by themselves: "ab" is on row 1, "c" on row 2 and "d" on row 3.
// The model counts rows from 1 and the rendered rows are indexed from 0, so row 3 is rows[2].
TEST(TerminalOutput, LineFeedAndReturnOnTheLastRowScroll) {
    Console console = TerminalConsole(80);
    PrintText(console, "ab\rc\nd", Separator::SameLine);
    EXPECT_EQ(console.device.screen.row, 3);
    EXPECT_EQ(Render(console).rows[2], "d");
}

// After "abc" the cursor is on column 4; left and down take it to row 2, column 3. The console's
// position counts from 0 and is 2 there, hence the 1 added in the last check.
TEST(TerminalOutput, TheCursorKeptByTheModelIsTheTerminals) {
    Console console = TerminalConsole(80);
    PrintText(console, "abc\x1d\x1f", Separator::SameLine);
    const RenderedScreen screen = Render(console);
    EXPECT_EQ(screen.cursor.row, console.device.screen.row);
    EXPECT_EQ(screen.cursor.column, console.device.screen.column);
    EXPECT_EQ(screen.cursor.column, console.position + 1);
}

TEST(TerminalOutput, BellSoundsAndShowsNothing) {
    Console console = TerminalConsole(80);
    PrintText(console, "a\ab", Separator::SameLine);
    const RenderedScreen screen = Render(console);
    EXPECT_EQ(screen.rows[0], "ab");
    EXPECT_EQ(screen.bells, 1);
}

// The text holds control sequences in both forms, begun by byte 27 and by the single bytes 0x9b,
// 0x9d and 0x90. They must come out as code page 437 glyphs: had the erase or the title sequence
// been obeyed, "keep" would be gone or a title change counted.
TEST(TerminalOutput, EscapeSequencesInTextAreShownAsGlyphs) {
    const std::string text =
        "\x1b[2J\x9b"
        "31m\x1b]0;owned\x9d"
        "2;x\x1b\\\x90q";
    Console console = TerminalConsole(80);
    PrintText(console, "keep", Separator::EndLine);
    PrintText(console, text, Separator::EndLine);
    const RenderedScreen screen = Render(console);
    EXPECT_EQ(screen.rows[0], "keep");
    EXPECT_EQ(screen.rows[1], "←[2J¢31m←]0;owned¥2;x←\\Éq");
    EXPECT_EQ(screen.titleChanges, 0);
    // Without UTF-8 each of these bytes becomes one question mark, so the columns stay the same as
    // with glyphs. Nothing is printed first on this console, so the text is on its first row.
    Console plain = TerminalConsole(80, 25, false);
    PrintText(plain, text, Separator::EndLine);
    EXPECT_EQ(Render(plain).rows[0], "?[2J?31m?]0;owned?2;x?\\?q");
}

// Bytes 1 and 7f have glyphs of their own in the code page and are shown, unlike the control
// characters that act.
TEST(TerminalOutput, GlyphsOfTheCodePage) {
    Console console = TerminalConsole(80);
    PrintText(console, "\x01\xb3\xc9\xcd\xbb\xe1\xfe\x7f", Separator::SameLine);
    EXPECT_EQ(Render(console).rows[0], "☺│╔═╗ß■⌂");
}

// A full row alone must not scroll or leave an empty row behind it. With width 40, forty
// characters give position 40 and the b then goes to row 2, column 1, leaving the cursor on column
// 2.
TEST(TerminalOutput, WrapAtTheWidthAndPositionW) {
    for (const int width : {40, 80, 100}) {
        Console console = TerminalConsole(width);
        PrintText(console, std::string(static_cast<std::size_t>(width), 'a'), Separator::SameLine);
        // The cursor stands behind the last column: only the next character takes a new row.
        EXPECT_EQ(console.position, width);
        PrintText(console, "b", Separator::SameLine);
        const RenderedScreen screen = Render(console);
        EXPECT_EQ(screen.rows[0], std::string(static_cast<std::size_t>(width), 'a')) << width;
        EXPECT_EQ(screen.rows[1], "b") << width;
        EXPECT_EQ(screen.cursor.row, 2);
        EXPECT_EQ(screen.cursor.column, 2);
    }
}

// Zones are 14 columns wide and start at columns 1, 15, 29 and so on; one is used only if all of
// it fits the width. At width 80, 55 characters leave the cursor on column 56 and the move goes to
// 57. After 56 it already stands on 57, and the next zone, 71 to 84, does not fit, so a new row
// starts. At width 100 that zone fits.
TEST(TerminalOutput, ZonesFollowTheWidth) {
    struct Case {
        int width;
        int before;   // characters written before the zone move
        bool newRow;  // the item after the move stands on a new row
        int column;   // its column
    };
    const Case cases[] = {
        {80, 3, false, 15},   {80, 55, false, 57}, {80, 56, true, 1},  {100, 60, false, 71},
        {100, 83, false, 85}, {100, 84, true, 1},  {40, 3, false, 15}, {40, 14, true, 1},
    };
    for (const Case& c : cases) {
        Console console = TerminalConsole(c.width);
        PrintText(console, std::string(static_cast<std::size_t>(c.before), 'a'),
                  Separator::NextZone);
        PrintText(console, "Z", Separator::SameLine);
        const RenderedScreen screen = Render(console);
        const int row = c.newRow ? 2 : 1;
        const std::string& text = screen.rows[static_cast<std::size_t>(row - 1)];
        // Z is the last thing on its row, so the row's length is Z's column. The ASSERT also keeps
        // back() from being called on an empty row.
        ASSERT_EQ(text.size(), static_cast<std::size_t>(c.column)) << c.width << " " << c.before;
        EXPECT_EQ(text.back(), 'Z') << c.width << " " << c.before;
    }
}

TEST(TerminalOutput, OutputScrollsAboveTheLastRow) {
    for (const int terminalRows : {25, 30, 10}) {
        // The console is given at most 25 rows, so on the 30-row terminal rows 24 to 30 must stay
        // empty.
        const int screenRows = terminalRows < 25 ? terminalRows : 25;
        Console console = TerminalConsole(80, screenRows);
        for (int line = 1; line <= 40; ++line)
            PrintText(console, "line " + std::to_string(line), Separator::EndLine);
        const RenderedScreen screen = Render(console, terminalRows);
        // The rows used for output are all but the screen's last; the cursor stands on the
        // last of them, under "line 40".
        const int last = screenRows - 1;
        EXPECT_EQ(screen.rows[static_cast<std::size_t>(last - 2)], "line 40") << terminalRows;
        EXPECT_EQ(screen.rows[0], "line " + std::to_string(40 - last + 2)) << terminalRows;
        EXPECT_EQ(screen.cursor.row, last) << terminalRows;
        for (int row = last; row <= terminalRows; ++row)
            EXPECT_EQ(screen.rows[static_cast<std::size_t>(row - 1)], "") << terminalRows;
    }
}

}  // namespace
}  // namespace karvex
