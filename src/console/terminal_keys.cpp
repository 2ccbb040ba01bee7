// Keys as a terminal sends them, taken apart from their bytes: the same on every host.
#include "console/terminal_keys.h"

#include <cstdlib>

#include "dos/cp437.h"
#include "host/console_host.h"

namespace karvex {
namespace {

constexpr unsigned char Esc = 0x1b;
// The longest escape sequence taken apart; a longer one is dropped as a useless key.
constexpr std::size_t LongestSequence = 32;
// ESC [ M and the three bytes of an X10 mouse report.
constexpr std::size_t MouseReportLength = 6;

DecodedKey Decoded(KeyKind kind, std::size_t length) {
    return {{kind, 0}, length};
}

// The key of a final byte common to CSI and SS3 forms.
KeyKind FinalKey(char final) {
    switch (final) {
        case 'A':
            return KeyKind::Up;
        case 'B':
            return KeyKind::Down;
        case 'C':
            return KeyKind::Right;
        case 'D':
            return KeyKind::Left;
        case 'H':
            return KeyKind::Home;
        case 'F':
            return KeyKind::End;
        default:
            return KeyKind::Useless;
    }
}

// The character of a keypad key in application mode (ESC O and the final byte), or 0: the
// digits p to y, and * + , - . / =.
char KeypadCharacter(char final) {
    if (final >= 'p' && final <= 'y')
        return static_cast<char>('0' + (final - 'p'));
    switch (final) {
        case 'j':
            return '*';
        case 'k':
            return '+';
        case 'l':
            return ',';
        case 'm':
            return '-';
        case 'n':
            return '.';
        case 'o':
            return '/';
        case 'X':
            return '=';
        default:
            return 0;
    }
}

// The key of ESC [ n ~ (modifiers after a semicolon do not change it).
KeyKind TildeKey(std::string_view parameters) {
    int number = 0;
    for (const char ch : parameters) {
        if (ch < '0' || ch > '9')
            break;
        number = number * 10 + (ch - '0');
        if (number > 1000)
            return KeyKind::Useless;
    }
    switch (number) {
        case 1:
        case 7:
            return KeyKind::Home;
        case 2:
            return KeyKind::Insert;
        case 3:
            return KeyKind::Delete;
        case 4:
        case 8:
            return KeyKind::End;
        case 200:
        case 201:
            // A bracketed paste's start and end: the pasted bytes between them are typed keys.
            return KeyKind::Ignored;
        default:
            return KeyKind::Useless;
    }
}

// ESC [ parameters intermediates final.
DecodedKey DecodeCsi(std::string_view bytes, bool final) {
    // The Linux console's function keys: ESC [ [ A to ESC [ [ E.
    if (bytes.size() >= 3 && bytes[2] == '[') {
        if (bytes.size() >= 4)
            return Decoded(KeyKind::Useless, 4);
        return final ? Decoded(KeyKind::Useless, 3) : DecodedKey{};
    }
    // A mouse report in the old X10 form: ESC [ M and three bytes of any value (the button
    // and the place), swallowed whole: no key was pressed.
    if (bytes.size() >= 3 && bytes[2] == 'M') {
        if (bytes.size() >= MouseReportLength)
            return Decoded(KeyKind::Ignored, MouseReportLength);
        return final ? Decoded(KeyKind::Ignored, bytes.size()) : DecodedKey{};
    }
    std::size_t i = 2;
    while (i < bytes.size() && i < LongestSequence) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x40 && byte <= 0x7e) {
            const std::string_view parameters = bytes.substr(2, i - 2);
            const char last = static_cast<char>(byte);
            // The mouse reports with parameters (ESC [ < b ; x ; y M or m, ESC [ b ; x ; y M).
            if ((last == 'M' || last == 'm') && !parameters.empty())
                return Decoded(KeyKind::Ignored, i + 1);
            const KeyKind kind = last == '~' ? TildeKey(parameters) : FinalKey(last);
            return Decoded(kind, i + 1);
        }
        if (byte < 0x20 || byte > 0x3f)
            return Decoded(KeyKind::Useless, i);  // not part of a sequence: it ends here
        ++i;
    }
    if (i >= LongestSequence)
        return Decoded(KeyKind::Useless, i);
    return final ? Decoded(KeyKind::Useless, bytes.size()) : DecodedKey{};
}

DecodedKey DecodeUtf8(std::string_view bytes, bool final);
DecodedKey DecodeEscape(std::string_view bytes, bool utf8, bool final);

// Esc and the key that follows it at once (within KeyRestMilliseconds): that key with Alt
// (Meta), as terminals send it. Alt-Backspace deletes the word before the cursor, as Ctrl-W
// does; every other one is no key of an answer: it is refused as a whole, and the key behind
// Esc does nothing either.
DecodedKey DecodeAltKey(std::string_view bytes, bool utf8, bool final) {
    const std::string_view rest = bytes.substr(1);
    const auto byte = static_cast<unsigned char>(rest[0]);
    std::size_t length = 1;
    if (byte == 127 || byte == 8)
        return Decoded(KeyKind::DeleteWord, 2);
    if (byte == Esc) {
        // Alt with a key that is itself an escape sequence (ESC ESC [ A), or Alt-Esc.
        if (rest.size() == 1 && !final)
            return {};
        if (rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
            const DecodedKey sequence = DecodeEscape(rest, utf8, final);
            if (sequence.length == 0)
                return {};
            length = sequence.length;
        }
    } else if (byte >= 128 && utf8) {
        const DecodedKey character = DecodeUtf8(rest, final);
        if (character.length == 0)
            return {};
        length = character.length;
    }
    return Decoded(KeyKind::Useless, 1 + length);
}

