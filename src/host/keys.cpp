// The keys of single bytes, the same on every host.
#include "host/keys.h"

namespace karvex {
namespace {

// The bytes are those Ctrl sends with a letter, counted from A as 1: Ctrl-W is 23. KeyOfByte has
// already taken 10, 13 and Esc, so they have no case here.
KeyKind ControlKey(unsigned char byte) {
    switch (byte) {
        case 1:
            return KeyKind::Home;
        case 2:
            return KeyKind::Left;
        case 3:
            return KeyKind::Break;
        case 4:
            return KeyKind::DeleteOrEnd;
        case 5:
            return KeyKind::End;
        case 6:
            return KeyKind::Right;
        case 8:
        case 127:
            return KeyKind::Backspace;
        case 11:
            return KeyKind::DeleteToEnd;
        case 12:
            return KeyKind::Refresh;
        case 21:
            return KeyKind::Escape;
        case 23:
            return KeyKind::DeleteWord;
        case 28:
            return KeyKind::Quit;
        default:
            return KeyKind::Useless;
    }
}

}  // namespace

Key KeyOfByte(unsigned char byte) {
    // Esc and the line ends are below 32 too, so they must be tested before the control keys.
    if (byte == 0x1b)
        return {KeyKind::Escape, 0};
    if (byte == 10 || byte == 13)
        return {KeyKind::Enter, byte};
    if (byte < 32 || byte == 127)
        return {ControlKey(byte), 0};
    // Only 32 to 126 reach this as characters; 128 and up fall through.
    if (byte < 127)
        return {KeyKind::Character, byte};
    return {KeyKind::Useless, 0};
}

}  // namespace karvex
