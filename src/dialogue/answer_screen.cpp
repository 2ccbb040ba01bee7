#include "dialogue/answer_screen.h"

#include <algorithm>

namespace karvex {
namespace {

// Moves the cursor to a place of the answer, making the rows down to it first. False when the
// place has scrolled off the top of the screen (the cursor then stands as near as it can).
bool Reach(AnswerView& view, AnswerPlace place) {
    TerminalScreen& screen = view.screen;
    if (place.row >= view.rowsMade) {
        ScreenMoveTo(screen, view.firstRow + view.rowsMade - 1, screen.column);
        while (view.rowsMade <= place.row) {
            if (ScreenNewLine(screen))
                --view.firstRow;
            ++view.rowsMade;
        }
    }
    const int row = view.firstRow + place.row;
    ScreenMoveTo(screen, row, place.column);
    return !screen.ownsRows || row >= 1;
}

}  // namespace

AnswerPlace PlaceOfCharacter(int start, int width, std::size_t index) {
    const long linear = start + static_cast<long>(index);
    return {static_cast<int>(linear / width), static_cast<int>(linear % width) + 1};
}

AnswerPlace PlaceOfCursor(int start, int width, std::size_t index, std::size_t length) {
    if (index < length)
        return PlaceOfCharacter(start, width, index);
    if (length == 0)
        return {0, start + 1};
    AnswerPlace place = PlaceOfCharacter(start, width, length - 1);
    ++place.column;
    return place;
}

AnswerPlace PlaceOfShownCursor(int start, int width, std::size_t index, std::size_t length) {
    const AnswerPlace place = PlaceOfCursor(start, width, index, length);
    if (place.column > width)
        return {place.row + 1, 1};
    return place;
}

AnswerView StartAnswerView(TerminalScreen& screen) {
    AnswerView view{screen, screen.row,  screen.column - 1, 1,           {},
                    {},     screen.line, screen.lineWraps,  screen.width};
    if (screen.ownsRows && screen.row >= 1 && screen.row <= static_cast<int>(screen.shown.size()))
        view.prefix = screen.shown[static_cast<std::size_t>(screen.row - 1)].substr(
            0, static_cast<std::size_t>(std::min(view.start, screen.width)));
    return view;
}

void RedrawAnswer(AnswerView& view, const AnswerEdit& edit) {
    TerminalScreen& screen = view.screen;
    const int width = screen.width;
    const std::string& text = edit.text;
    const AnswerPlace cursor = PlaceOfShownCursor(view.start, width, edit.cursor, text.size());
    if (screen.ownsRows && view.firstRow + cursor.row < 1) {
        // The cursor's row has scrolled off the top: the answer is drawn again with that row
        // at the top of the screen.
        ScreenEraseFrom(screen, 1);
        view.firstRow = 1 - cursor.row;
        view.rowsMade = LastOutputRow(screen) - view.firstRow + 1;
        view.shown.clear();
        // On the answer's first row the prompt's part comes back too.
        if (view.firstRow == 1) {
            for (const char ch : view.prefix)
                ScreenGlyph(screen, static_cast<unsigned char>(ch));
        }
    }
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), view.shown.begin(), view.shown.end()).first -
        text.begin());
    std::size_t end = std::max(text.size(), view.shown.size());
    if (screen.ownsRows) {
        // Writing on a row further down than this would scroll the cursor's row away.
        const long lastRow = cursor.row + LastOutputRow(screen) - 1;
        const long limit = (lastRow + 1) * width - view.start;
        end = std::min(end, static_cast<std::size_t>(std::max(limit, 0L)));
    }
    for (std::size_t i = same; i < end; ++i) {
        if (Reach(view, PlaceOfCharacter(view.start, width, i)))
            ScreenGlyph(screen, i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
    }
    view.shown = text.substr(0, std::min(text.size(), end));
    Reach(view, cursor);
}

