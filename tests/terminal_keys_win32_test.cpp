// The console's key events as the keys of the answer editor: the editing keys by their virtual
// key codes, characters as their code page 437 bytes, Ctrl-C as the break.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/host_win32.h"

namespace karvex {
namespace {

// Builds one key event from the parts the cases vary. The defaults make it a press with no
// modifier held, so a row names a release or a control state only when it matters.
KEY_EVENT_RECORD Event(WORD virtualKey, wchar_t ch, bool down = true, DWORD control = 0) {
    // The empty braces zero the record, so the scan code, which is not set below, is 0 in every
    // case.
    KEY_EVENT_RECORD event{};
    event.bKeyDown = down ? TRUE : FALSE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = virtualKey;
    event.uChar.UnicodeChar = ch;
    event.dwControlKeyState = control;
    return event;
}

// Useless and nullopt are different results: Useless is a key that is reported, nullopt means that
// the event gives none. A character beyond U+FFFF arrives as two events, here 0xd83d and then
// 0xde00; the first gives Useless and the second nothing, so the pair counts as one key.
TEST(ConsoleKeys, EventsGiveTheEditorsKeys) {
    // Keys that are not characters expect 0 as their character, except Enter, which carries 13.
    // The same 0x82, decimal 130, is expected for U+00E9 whether it comes with a press or with the
    // release of Alt.
    const struct {
        std::string what;
        KEY_EVENT_RECORD event;
        std::optional<Key> key;  // nullopt: no key at all
    } cases[] = {
        {"left", Event(VK_LEFT, 0), Key{KeyKind::Left, 0}},
        {"right", Event(VK_RIGHT, 0), Key{KeyKind::Right, 0}},
        {"up", Event(VK_UP, 0), Key{KeyKind::Up, 0}},
        {"down", Event(VK_DOWN, 0), Key{KeyKind::Down, 0}},
        {"home", Event(VK_HOME, 0), Key{KeyKind::Home, 0}},
        {"end", Event(VK_END, 0), Key{KeyKind::End, 0}},
        {"ins", Event(VK_INSERT, 0), Key{KeyKind::Insert, 0}},
        {"del", Event(VK_DELETE, 0), Key{KeyKind::Delete, 0}},
        {"keypad del", Event(VK_DELETE, 0, true, ENHANCED_KEY), Key{KeyKind::Delete, 0}},
        {"esc", Event(VK_ESCAPE, 27), Key{KeyKind::Escape, 0}},
        {"backspace", Event(VK_BACK, 8), Key{KeyKind::Backspace, 0}},
        {"alt-backspace", Event(VK_BACK, 8, true, LEFT_ALT_PRESSED), Key{KeyKind::DeleteWord, 0}},
        {"right alt-backspace", Event(VK_BACK, 8, true, RIGHT_ALT_PRESSED),
         Key{KeyKind::DeleteWord, 0}},
        {"ctrl-w", Event('W', 23, true, LEFT_CTRL_PRESSED), Key{KeyKind::DeleteWord, 0}},
        {"enter", Event(VK_RETURN, 13), Key{KeyKind::Enter, 13}},
        {"keypad enter", Event(VK_RETURN, 13, true, ENHANCED_KEY), Key{KeyKind::Enter, 13}},
        {"ctrl-c", Event('C', 3, true, LEFT_CTRL_PRESSED), Key{KeyKind::Break, 0}},
        {"ctrl-a", Event('A', 1, true, LEFT_CTRL_PRESSED), Key{KeyKind::Home, 0}},
        {"ctrl-k", Event('K', 11, true, RIGHT_CTRL_PRESSED), Key{KeyKind::DeleteToEnd, 0}},
        {"letter", Event('A', L'a'), Key{KeyKind::Character, 'a'}},
        {"blank", Event(VK_SPACE, L' '), Key{KeyKind::Character, ' '}},
        {"e acute", Event(0, L'\u00e9'), Key{KeyKind::Character, 0x82}},
        {"box corner", Event(0, L'\u2554'), Key{KeyKind::Character, 0xc9}},
        {"no code page 437 form", Event(0, L'\u20ac'), Key{KeyKind::Useless, 0}},
        {"first half beyond U+FFFF", Event(0, 0xd83d), Key{KeyKind::Useless, 0}},
        {"second half beyond U+FFFF", Event(0, 0xde00), std::nullopt},
        {"function key", Event(VK_F1, 0), Key{KeyKind::Useless, 0}},
        {"shift alone", Event(VK_SHIFT, 0), std::nullopt},
        {"ctrl alone", Event(VK_CONTROL, 0), std::nullopt},
        {"caps lock", Event(VK_CAPITAL, 0), std::nullopt},
        {"ctrl-break", Event(VK_CANCEL, 0, true, LEFT_CTRL_PRESSED), std::nullopt},
        {"released", Event('A', L'a', false), std::nullopt},
        // Alt and digits on the keypad: the character comes with the release of Alt.
        {"alt and 130", Event(VK_MENU, L'\u00e9', false), Key{KeyKind::Character, 0x82}},
        {"alt released alone", Event(VK_MENU, 0, false), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Key> key = KeyOfConsoleEvent(c.event);
        // This has to be an ASSERT: past it both sides hold a key or neither does, so the test of
        // key alone also covers reading c.key below. A mismatch ends the test, and the rows after
        // it are not tried.
        ASSERT_EQ(key.has_value(), c.key.has_value()) << c.what;
        if (key) {
            EXPECT_EQ(key->kind, c.key->kind) << c.what;
            EXPECT_EQ(key->character, c.key->character) << c.what;
        }
    }
}

}  // namespace
}  // namespace karvex
