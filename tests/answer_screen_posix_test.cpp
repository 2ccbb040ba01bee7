// The answer on the screen: after every key the terminal, rendered by a terminal emulator,
// shows exactly the answer behind its prompt, wrapped at the width, with the cursor in place.
#include "dialogue/answer_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace karvex {
namespace {

using pty::RenderedScreen;

struct ViewCase {
    int width;
    int promptRow;  // the row the prompt stands on
    std::string prompt;
    int rows = 25;     // rows of the screen
    int resizeTo = 0;  // a width the terminal takes halfway through (0: none)
};

// Keys drawn from a fixed pseudo-random sequence, heavy on characters so answers grow long.
std::vector<Key> KeyStream(std::uint32_t seed, int count) {
    const KeyKind edits[] = {KeyKind::Left,   KeyKind::Right,     KeyKind::Home,
                             KeyKind::End,    KeyKind::Backspace, KeyKind::Delete,
                             KeyKind::Insert, KeyKind::Escape,    KeyKind::DeleteToEnd};
    std::vector<Key> keys;
    std::uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t pick = (state >> 16) % 40;
        if (pick < 31) {
            keys.push_back({KeyKind::Character, static_cast<unsigned char>('A' + pick % 26)});
        } else {
            const KeyKind kind = edits[pick - 31];
            // Esc and Ctrl-K rarely, or answers would stay short.
            if ((kind == KeyKind::Escape || kind == KeyKind::DeleteToEnd) && (state >> 8) % 8 != 0)
                keys.push_back({KeyKind::Left, 0});
            else
                keys.push_back({kind, 0});
        }
    }
    return keys;
}

TEST(AnswerScreen, TheScreenShowsTheAnswerAfterEveryKey) {
    const ViewCase cases[] = {
        {80, 1, "Is this a multi-CD set [y/n]"},
        {10, 3, "? "},
        {10, 1, "0123456789"},  // the prompt fills its row
        {12, 20, "prompt"},     // the answer scrolls the screen
        {40, 24, ""},
        {20, 3, "? ", 5},       // far longer than the screen: rows scroll off and come back
        {10, 2, "abc", 2},      // a screen of two rows, without a scroll region
        {80, 4, "? ", 25, 40},  // the terminal narrowed while the answer is typed
        {30, 10, "prompt", 25, 70},
        {40, 3, "a prompt", 6, 15},
    };
    for (const ViewCase& c : cases) {
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            TerminalScreen screen;
            screen.width = c.width;
            screen.rows = c.rows;
            screen.utf8 = true;
            ScreenClear(screen);
            for (int row = 1; row < c.promptRow; ++row)
                ScreenNewLine(screen);
            for (const char ch : c.prompt)
                ScreenGlyph(screen, static_cast<unsigned char>(ch));
            AnswerView view = StartAnswerView(screen);
            const auto terminal = pty::StartEmulator(c.rows, c.width);
            AnswerEdit edit;
            int step = 0;
            std::size_t longest = 0;
            for (const Key& key : KeyStream(seed, 400)) {
                ++step;
                ApplyKey(edit, key);
                if (step == 200 && c.resizeTo != 0) {
                    const int dropped = ScreenResize(screen, c.resizeTo, c.rows);
                    vterm_set_size(terminal->vt, c.rows, c.resizeTo);
                    terminal->columns = c.resizeTo;
                    RelayoutAnswer(view, edit, dropped);
                } else {
                    RedrawAnswer(view, edit);
                }
                const int width = screen.width;
                const int lastRow = LastOutputRow(screen);
                pty::Feed(*terminal, screen.pending);
                screen.pending.clear();
                const RenderedScreen shown = pty::Rendered(*terminal);
                const std::string where = "width " + std::to_string(c.width) + " seed " +
                                          std::to_string(seed) + " step " + std::to_string(step);
                // The prompt's part of the first row, then the answer, in rows of the width.
                std::string expected = view.prefix + edit.text;
                const AnswerPlace cursor =
                    PlaceOfShownCursor(view.start, width, edit.cursor, edit.text.size());
                // The cursor's row is always on the screen, and the cursor in its place.
                ASSERT_GE(view.firstRow + cursor.row, 1) << where;
                ASSERT_LE(view.firstRow + cursor.row, lastRow) << where;
                ASSERT_EQ(shown.cursor.row, view.firstRow + cursor.row) << where;
                ASSERT_EQ(shown.cursor.column, cursor.column) << where;
                for (int row = std::max(1, view.firstRow); row <= lastRow; ++row) {
                    const auto from = static_cast<std::size_t>((row - view.firstRow) * width);
                    std::string want = expected.size() > from
                                           ? expected.substr(from, static_cast<std::size_t>(width))
                                           : "";
                    while (!want.empty() && want.back() == ' ')
                        want.pop_back();
                    ASSERT_EQ(shown.rows[static_cast<std::size_t>(row - 1)], want)
                        << where << " row " << row << "\n"
                        << pty::ScreenDump(*terminal);
                }
                for (int row = lastRow + 1; row <= c.rows; ++row)
                    ASSERT_EQ(shown.rows[static_cast<std::size_t>(row - 1)], "") << where;
                // The screen's own record of its rows is what the terminal shows.
                for (int row = 1; row <= c.rows; ++row) {
                    std::string held = screen.shown[static_cast<std::size_t>(row - 1)];
                    while (!held.empty() && held.back() == ' ')
                        held.pop_back();
                    ASSERT_EQ(shown.rows[static_cast<std::size_t>(row - 1)], held)
                        << where << " row " << row;
                }
                longest = std::max(longest, edit.text.size());
            }
            // The keys make answers long enough to wrap.
            EXPECT_GT(longest, static_cast<std::size_t>(c.width + c.width / 2))
                << c.width << " " << seed;
        }
    }
}

