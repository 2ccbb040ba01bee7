#include "dialogue/print_zones.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "dialogue/run_stop.h"
#include "dos/byte_scan.h"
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

}  // namespace

void OpenConsole(Console& console, const std::string* givenInput) {
    OpenConsoleDevice(console.device, givenInput == nullptr);
    if (givenInput != nullptr)
        DeviceGiveInput(console.device, *givenInput);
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

void WriteCharacters(Console& console, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        i = NextByteBelowBlank(text, i);
        if (i == text.size())
            break;
        const auto ch = static_cast<unsigned char>(text[i]);
        if (!ActsAsControl(ch))
            continue;
        WriteGlyphs(console, text.substr(start, i - start));
        WriteCharacter(console, ch);
        start = i + 1;
    }
    WriteGlyphs(console, text.substr(start));
}

void PrintText(Console& console, std::string_view text, Separator separator) {
    // A resize that came since the last item is taken before this one is laid out, so that it
    // uses the new width at once (not only from the next point where output is written out).
    ConsoleDevice& device = console.device;
    if (DeviceTakeScreenChange(device) && device.outputIsTerminal && !device.plainTerminal)
        console.position = std::min(console.position, device.screen.column - 1);
    const auto length = static_cast<long>(text.size());
    if (length > console.device.width - console.position && console.position > 0)
        NewLine(console);
    // Redirected output takes a text of glyphs alone that fits on the row as one piece.
    if (!device.outputIsTerminal &&
        text.size() <= static_cast<std::size_t>(device.width - console.position) &&
        NextByteBelowBlank(text) == text.size()) {
        DeviceGlyphs(device, text);
        console.position += static_cast<int>(text.size());
    } else {
        WriteCharacters(console, text);
    }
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

void ShowOnTerminalToo(Console& console, std::string_view text) {
    ConsoleDevice& device = console.device;
    if (device.outputIsTerminal || !device.inputIsTerminal || device.screen.fd < 0)
        return;
    for (const char ch : text)
        ScreenGlyph(device.screen, static_cast<unsigned char>(ch));
    ScreenNewLine(device.screen);
}

void BeginQuestion(Console& console) {
    DeviceGatherRows(console.device);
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