DecodedKey DecodeEscape(std::string_view bytes, bool utf8, bool final) {
    if (bytes.size() == 1)
        return final ? Decoded(KeyKind::Escape, 1) : DecodedKey{};
    if (bytes[1] == '[')
        return DecodeCsi(bytes, final);
    if (bytes[1] == 'O') {
        if (bytes.size() == 2)
            return final ? Decoded(KeyKind::Useless, 2) : DecodedKey{};
        // Keypad Enter in application mode; the keypad's characters; the rest as their CSI
        // forms.
        if (bytes[2] == 'M')
            return {{KeyKind::Enter, 13}, 3};
        if (const char typed = KeypadCharacter(bytes[2]); typed != 0)
            return {{KeyKind::Character, static_cast<unsigned char>(typed)}, 3};
        return Decoded(FinalKey(bytes[2]), 3);
    }
    return DecodeAltKey(bytes, utf8, final);
}

DecodedKey DecodeUtf8(std::string_view bytes, bool final) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return Decoded(KeyKind::Useless, 1);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return final ? Decoded(KeyKind::Useless, i) : DecodedKey{};
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xc0) != 0x80)
            return Decoded(KeyKind::Useless, i);
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // Over-long forms and code points beyond Unicode name no character.
    const bool overLong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overLong || codePoint > 0x10ffff)
        return Decoded(KeyKind::Useless, length);
    const auto byte = ByteOfGlyph(codePoint);
    if (!byte)
        return Decoded(KeyKind::Useless, length);
    return {{KeyKind::Character, *byte}, length};
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool utf8, bool final) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte == Esc)
        return DecodeEscape(bytes, utf8, final);
    if (byte < 128)
        return {KeyOfByte(byte), 1};
    if (!utf8)
        return Decoded(KeyKind::Useless, 1);
    return DecodeUtf8(bytes, final);
}

int KeySequenceTimeoutOf(const char* value) {
    if (value == nullptr || *value == '\0')
        return KeySequenceMilliseconds;
    long milliseconds = 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9')
            return KeySequenceMilliseconds;
        milliseconds = milliseconds * 10 + (*p - '0');
        if (milliseconds > LongestKeySequenceMilliseconds)
            return LongestKeySequenceMilliseconds;
    }
    return milliseconds > KeySequenceMilliseconds ? static_cast<int>(milliseconds)
                                                  : KeySequenceMilliseconds;
}

int KeySequenceTimeout() {
    static const int timeout = KeySequenceTimeoutOf(std::getenv("KARVEX_KEY_TIMEOUT"));
    return timeout;
}

Key ReadKey(ConsoleDevice& device) {
    if (device.inPos >= device.inBuffer.size()) {
        device.inBuffer.clear();
        device.inPos = 0;
    }
    // The byte behind a lone Esc came only after KeyRestMilliseconds: no Alt key then. [ or O
    // still start a sequence; any other key leaves Esc to act first.
    bool afterLateEscape = false;
    for (;;) {
        if (device.inPos < device.inBuffer.size()) {
            const std::string_view rest = std::string_view(device.inBuffer).substr(device.inPos);
            if (afterLateEscape && rest.size() >= 2 && rest[1] != '[' && rest[1] != 'O') {
                ++device.inPos;
                return {KeyKind::Escape, 0};
            }
            DecodedKey decoded = DecodeKey(rest, device.utf8, false);
            if (decoded.length == 0) {
                const bool loneEscape = rest.size() == 1 && rest[0] == static_cast<char>(Esc);
                int wait = KeySequenceTimeout();
                if (loneEscape && !afterLateEscape) {
                    if (MoreKeyBytesWithin(device.inFd, KeyRestMilliseconds))
                        wait = -1;  // the key behind Esc has come: read it
                    else
                        afterLateEscape = true;
                    wait = wait < 0 ? wait : wait - KeyRestMilliseconds;
                }
                if (wait >= 0 && !MoreKeyBytesWithin(device.inFd, wait))
                    decoded = DecodeKey(rest, device.utf8, true);
            }
            if (decoded.length > 0) {
                device.inPos += decoded.length;
                if (device.inPos >= device.inBuffer.size()) {
                    device.inBuffer.clear();
                    device.inPos = 0;
                }
                return decoded.key;
            }
        } else {
            DeviceFlush(device);
        }
        Key key;
        const InputRead read = device.inEnded
                                   ? InputRead::Ended
                                   : ReadTerminalInput(device.inFd, device.inBuffer, key);
        if (read == InputRead::KeyGiven)
            return key;
        if (read == InputRead::Stop)
            return {KeyKind::Stop, 0};
        if (read == InputRead::ScreenChanged)
            return {KeyKind::Redraw, 0};
        if (read == InputRead::Ended) {
            device.inEnded = true;
            // What is left of a sequence at the end is dropped.
            device.inBuffer.clear();
            device.inPos = 0;
            return {KeyKind::EndOfInput, 0};
        }
    }
}

bool KeysArriving(ConsoleDevice& device) {
    if (device.inPos < device.inBuffer.size())
        return true;
    if (device.inEnded || device.inFd < 0)
        return false;
    return InputArrivesWithin(device.inFd, KeyRestMilliseconds);
}

}  // namespace karvex
