// Keys as a terminal sends them: bytes, UTF-8 characters and escape sequences turned into the
// keys of the answer editor.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console_device.h"

namespace karvex {

enum class KeyKind {
    Character,    // a character key: `character` holds its code page 437 byte
    Enter,        // CR or LF (keypad Enter too): `character` holds 13 or 10
    Backspace,    // 8 or 127
    Delete,       // Del (ESC [ 3 ~)
    DeleteOrEnd,  // Ctrl-D: Del, or on an empty answer the end of input (as in a shell)
    Insert,       // Ins (ESC [ 2 ~)
    Left,         // ESC [ D, ESC O D, Ctrl-B
    Right,        // ESC [ C, ESC O C, Ctrl-F
    Home,         // ESC [ H, ESC O H, ESC [ 1 ~, ESC [ 7 ~, Ctrl-A
    End,          // ESC [ F, ESC O F, ESC [ 4 ~, ESC [ 8 ~, Ctrl-E
    Up,           // ESC [ A, ESC O A
    Down,         // ESC [ B, ESC O B
    Escape,       // Esc alone, Ctrl-U: the whole answer deleted
    DeleteToEnd,  // Ctrl-K
    Break,        // Ctrl-C (the byte 3)
    Ignored,      // a sequence that means nothing to an answer and is dropped without a beep:
                  // the markers around a bracketed paste (ESC [ 200 ~, ESC [ 201 ~)
    Redraw,       // not a key: the terminal was resized, or the program continued after a
                  // stop; the screen is to be brought up to date
    Useless,      // a key without a use in an answer: other control keys, function keys,
                  // characters without a code page 437 form, broken sequences
    EndOfInput,   // the terminal has gone (read gave its end or failed)
    Stop,         // no key: a stop signal ended the wait, and the caller ends the run
};

struct Key {
    KeyKind kind = KeyKind::Useless;
    unsigned char character = 0;  // for KeyKind::Character and KeyKind::Enter
};

struct DecodedKey {
    Key key;
    std::size_t length = 0;  // bytes the key takes; 0: the bytes so far begin a longer key
};

// Decodes the key at the start of bytes (not empty). With final false, bytes that may be the
// beginning of a longer sequence give length 0; with final true (no more bytes came in time)
// they are decoded as they stand: a lone Esc is the Esc key. utf8: the terminal sends UTF-8;
// otherwise bytes from 128 up are keys without a use.
DecodedKey DecodeKey(std::string_view bytes, bool utf8, bool final);

// How long the rest of an escape sequence or UTF-8 character may take to arrive.
inline constexpr int KeyRestMilliseconds = 50;

// Reads the next key from the terminal on the device's standard input. Output is written out
// before it waits. A stop signal that interrupts the wait gives KeyKind::Stop; a resize or a
// continue after a stop that comes while it waits gives KeyKind::Redraw.
Key ReadKey(ConsoleDevice& device);

// Whether more bytes arrive at the device's standard input within KeyRestMilliseconds: keys
// that come this close after each other arrived together (a paste, a held key).
bool KeysArriving(ConsoleDevice& device);

}  // namespace karvex
