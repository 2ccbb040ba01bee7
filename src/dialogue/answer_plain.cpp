#include "dialogue/answer_plain.h"

namespace karvex {
namespace {

void ShowCharacter(PlainAnswer& plain, unsigned char ch) {
    ConsoleDevice& device = plain.console.device;
    bool wraps = false;
    if (plain.onOutput) {
        wraps = plain.console.position >= device.width;
        WriteGlyph(plain.console, ch);
    } else {
        TerminalScreen& screen = device.screen;
        wraps = screen.column > screen.width;
        ScreenGlyph(screen, ch);
    }
    plain.answered = wraps ? 1 : plain.answered + 1;
    if (wraps)
        plain.row.clear();
    plain.row.push_back(static_cast<char>(ch));
}

void StartRow(PlainAnswer& plain) {
    if (plain.onOutput)
        NewLine(plain.console);
    else
        ScreenNewLine(plain.console.device.screen);
    plain.answered = 0;
    plain.row.clear();
}

void RubOut(PlainAnswer& plain) {
    if (plain.onOutput) {
        DeviceRubOut(plain.console.device);
        --plain.console.position;
    } else {
        ScreenRubOut(plain.console.device.screen, plain.row);
    }
    --plain.answered;
    if (!plain.row.empty())
        plain.row.pop_back();
}

}  // namespace

PlainAnswer StartPlainAnswer(Console& console) {
    ConsoleDevice& device = console.device;
    PlainAnswer plain{console, device.outputIsTerminal, 0, {}, device.rowText, device.rowText};
    if (!plain.onOutput) {
        // The terminal shows the question's rows and the row the prompt stands on, then the
        // answer.
        DeviceShowGatheredRows(device);
        ScreenReturn(device.screen);
        plain.row.clear();
        for (const char ch : device.rowText)
            ShowCharacter(plain, static_cast<unsigned char>(ch));
        plain.answered = 0;
    }
    return plain;
}

KeyEffect ApplyAnswerKey(PlainAnswer&, AnswerEdit& edit, const Key& key) {
    return ApplyLineKey(edit, key);
}

void ShowKeyTaken(PlainAnswer& plain, const AnswerEdit& edit) {
    const std::string& text = edit.text;
    if (text.size() > plain.shown.size()) {
        for (std::size_t i = plain.shown.size(); i < text.size(); ++i)
            ShowCharacter(plain, static_cast<unsigned char>(text[i]));
    } else if (text.size() < plain.shown.size()) {
        const std::size_t removed = plain.shown.size() - text.size();
        if (static_cast<std::size_t>(plain.answered) >= removed) {
            for (std::size_t i = 0; i < removed; ++i)
                RubOut(plain);
        } else {
            StartRow(plain);
            for (const char ch : text)
                ShowCharacter(plain, static_cast<unsigned char>(ch));
        }
    }
    plain.shown = text;
}

void RedrawEverything(PlainAnswer& plain, const AnswerEdit& edit) {
    StartRow(plain);
    for (const char ch : plain.prompt)
        ShowCharacter(plain, static_cast<unsigned char>(ch));
    plain.answered = 0;
    for (const char ch : edit.text)
        ShowCharacter(plain, static_cast<unsigned char>(ch));
    plain.shown = edit.text;
}

void RingAnswerBell(PlainAnswer& plain) {
    if (plain.onOutput)
        DeviceBell(plain.console.device);
    else
        ScreenBell(plain.console.device.screen);
}

}  // namespace karvex
