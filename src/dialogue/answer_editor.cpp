#include "dialogue/answer_editor.h"

#include "console/terminal_keys.h"
#include "dialogue/answer_edit.h"
#include "dialogue/answer_plain.h"
#include "dialogue/answer_screen.h"
#include "dialogue/run_stop.h"
#include "dos/call_sites.h"
#include "dos/run_error.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {
namespace {

// Writes the typed characters to redirected standard output, as glyphs by the console rules.
void WriteAnswerOut(Console& console, const std::string& text) {
    for (const char ch : text)
        WriteGlyph(console, static_cast<unsigned char>(ch));
}

// The end of an answer: a break, the answer written to redirected standard output (the
// terminal having shown it apart), the end of input.
std::string EndAnswer(Console& console, const AnswerEdit& edit, KeyEffect effect) {
    ConsoleDevice& device = console.device;
    TerminalScreen& terminal = device.screen;
    if (effect == KeyEffect::Break) {
        DeviceDiscardTypeAhead(device);
        if (!device.outputIsTerminal) {
            for (const char ch : BreakText)
                ScreenGlyph(terminal, static_cast<unsigned char>(ch));
            ScreenNewLine(terminal);
            WriteAnswerOut(console, edit.text);
        }
        for (const char ch : BreakText)
            WriteCharacter(console, static_cast<unsigned char>(ch));
        FlushConsole(console);
        RaiseBreak(0);
    }
    if (!device.outputIsTerminal) {
        ScreenNewLine(terminal);
        WriteAnswerOut(console, edit.text);
    }
    if (effect == KeyEffect::InputEnded) {
        FlushConsole(console);
        RaiseRunError(ErrorCode::InputPastEndOfFile, sites::ReadAnswer);
    }
    // Keys typed ahead are taken without the screen brought up to date in between: the
    // terminal shows the whole answer before the run goes on. A refusal of the terminal is
    // reported by the next flush, which finds what is left.
    ScreenFlush(terminal);
    return edit.text;
}

// The loop of keys, for either renderer.
template <typename Display>
std::string EditAnswer(Console& console, Display& display) {
    ConsoleDevice& device = console.device;
    AnswerEdit edit;
    const AnswerTypingScope typing;
    KeyEffect effect = KeyEffect::Edited;
    // A line feed right after the carriage return that ended the last answer belongs to it
    // when it was waiting already as the carriage return was taken (a CR LF line end typed
    // ahead or pasted): one typed later is an Enter of its own.
    bool afterReturn = console.lastWasReturn;
    // A refused key owes the bell; it rings once for all the refused keys that came together.
    bool bellOwed = false;
    // A resize or a continue came: it is taken before the next key, even while keys wait.
    bool changeOwed = false;
    for (;;) {
        // Keys that have already arrived are taken before the answer is brought up to date.
        if (changeOwed || !DeviceKeysWaiting(device)) {
            changeOwed = false;
            ShowWhileIdle(display, edit);
            FlushConsoleKeepingStop(console);
            if (ChangedWhileFlushing(display))
                continue;  // taken while writing out: laid out again first
            if (bellOwed && !KeysArriving(device)) {
                RingAnswerBell(display);
                bellOwed = false;
                FlushConsoleKeepingStop(console);
            }
        }
        const Key key = ReadKey(device);
        if (key.kind == KeyKind::Stop) {
            // A stop signal ends the answer as Ctrl-C does: the cursor goes behind the answer
            // first, so that "*Break*" follows the whole typed text.
            PutCursorBehind(display, edit);
            ActOnStopSignal();
            continue;
        }
        if (key.kind == KeyKind::Quit) {
            // Ctrl-\ ends the run as SIGQUIT does, "*Break*" behind the whole typed text.
            PutCursorBehind(display, edit);
            RaiseBreak(QuitSignalNumber());
        }
        if (key.kind == KeyKind::Refresh) {
            RedrawEverything(display, edit);
            continue;
        }
        if (key.kind == KeyKind::Redraw) {
            changeOwed = true;
            continue;
        }
        const bool lineFeedAfterReturn =
            afterReturn && key.kind == KeyKind::Enter && key.character == 10;
        afterReturn = false;
        if (lineFeedAfterReturn)
            continue;
        effect = ApplyAnswerKey(display, edit, key);
        console.lastWasReturn =
            key.kind == KeyKind::Enter && key.character == 13 && DeviceKeysWaiting(device);
        if (effect == KeyEffect::Beep)
            bellOwed = true;
        else if (effect != KeyEffect::Edited)
            break;
        else
            ShowKeyTaken(display, edit);
    }
    if (bellOwed)
        RingAnswerBell(display);
    // The cursor goes behind the answer.
    edit.cursor = edit.text.size();
    PutCursorBehind(display, edit);
    return EndAnswer(console, edit, effect);
}

}  // namespace

std::string EditAnswerAtTerminal(Console& console) {
    if (console.device.plainTerminal) {
        PlainAnswer plain = StartPlainAnswer(console);
        return EditAnswer(console, plain);
    }
    ScreenAnswer screen = StartScreenAnswer(console);
    return EditAnswer(console, screen);
}

}  // namespace karvex
