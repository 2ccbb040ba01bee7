// The keys of the answer editor, as the host's input gives them: the vocabulary shared by the
// host's key reading and the console's key decoding.
#pragma once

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
    DeleteWord,   // Ctrl-W, Alt-Backspace: the word before the cursor deleted
    Break,        // Ctrl-C (the byte 3)
    Quit,         // Ctrl-\ (the byte 28): the run ends as SIGQUIT ends it
    Refresh,      // Ctrl-L (the byte 12): the screen and the answer drawn again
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

// The key of one byte below 128 that comes alone: Esc, Enter, the control keys (Ctrl-A Home,
// Ctrl-C the break and so on) and the printable characters; bytes from 128 up are keys without
// a use.
Key KeyOfByte(unsigned char byte);

}  // namespace karvex
