// The answer on the screen: after every key the terminal, rendered by a terminal emulator,
// shows exactly the answer behind its prompt, wrapped at the width, with the cursor in place.
#include "driver/answer_screen.h"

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
};

// Keys drawn from a fixed pseudo-random sequence, heavy on characters so answers grow long.
std::vector<Key> KeyStream(std::uint32_t seed, int count) {
    // Picks 31 to 39 index these nine kinds, so a kind added here is not drawn until the modulus
    // below is raised as well.
    const KeyKind edits[] = {KeyKind::Left,   KeyKind::Right,     KeyKind::Home,
                             KeyKind::End,    KeyKind::Backspace, KeyKind::Delete,
                             KeyKind::Insert, KeyKind::Escape,    KeyKind::DeleteToEnd};
    std::vector<Key> keys;
    std::uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same keys on every run and a
        // failing step can be repeated.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, so higher ones choose. Of the
        // 40 picks 31 are characters, with A to E twice as likely as the other letters.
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
    };
    for (const ViewCase& c : cases) {
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            TerminalScreen screen;
            screen.width = c.width;
            screen.rows = 25;
            screen.utf8 = true;
            ScreenClear(screen);
            for (int row = 1; row < c.promptRow; ++row)
                ScreenNewLine(screen);
            for (const char ch : c.prompt)
                ScreenGlyph(screen, static_cast<unsigned char>(ch));
            // Must follow the prompt's glyphs, because the view is made from the screen as it
            // stands, and the answer begins behind the prompt.
            AnswerView view = StartAnswerView(screen);
            // The emulator starts blank: the output for the prompt and the rows above it still
            // waits in screen.pending and reaches it together with the first key's.
            const auto terminal = pty::StartEmulator(25, c.width);
            const int start = view.start;
            AnswerEdit edit;
            // The most rows that prompt and answer have filled so far. It never falls, because
            // deleting characters does not bring back rows that have scrolled away.
            int rowsMade = 1;
            int step = 0;
            std::size_t longest = 0;
            for (const Key& key : KeyStream(seed, 400)) {
                ++step;
                ApplyKey(edit, key);
                RedrawAnswer(view, edit);
                if (!edit.text.empty()) {
                    rowsMade = std::max(
                        rowsMade, PlaceOfCharacter(start, c.width, edit.text.size() - 1).row + 1);
                }
                // The rows must end by row 24, as the bottom row stays blank. A prompt on row 20
                // whose answer has made 6 rows now begins at 24 - 5 = 19, scrolled up by one. For
                // a very long answer the value drops below 1.
                const int firstRow = std::min(c.promptRow, 24 - (rowsMade - 1));
                pty::Feed(*terminal, screen.pending);
                screen.pending.clear();
                const RenderedScreen shown = pty::Rendered(*terminal);
                // Stands for the cells before the answer: the prompt is laid over the
                // placeholders, or only its last part where it is longer than start.
                std::string expected(static_cast<std::size_t>(start), '?');
                expected.replace(
                    0, c.prompt.size() > expected.size() ? expected.size() : c.prompt.size(),
                    c.prompt.substr(c.prompt.size() -
                                    std::min<std::size_t>(c.prompt.size(), expected.size())));
                expected += edit.text;
                for (int row = 0; row < rowsMade; ++row) {
                    // Rows of a very long answer on a narrow screen may have scrolled away.
                    if (firstRow + row < 1)
                        continue;
                    // The slice of the text that belongs on this row. The size is checked first
                    // because substr throws when its start lies past the end.
                    std::string want =
                        expected.size() > static_cast<std::size_t>(row * c.width)
                            ? expected.substr(static_cast<std::size_t>(row * c.width),
                                              static_cast<std::size_t>(c.width))
                            : "";
                    // Rendered rows are compared without trailing blanks, so the prompt "? " with
                    // an empty answer is expected as "?".
                    while (!want.empty() && want.back() == ' ')
                        want.pop_back();
                    ASSERT_EQ(shown.rows[static_cast<std::size_t>(firstRow + row - 1)], want)
                        << "width " << c.width << " seed " << seed << " step " << step << " row "
                        << row;
                }
                const AnswerPlace cursor =
                    PlaceOfCursor(start, c.width, edit.cursor, edit.text.size());
                ASSERT_EQ(shown.cursor.row, std::max(1, firstRow + cursor.row))
                    << "width " << c.width << " seed " << seed << " step " << step;
                if (firstRow + cursor.row >= 1) {
                    ASSERT_EQ(shown.cursor.column, std::min(cursor.column, c.width))
                        << "width " << c.width << " seed " << seed << " step " << step;
                }
                ASSERT_EQ(shown.rows[24], "");
                // Kept for the check after the loop: at a width of 80 some answer must pass 120
                // characters, or wrapping would hardly be tested.
                longest = std::max(longest, edit.text.size());
            }
            // The keys make answers long enough to wrap.
            EXPECT_GT(longest, static_cast<std::size_t>(c.width + c.width / 2))
                << c.width << " " << seed;
        }
    }
}

}  // namespace
}  // namespace karvex
