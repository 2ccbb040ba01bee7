// The search for bytes below a blank, against a byte-by-byte search: texts of every length up to
// three words, with no such byte or one or two at every place (the bytes around 0x20 among them,
// and 0x80 and up, which are no such bytes), searched from every position.
#include "dos/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace karvex {
namespace {

std::size_t ByteByByte(std::string_view text, std::size_t position) {
    while (position < text.size() && static_cast<unsigned char>(text[position]) >= 0x20)
        ++position;
    return position;
}

TEST(NextByteBelowBlank, FindsWhatAByteByByteSearchFinds) {
    for (std::size_t length = 0; length <= 24; ++length) {
        for (const char filler : {' ', '!', 'x', '\x7f', '\x80', '\xff'}) {
            for (std::size_t first = 0; first <= length; ++first) {
                for (const char below : {'\0', '\t', '\n', '\x1f'}) {
                    std::string text(length, filler);
                    if (first < length)
                        text[first] = below;
                    if (first + 3 < length)
                        text[first + 3] = '\x01';
                    for (std::size_t from = 0; from <= length; ++from)
                        ASSERT_EQ(NextByteBelowBlank(text, from), ByteByByte(text, from))
                            << "length " << length << ", byte at " << first << ", from " << from;
                }
            }
        }
    }
}

}  // namespace
}  // namespace karvex
