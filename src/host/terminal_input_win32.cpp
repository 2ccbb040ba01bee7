// Keys on Windows: the console's key events, read as they come, turned into the keys of the
// answer editor. A character key gives its code page 437 byte; the editing keys come by their
// virtual key codes, so no escape sequence is taken apart and Esc needs no wait.
#include <windows.h>

#include "dos/cp437.h"
#include "host/console_host.h"
#include "host/host_win32.h"
#include "host/keys.h"
#include "host/signals.h"

namespace karvex {
namespace {

// The key of a typed UTF-16 character.
Key CharacterKey(wchar_t ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF)
        return Key{KeyKind::Useless, 0};  // beyond U+FFFF: no code page 437 form
    if (ch < 0x80) {
        // Control characters mean what they mean from a terminal (Ctrl-C the break, CR
        // Enter, Backspace, Ctrl-A Home and so on).
        return KeyOfByte(static_cast<unsigned char>(ch));
    }
    if (const auto byte = ByteOfGlyph(ch))
        return Key{KeyKind::Character, *byte};
    return Key{KeyKind::Useless, 0};
}

}  // namespace

std::optional<Key> KeyOfConsoleEvent(const KEY_EVENT_RECORD& event) {
    const wchar_t ch = event.uChar.UnicodeChar;
    if (!event.bKeyDown) {
        // A character typed as Alt and digits on the numeric keypad comes with the release of
        // Alt.
        if (event.wVirtualKeyCode == VK_MENU && ch != 0)
            return CharacterKey(ch);
        return std::nullopt;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF)
        return std::nullopt;  // the second half of a character the first half stood for
    switch (event.wVirtualKeyCode) {
        case VK_LEFT:
            return Key{KeyKind::Left, 0};
        case VK_RIGHT:
            return Key{KeyKind::Right, 0};
        case VK_UP:
            return Key{KeyKind::Up, 0};
        case VK_DOWN:
            return Key{KeyKind::Down, 0};
        case VK_HOME:
            return Key{KeyKind::Home, 0};
        case VK_END:
            return Key{KeyKind::End, 0};
        case VK_INSERT:
            return Key{KeyKind::Insert, 0};
        case VK_DELETE:
            return Key{KeyKind::Delete, 0};
        case VK_ESCAPE:
            return Key{KeyKind::Escape, 0};
        case VK_BACK:
            // Alt-Backspace deletes the word before the cursor, as Ctrl-W does.
            if ((event.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0)
                return Key{KeyKind::DeleteWord, 0};
            break;
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CANCEL:  // Ctrl-Break, which arrives as the console's control event
            return std::nullopt;
        default:
            break;
    }
    if (ch == 0)
        return Key{KeyKind::Useless, 0};  // a function key, or the like
    return CharacterKey(ch);
}

InputRead ReadTerminalInput(int fd, std::string&, Key& key) {
    if (fd < 0)
        return InputRead::Ended;
    const HANDLE input = HandleOfDescriptor(fd);
    for (;;) {
        switch (AwaitInputOrScreenChange(fd, -1)) {
            case InputWait::Stop:
                return InputRead::Stop;
            case InputWait::Redraw:
                return InputRead::ScreenChanged;
            case InputWait::Ready:
            case InputWait::TimedOut:
                break;
        }
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got))
            return InputRead::Ended;
        if (got == 0)
            continue;
        if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
            NoteConsoleResize();
            return InputRead::ScreenChanged;
        }
        if (record.EventType != KEY_EVENT)
            continue;
        if (const std::optional<Key> typed = KeyOfConsoleEvent(record.Event.KeyEvent)) {
            key = *typed;
            return InputRead::KeyGiven;
        }
    }
}

bool MoreKeyBytesWithin(int, int) {
    // The console sends whole keys: bytes read ahead are complete as they stand.
    return false;
}

bool TerminalBytesWaiting(int) {
    return false;
}

bool InputArrivesWithin(int fd, int milliseconds) {
    // Events that come this close after each other arrived together (a paste, a held key).
    return AwaitInput(fd, milliseconds) != InputWait::TimedOut;
}

}  // namespace karvex
