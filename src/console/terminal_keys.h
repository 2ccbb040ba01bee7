// Keys as a terminal sends them: bytes, UTF-8 characters and escape sequences turned into the
// keys of the answer editor.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console_device.h"
#include "host/keys.h"

namespace karvex {

struct DecodedKey {
    Key key;
    std::size_t length = 0;  // bytes the key takes; 0: the bytes so far begin a longer key
};

// Decodes the key at the start of bytes (not empty). With final false, bytes that may be the
// beginning of a longer sequence give length 0; with final true (no more bytes came in time)
// they are decoded as they stand: a lone Esc is the Esc key. utf8: the terminal sends UTF-8;
// otherwise bytes from 128 up are keys without a use.
DecodedKey DecodeKey(std::string_view bytes, bool utf8, bool final);

// Keys that come this close after each other arrived together (a paste, a held key); a key that
// follows Esc this close is that key with Alt.
inline constexpr int KeyRestMilliseconds = 50;

// The key-sequence timeout: how long the rest of an escape sequence or UTF-8 character may take
// to arrive, over a slow link too; Esc followed by [ or O within it starts a sequence, and a
// lone Esc acts once it is over.
inline constexpr int KeySequenceMilliseconds = 500;
// The longest key-sequence timeout that KARVEX_KEY_TIMEOUT may set.
inline constexpr int LongestKeySequenceMilliseconds = 10000;

// The key-sequence timeout of the run: KeySequenceMilliseconds, or the longer one that the
// environment variable KARVEX_KEY_TIMEOUT gives in milliseconds (up to
// LongestKeySequenceMilliseconds; a shorter or unreadable value is not taken).
int KeySequenceTimeout();

// The key-sequence timeout that a value of KARVEX_KEY_TIMEOUT gives (null: unset).
int KeySequenceTimeoutOf(const char* value);

// Reads the next key from the terminal on the device's standard input, taking from the
// terminal no byte beyond it (a byte that ends a broken sequence is kept for the next key).
// Output is written out before it waits. A stop signal that interrupts the wait gives
// KeyKind::Stop; a resize or a continue after a stop that comes while it waits gives
// KeyKind::Redraw.
Key ReadKey(ConsoleDevice& device);

// Whether more bytes arrive at the device's standard input within KeyRestMilliseconds: keys
// that come this close after each other arrived together (a paste, a held key).
bool KeysArriving(ConsoleDevice& device);

}  // namespace karvex
