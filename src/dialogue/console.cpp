#include "dialogue/console.h"

#include <array>

#include "dialogue/answer_edit.h"
#include "dialogue/answer_editor.h"
#include "dialogue/answer_parse.h"
#include "dialogue/run_stop.h"
#include "dos/call_sites.h"
#include "dos/run_error.h"

namespace karvex {
namespace {

constexpr unsigned char Bell = 7;
constexpr unsigned char Tab = 9;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char Home = 11;
constexpr unsigned char FormFeed = 12;
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char BreakByte = 3;
constexpr unsigned char CursorRight = 28;
constexpr unsigned char CursorLeft = 29;
constexpr unsigned char CursorUp = 30;
constexpr unsigned char CursorDown = 31;

// The bytes that the character rules act on; every other byte is shown as its glyph.
constexpr std::array<bool, 256> ControlBytes = [] {
    std::array<bool, 256> control{};
    for (const unsigned char ch : {Bell, Tab, LineFeed, Home, FormFeed, CarriageReturn, CursorRight,
                                   CursorLeft, CursorUp, CursorDown}) {
        control[ch] = true;
    }
    return control;
}();

bool ActsAsControl(unsigned char ch) {
    return ControlBytes[ch];
}

// Shows a run of glyphs, moving to a new row whenever the row is full: the rows' pieces are
// handed to the device whole.
void WriteGlyphs(Console& console, std::string_view glyphs) {
    while (!glyphs.empty()) {
        if (console.position >= console.device.width)
            NewLine(console);
        const auto room = static_cast<std::size_t>(console.device.width - console.position);
        const std::string_view piece = glyphs.substr(0, room);
        DeviceGlyphs(console.device, piece);
        console.position += static_cast<int>(piece.size());
        glyphs.remove_prefix(piece.size());
    }
}

// Writes a text by the character rules, without the fit step: the glyphs between two bytes
// that act go out as one run.
void WriteCharacters(Console& console, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (!ActsAsControl(ch))
            continue;
        WriteGlyphs(console, text.substr(start, i - start));
        WriteCharacter(console, ch);
        start = i + 1;
    }
    WriteGlyphs(console, text.substr(start));
}

}  // namespace

void OpenConsole(Console& console, const std::string* givenInput) {
    OpenConsoleDevice(console.device, givenInput == nullptr);
    if (givenInput != nullptr)
        console.device.inBuffer = *givenInput;
    console.position = 0;
}

void WriteGlyph(Console& console, unsigned char ch) {
    if (console.position >= console.device.width)
        NewLine(console);
    DeviceGlyph(console.device, ch);
    ++console.position;
}

void NewLine(Console& console) {
    DeviceNewLine(console.device);
    console.position = 0;
}

void WriteCharacter(Console& console, unsigned char ch) {
    switch (ch) {
        case Bell:
            DeviceControl(console.device, ch);
            return;
        case Tab:
            // Blanks up to the next column of the form 8k + 1, at least one.
            do {
                WriteGlyph(console, ' ');
            } while (console.position % 8 != 0 && console.position < console.device.width);
            return;
        case LineFeed:
        case CarriageReturn:
            NewLine(console);
            return;
        case Home:
        case FormFeed:
            DeviceControl(console.device, ch);
            console.position = 0;
            return;
        case CursorRight:
            if (console.position >= console.device.width)
                NewLine(console);
            DeviceControl(console.device, ch);
            ++console.position;
            return;
        case CursorLeft:
            DeviceControl(console.device, ch);
            if (console.position > 0)
                --console.position;
            return;
        case CursorUp:
        case CursorDown:
            DeviceControl(console.device, ch);
            return;
        default:
            WriteGlyph(console, ch);
            return;
    }
}

void PrintText(Console& console, std::string_view text, Separator separator) {
    const auto length = static_cast<long>(text.size());
    if (length > console.device.width - console.position && console.position > 0)
        NewLine(console);
    WriteCharacters(console, text);
    switch (separator) {
        case Separator::SameLine:
            break;
        case Separator::EndLine:
            NewLine(console);
            break;
        case Separator::NextZone: {
            const int step = PrintZoneWidth - console.position % PrintZoneWidth;
            if (step + PrintZoneWidth <= console.device.width - console.position) {
                constexpr std::string_view Blanks = "              ";
                static_assert(Blanks.size() == PrintZoneWidth);
                WriteGlyphs(console, Blanks.substr(0, static_cast<std::size_t>(step)));
            } else if (console.position > 0) {
                NewLine(console);
            }
            break;
        }
    }
}

std::string NumberText(std::int16_t value) {
    std::string text(1, value < 0 ? '-' : ' ');
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    text += std::to_string(magnitude);
    text.push_back(' ');
    return text;
}

void PrintNumber(Console& console, std::int16_t value, Separator separator) {
    PrintText(console, NumberText(value), separator);
}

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

void ShowOnTerminalToo(Console& console, std::string_view text) {
    ConsoleDevice& device = console.device;
    if (device.outputIsTerminal || !device.inputIsTerminal || device.screen.fd < 0)
        return;
    for (const char ch : text)
        ScreenGlyph(device.screen, static_cast<unsigned char>(ch));
    ScreenNewLine(device.screen);
}

void ClearScreen(Console& console) {
    DeviceClear(console.device);
    console.position = 0;
}

void FlushConsoleProgress(Console& console) {
    if (console.device.outputIsTerminal || console.device.pending.size() >= RedirectedBlockSize) {
        FlushConsole(console);
        return;
    }
    ActOnStopSignal();
}

void FlushConsoleKeepingStop(Console& console) {
    // A resize or a continue after a stop is taken here too, so that the screen follows it
    // while the run is busy.
    DeviceTakeScreenChange(console.device);
    if (const DosError error = DeviceFlush(console.device); !Succeeded(error)) {
        // A stop signal that came while the output waited ends the run as a break.
        if (error.stop != 0)
            ActOnStopSignal();
        // A full disk behind redirected output is "Disk full", a closed pipe a device error.
        RaiseRunError(HostFailure(error, ErrorCode::DeviceIoError, console.device.outputIsTerminal),
                      sites::WriteConsole);
    }
}

void FlushConsole(Console& console) {
    FlushConsoleKeepingStop(console);
    // Output is written out at every point where the run can end cleanly: a stop signal
    // received since is acted on here.
    ActOnStopSignal();
}

}  // namespace karvex