TEST(AnswerScreen, TheCursorJustPastTheLastColumnIsShownOnTheNextRow) {
    // Behind "Is this a multi-CD set [y/n]" on 80 columns the 52nd character fills the row.
    EXPECT_EQ(PlaceOfShownCursor(28, 80, 52, 52).row, 1);
    EXPECT_EQ(PlaceOfShownCursor(28, 80, 52, 52).column, 1);
    EXPECT_EQ(PlaceOfShownCursor(28, 80, 51, 52).row, 0);
    EXPECT_EQ(PlaceOfShownCursor(28, 80, 51, 52).column, 80);
    // A prompt that fills the row and an empty answer: the cursor at the next row's start.
    EXPECT_EQ(PlaceOfShownCursor(28, 28, 0, 0).row, 1);
    EXPECT_EQ(PlaceOfShownCursor(28, 28, 0, 0).column, 1);
    EXPECT_EQ(PlaceOfShownCursor(2, 40, 0, 0).column, 3);
    // What follows the answer still counts from behind its last character.
    EXPECT_EQ(PlaceOfCursor(28, 80, 52, 52).column, 81);
}

TEST(AnswerScreen, AContinueDrawsTheScreenAgainFromWhatItShows) {
    TerminalScreen screen;
    screen.width = 20;
    screen.rows = 6;
    screen.utf8 = true;
    ScreenClear(screen);
    for (const char ch : std::string("first row"))
        ScreenGlyph(screen, static_cast<unsigned char>(ch));
    ScreenNewLine(screen);
    for (const char ch : std::string("? abc"))
        ScreenGlyph(screen, static_cast<unsigned char>(ch));
    const auto terminal = pty::StartEmulator(6, 20);
    pty::Feed(*terminal, screen.pending);
    // Whatever the terminal showed meanwhile, the repaint brings the rows and the cursor back.
    pty::Feed(*terminal, "\x1b[r\x1b[H\x1b[2Jshell output\r\n$ fg");
    screen.pending.clear();
    ScreenRepaint(screen);
    pty::Feed(*terminal, screen.pending);
    const RenderedScreen shown = pty::Rendered(*terminal);
    EXPECT_EQ(shown.rows[0], "first row");
    EXPECT_EQ(shown.rows[1], "? abc");
    EXPECT_EQ(shown.rows[2], "");
    EXPECT_EQ(shown.cursor, (pty::CursorPlace{2, 6}));
}

}  // namespace
}  // namespace karvex
