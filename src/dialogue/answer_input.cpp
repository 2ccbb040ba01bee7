#include "dialogue/answer_input.h"

#include "dialogue/answer_edit.h"
#include "dialogue/answer_editor.h"
#include "dialogue/answer_parse.h"
#include "dialogue/run_stop.h"
#include "dos/call_sites.h"
#include "dos/run_error.h"

namespace karvex {
namespace {

constexpr unsigned char LineFeed = 10;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char BreakByte = 3;

}  // namespace

std::string ReadAnswerLine(Console& console) {
    // The prompt is on its way before the answer is waited for; a standard output that can
    // no longer take it ends the run here, not at some later write.
    FlushConsole(console);
    if (console.device.inputIsTerminal)
        return EditAnswerAtTerminal(console);
    std::string answer;
    bool bellRung = false;
    for (;;) {
        const int byte = DeviceReadByte(console.device);
        if (byte == DeviceStop)
            ActOnStopSignal();
        if (byte < 0) {
            FlushConsole(console);
            RaiseRunError(ErrorCode::InputPastEndOfFile, sites::ReadAnswer);
        }
        const bool afterReturn = console.lastWasReturn;
        console.lastWasReturn = byte == CarriageReturn;
        if (byte == CarriageReturn)
            return answer;
        if (byte == LineFeed) {
            // A line feed right after a carriage return belongs to it; alone it ends the line.
            if (afterReturn)
                continue;
            return answer;
        }
        if (byte == BreakByte) {
            WriteCharacters(console, BreakText);
            FlushConsole(console);
            RaiseBreak(0);
        }
        if (answer.size() >= MaxAnswerLength) {
            // The bytes of redirected input come together: one bell for all that are refused.
            if (!bellRung)
                DeviceBell(console.device);
            bellRung = true;
            continue;
        }
        answer.push_back(static_cast<char>(byte));
        WriteGlyph(console, static_cast<unsigned char>(byte));
    }
}

namespace {

// Writes the prompt and, when asked for, "? ", then reads an answer line and ends its row.
std::string PromptAndRead(Console& console, std::string_view prompt, bool questionMark) {
    WriteCharacters(console, prompt);
    if (questionMark)
        WriteCharacters(console, "? ");
    std::string line = ReadAnswerLine(console);
    NewLine(console);
    return line;
}

void ShowRedo(Console& console) {
    NewLine(console);
    WriteCharacters(console, "Redo from start");
    NewLine(console);
    ShowOnTerminalToo(console, "Redo from start");
}

}  // namespace

std::string InputText(Console& console, std::string_view prompt, bool questionMark) {
    for (;;) {
        const std::string line = PromptAndRead(console, prompt, questionMark);
        if (auto value = ReadTextAnswer(line))
            return *value;
        ShowRedo(console);
    }
}

std::int16_t InputInteger(Console& console, std::string_view prompt, bool questionMark) {
    for (;;) {
        const std::string line = PromptAndRead(console, prompt, questionMark);
        const IntegerAnswer answer = ReadIntegerAnswer(line);
        if (answer.verdict == IntegerVerdict::Accepted)
            return answer.value;
        if (answer.verdict == IntegerVerdict::Overflow ||
            answer.verdict == IntegerVerdict::TypeMismatch) {
            const std::string_view message =
                answer.verdict == IntegerVerdict::Overflow ? "Overflow" : "Type mismatch";
            NewLine(console);
            WriteCharacters(console, message);
            ShowOnTerminalToo(console, message);
        }
        ShowRedo(console);
    }
}

}  // namespace karvex
