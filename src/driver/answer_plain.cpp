#include "driver/answer_plain.h"

#include "console/terminal_keys.h"
#include "dos/call_sites.h"
#include "dos/cp437.h"
#include "dos/run_error.h"
#include "driver/answer_edit.h"
#include "driver/run_stop.h"
#include "host/terminal.h"

namespace karvex {
namespace {

// The row on which the answer is shown.
struct PlainRow {
    Console& console;
    bool onOutput;     // the row is standard output's own (else the terminal's, apart from it)
    int column = 0;    // characters on the terminal's row (the console counts them on output)
    int answered = 0;  // characters of the answer on that row
};

void ShowCharacter(PlainRow& row, unsigned char ch) {
    ConsoleDevice& device = row.console.device;
    if (row.onOutput) {
        const bool wraps = row.console.position >= device.width;
        WriteGlyph(row.console, ch);
        row.answered = wraps ? 1 : row.answered + 1;
        return;
    }
    TerminalScreen& screen = device.screen;
    if (row.column >= screen.width) {
        screen.pending += "\r\n";
        row.column = 0;
        row.answered = 0;
    }
    AppendGlyph(screen.pending, ch, screen.utf8);
    ++row.column;
    ++row.answered;
}

void StartRow(PlainRow& row) {
    if (row.onOutput)
        NewLine(row.console);
    else
        row.console.device.screen.pending += "\r\n";
    row.column = 0;
    row.answered = 0;
}

void RubOut(PlainRow& row) {
    if (row.onOutput) {
        DeviceRubOut(row.console.device);
        --row.console.position;
    } else {
        row.console.device.screen.pending += "\b \b";
        --row.column;
    }
    --row.answered;
}

void Bell(PlainRow& row) {
    if (row.onOutput)
        DeviceBell(row.console.device);
    else
        row.console.device.screen.pending.push_back('\a');
}

// The answer after its last characters were taken back: the ones on the row are rubbed out;
// when the change reaches back beyond the row, what is left of the answer is shown again on a
// row of its own, since the cursor cannot go up.
void ShowShortened(PlainRow& row, const std::string& text, std::size_t removed) {
    if (static_cast<std::size_t>(row.answered) >= removed) {
        for (std::size_t i = 0; i < removed; ++i)
            RubOut(row);
        return;
    }
    StartRow(row);
    for (const char ch : text)
        ShowCharacter(row, static_cast<unsigned char>(ch));
}

void WriteAnswerOut(Console& console, const std::string& text) {
    for (const char ch : text)
        WriteGlyph(console, static_cast<unsigned char>(ch));
}

}  // namespace

std::string EditAnswerOnPlainTerminal(Console& console) {
    ConsoleDevice& device = console.device;
    PlainRow row{console, device.outputIsTerminal};
    if (!row.onOutput) {
        // The terminal shows the row the prompt stands on, then the answer.
        device.screen.pending.push_back('\r');
        for (const char ch : device.rowText)
            ShowCharacter(row, static_cast<unsigned char>(ch));
        row.answered = 0;
    }
    // The cursor stays behind the last character: the keys used here never move it.
    AnswerEdit edit;
    const std::string& text = edit.text;
    const AnswerTypingScope typing;
    KeyEffect effect = KeyEffect::Edited;
    bool afterReturn = console.lastWasReturn;
    bool bellOwed = false;
    for (;;) {
        if (device.inPos >= device.inBuffer.size()) {
            FlushConsoleKeepingStop(console);
            if (bellOwed && !KeysArriving(device)) {
                Bell(row);
                bellOwed = false;
                FlushConsoleKeepingStop(console);
            }
        }
        const Key key = ReadKey(device);
        const bool lineFeedAfterReturn =
            afterReturn && key.kind == KeyKind::Enter && key.character == 10;
        afterReturn = false;
        if (lineFeedAfterReturn)
            continue;
        console.lastWasReturn = key.kind == KeyKind::Enter && key.character == 13;
        switch (key.kind) {
            case KeyKind::Character:
                if (TypeCharacter(edit, key.character))
                    ShowCharacter(row, key.character);
                else
                    bellOwed = true;
                continue;
            case KeyKind::Backspace:
                if (DeleteBefore(edit))
                    ShowShortened(row, text, 1);
                continue;
            case KeyKind::Escape: {
                const std::size_t removed = text.size();
                ClearAnswer(edit);
                if (removed > 0)
                    ShowShortened(row, text, removed);
                continue;
            }
            case KeyKind::Ignored:
            case KeyKind::Redraw:
                continue;
            case KeyKind::Stop:
                // A stop signal ends the answer as Ctrl-C does, the cursor already behind it.
                ActOnStopSignal();
                continue;
            case KeyKind::Enter:
                effect = KeyEffect::Finished;
                break;
            case KeyKind::Break:
                effect = KeyEffect::Break;
                break;
            case KeyKind::EndOfInput:
                effect = KeyEffect::InputEnded;
                break;
            case KeyKind::DeleteOrEnd:
                if (text.empty()) {
                    effect = KeyEffect::InputEnded;
                    break;
                }
                bellOwed = true;
                continue;
            default:
                // Keys that would move the cursor within the answer.
                bellOwed = true;
                continue;
        }
        break;
    }
    if (bellOwed)
        Bell(row);
    if (effect == KeyEffect::Break) {
        DeviceDiscardTypeAhead(device);
        if (!row.onOutput) {
            for (const char ch : BreakText)
                ShowCharacter(row, static_cast<unsigned char>(ch));
            StartRow(row);
            WriteAnswerOut(console, text);
        }
        for (const char ch : BreakText)
            WriteCharacter(console, static_cast<unsigned char>(ch));
        FlushConsole(console);
        RaiseBreak(0);
    }
    if (!row.onOutput) {
        StartRow(row);
        WriteAnswerOut(console, text);
    }
    if (effect == KeyEffect::InputEnded) {
        FlushConsole(console);
        RaiseRunError(ErrorCode::InputPastEndOfFile, sites::ReadAnswer);
    }
    return edit.text;
}

}  // namespace karvex
