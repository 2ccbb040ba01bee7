// The search for bytes below a blank (0x20) that several text rules share: a DIR file's line
// ends, the console's control characters and the control characters of a record are all such
// bytes, and most texts hold none.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace karvex {

// The high bit of each of the eight bytes at bytes (in the order of a little-endian word) that
// is below a blank: a byte below 0x20 borrows in the subtraction and has its high bit clear.
// Bytes above such a byte may be marked falsely, never one below it, so the lowest mark is the
// first byte below a blank.
inline std::uint64_t BelowBlankMarks(const char* bytes) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    return (word - Ones * 0x20) & ~word & (Ones * 0x80);
}

// The byte that the lowest of the marks stands for, counted from the word's first byte.
inline std::size_t FirstMarkedByte(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Where the first byte below a blank lies in text from position on; the size of text when none
// does. Eight bytes at a time; the last few bytes are tested as the text's last eight, whose
// bytes before them passed already and so mark nothing and borrow nothing.
inline std::size_t NextByteBelowBlank(std::string_view text, std::size_t position = 0) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t start = position;
        for (; position + 8 <= text.size(); position += 8) {
            if (const std::uint64_t marks = BelowBlankMarks(text.data() + position); marks != 0)
                return position + FirstMarkedByte(marks);
        }
        if (position > start && position < text.size()) {
            const std::size_t last = text.size() - 8;
            const std::uint64_t marks = BelowBlankMarks(text.data() + last);
            return marks == 0 ? text.size() : last + FirstMarkedByte(marks);
        }
    }
    while (position < text.size() && static_cast<unsigned char>(text[position]) >= 0x20)
        ++position;
    return position;
}

}  // namespace karvex