void RelayoutAnswer(AnswerView& view, const AnswerEdit& edit, int rowsDropped) {
    TerminalScreen& screen = view.screen;
    view.firstRow -= rowsDropped;
    const int promptRow = view.firstRow - view.promptRows;
    if (!screen.ownsRows) {
        // A terminal shown only the question and the answer (standard output redirected): its
        // rows are not the program's, but the answer's are the last ones. Back to the prompt's
        // row and from its start the prompt and the answer written again at the new width:
        // still one answer, on the same rows. A terminal that wraps its rows again at the new
        // width (most do) has the line before the cursor on other rows than it had: the row
        // furthest up of the two layouts is the one gone back to, so that no copy of the answer
        // stays above it.
        const long before =
            static_cast<long>(screen.row - promptRow) * view.width + (screen.column - 1);
        const int rewrapped = static_cast<int>(before / std::max(screen.width, 1));
        const int up = std::max(screen.row - promptRow, rewrapped);
        ScreenReturn(screen);
        ScreenMoveTo(screen, screen.row - up, 1);
        ScreenEraseFrom(screen, screen.row);
    } else {
        ScreenEraseFrom(screen, std::max(promptRow, 1));
    }
    for (const char ch : view.prompt)
        ScreenGlyph(screen, static_cast<unsigned char>(ch));
    view.promptRows = screen.lineWraps;
    view.width = screen.width;
    view.firstRow = screen.row;
    view.start = screen.column - 1;
    view.prefix = view.prompt.substr(
        view.prompt.size() - std::min(view.prompt.size(), static_cast<std::size_t>(view.start)));
    view.rowsMade = screen.ownsRows ? LastOutputRow(screen) - view.firstRow + 1 : 1;
    view.shown.clear();
    RedrawAnswer(view, edit);
}

void PlaceBehindAnswer(AnswerView& view, const AnswerEdit& edit) {
    AnswerEdit behind = edit;
    behind.cursor = behind.text.size();
    RedrawAnswer(view, behind);
    Reach(view, PlaceOfCursor(view.start, view.screen.width, behind.cursor, behind.text.size()));
}

ScreenAnswer StartScreenAnswer(Console& console) {
    ConsoleDevice& device = console.device;
    TerminalScreen& screen = device.screen;
    const bool onScreen = device.outputIsTerminal;
    DeviceRowText(device);  // the row whole in rowText, which the answer starts from
    if (!onScreen) {
        // The terminal shows the question's rows and the row the prompt stands on, then the
        // answer.
        DeviceShowGatheredRows(device);
        ScreenReturn(screen);
        for (const char ch : device.rowText)
            ScreenGlyph(screen, static_cast<unsigned char>(ch));
    }
    AnswerView view = StartAnswerView(screen);
    if (!onScreen)
        view.prefix = device.rowText.substr(
            device.rowText.size() -
            std::min(device.rowText.size(), static_cast<std::size_t>(view.start)));
    return ScreenAnswer{console, std::move(view), device.screenChanges, device.rowsDropped};
}

KeyEffect ApplyAnswerKey(ScreenAnswer&, AnswerEdit& edit, const Key& key) {
    return ApplyKey(edit, key);
}

void ShowWhileIdle(ScreenAnswer& screen, const AnswerEdit& edit) {
    ConsoleDevice& device = screen.console.device;
    DeviceTakeScreenChange(device);
    if (device.screenChanges != screen.changesSeen) {
        RelayoutAnswer(screen.view, edit, device.rowsDropped - screen.droppedSeen);
        screen.changesSeen = device.screenChanges;
        screen.droppedSeen = device.rowsDropped;
    }
    RedrawAnswer(screen.view, edit);
}

bool ChangedWhileFlushing(const ScreenAnswer& screen) {
    return screen.console.device.screenChanges != screen.changesSeen;
}

void PutCursorBehind(ScreenAnswer& screen, const AnswerEdit& edit) {
    PlaceBehindAnswer(screen.view, edit);
    if (screen.console.device.outputIsTerminal)
        screen.console.position = screen.view.screen.column - 1;
}

void RingAnswerBell(ScreenAnswer& screen) {
    ScreenBell(screen.view.screen);
}

void RedrawEverything(ScreenAnswer& screen, const AnswerEdit& edit) {
    ScreenRepaint(screen.view.screen);
    RelayoutAnswer(screen.view, edit, 0);
}

}  // namespace karvex
