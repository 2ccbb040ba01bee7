#include "driver/answer_screen.h"

#include <algorithm>

#include "dos/call_sites.h"
#include "dos/run_error.h"
#include "driver/answer_edit.h"
#include "driver/run_stop.h"
#include "platform/terminal.h"
#include "platform/terminal_keys.h"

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

// Writes the typed characters to redirected standard output, as glyphs by the console rules.
void WriteAnswerOut(Console& console, const std::string& text) {
    for (const char ch : text)
        WriteGlyph(console, static_cast<unsigned char>(ch));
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

AnswerView StartAnswerView(TerminalScreen& screen) {
    return AnswerView{screen, screen.row, screen.column - 1, 1, {}};
}

void RedrawAnswer(AnswerView& view, const AnswerEdit& edit) {
    const int width = view.screen.width;
    const std::string& text = edit.text;
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), view.shown.begin(), view.shown.end()).first -
        text.begin());
    const std::size_t end = std::max(text.size(), view.shown.size());
    for (std::size_t i = same; i < end; ++i) {
        if (Reach(view, PlaceOfCharacter(view.start, width, i)))
            ScreenGlyph(view.screen, i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
    }
    view.shown = text;
    Reach(view, PlaceOfCursor(view.start, width, edit.cursor, text.size()));
}

std::string EditAnswerOnTerminal(Console& console) {
    ConsoleDevice& device = console.device;
    TerminalScreen& screen = device.screen;
    const bool onScreen = device.outputIsTerminal;
    if (!onScreen) {
        // The terminal shows the row the prompt stands on, then the answer.
        screen.pending.push_back('\r');
        screen.column = 1;
        for (const char ch : device.rowText)
            ScreenGlyph(screen, static_cast<unsigned char>(ch));
    }
    AnswerView view = StartAnswerView(screen);
    AnswerEdit edit;
    const AnswerTypingScope typing;
    KeyEffect effect = KeyEffect::Edited;
    // A line feed right after the carriage return that ended the last answer belongs to it.
    bool afterReturn = console.lastWasReturn;
    for (;;) {
        // Keys that have already arrived are taken before the screen is brought up to date.
        if (device.inPos >= device.inBuffer.size()) {
            RedrawAnswer(view, edit);
            FlushConsole(console);
        }
        const Key key = ReadKey(device);
        if (key.kind == KeyKind::Stop) {
            // A stop signal ends the answer as Ctrl-C does: the cursor goes behind the answer
            // first, so that "*Break*" follows the whole typed text.
            edit.cursor = edit.text.size();
            RedrawAnswer(view, edit);
            if (onScreen)
                console.position = screen.column - 1;
            ActOnStopSignal();
        }
        const bool lineFeedAfterReturn =
            afterReturn && key.kind == KeyKind::Enter && key.character == 10;
        afterReturn = false;
        if (lineFeedAfterReturn)
            continue;
        effect = ApplyKey(edit, key);
        console.lastWasReturn = key.kind == KeyKind::Enter && key.character == 13;
        if (effect == KeyEffect::Beep)
            ScreenBell(screen);
        else if (effect != KeyEffect::Edited)
            break;
    }
    // The cursor goes behind the answer.
    edit.cursor = edit.text.size();
    RedrawAnswer(view, edit);
    if (onScreen)
        console.position = screen.column - 1;
    if (effect == KeyEffect::Break) {
        DeviceDiscardTypeAhead(device);
        if (!onScreen) {
            for (const char ch : BreakText)
                ScreenGlyph(screen, static_cast<unsigned char>(ch));
            ScreenNewLine(screen);
            WriteAnswerOut(console, edit.text);
        }
        for (const char ch : BreakText)
            WriteCharacter(console, static_cast<unsigned char>(ch));
        FlushConsole(console);
        RaiseBreak(0);
    }
    if (!onScreen) {
        ScreenNewLine(screen);
        WriteAnswerOut(console, edit.text);
    }
    if (effect == KeyEffect::InputEnded) {
        FlushConsole(console);
        RaiseRunError(ErrorCode::InputPastEndOfFile, sites::ReadAnswer);
    }
    return edit.text;
}

}  // namespace karvex
