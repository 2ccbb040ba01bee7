#include "dialogue/answer_plain.h"

#include <algorithm>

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

// The columns of the answer's row: the terminal's.
int RowWidth(const PlainAnswer& plain) {
    const ConsoleDevice& device = plain.console.device;
    return std::max(plain.onOutput ? device.width : device.screen.width, 2);
}

// The cursor to the start of its row, where the terminal's cursor goes by a carriage return.
void ReturnOnRow(PlainAnswer& plain) {
    if (plain.onOutput) {
        DeviceReturn(plain.console.device);
        plain.console.position = 0;
    } else {
        ScreenReturn(plain.console.device.screen);
    }
    plain.answered = 0;
    plain.row.clear();
}

// The cursor's row written again in place: blanked to its last column (the carriage return
// behind it keeps the cursor on the row), then the prompt's part and the answer when both fit
// in all but the last column (a terminal of the DEC kind would keep its cursor on that one),
// else the end of the answer that fits there; the cursor behind it. The rows above stay as
// they are: the cursor cannot go up.
void RewriteRow(PlainAnswer& plain, const std::string& text) {
    const auto width = static_cast<std::size_t>(RowWidth(plain));
    const std::size_t room = width - 1;
    ReturnOnRow(plain);
    for (std::size_t i = 0; i < width; ++i)
        ShowCharacter(plain, ' ');
    ReturnOnRow(plain);
    if (plain.prompt.size() + text.size() <= room) {
        for (const char ch : plain.prompt)
            ShowCharacter(plain, static_cast<unsigned char>(ch));
        plain.answered = 0;
    }
    const std::size_t start = text.size() > room ? text.size() - room : 0;
    for (std::size_t i = start; i < text.size(); ++i)
        ShowCharacter(plain, static_cast<unsigned char>(text[i]));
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
    DeviceRowText(device);  // the row whole in rowText, which the answer starts from
    PlainAnswer plain{console,        device.outputIsTerminal, 0, {}, device.rowText,
                      device.rowText, device.screenChanges};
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
            RewriteRow(plain, text);
        }
    }
    plain.shown = text;
}

void ShowWhileIdle(PlainAnswer& plain, const AnswerEdit& edit) {
    ConsoleDevice& device = plain.console.device;
    DeviceTakeScreenChange(device);
    if (device.screenChanges == plain.changesSeen)
        return;
    plain.changesSeen = device.screenChanges;
    RewriteRow(plain, edit.text);
    plain.shown = edit.text;
}

bool ChangedWhileFlushing(const PlainAnswer& plain) {
    return plain.console.device.screenChanges != plain.changesSeen;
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
