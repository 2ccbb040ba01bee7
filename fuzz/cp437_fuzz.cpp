// Code page 437: every byte's glyph leads back to the byte, and the terminal's form of a byte
// never holds a control byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "dos/cp437.h"

namespace {

// Decodes one UTF-8 sequence of out from pos, as a strict decoder does; -1 when broken.
long DecodeUtf8(const std::string& out, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(out[pos]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    if (length == 0 || pos + length > out.size())
        return -1;
    long value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(out[pos + i]);
        if ((next & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string utf8;
    std::string plain;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = data[i];
        const char32_t glyph = karvex::GlyphCodePoint(byte);
        const std::optional<unsigned char> back = karvex::ByteOfGlyph(glyph);
        // Byte 0 shows as a blank, which leads back to 32.
        if (!back || *back != (byte == 0 ? 32 : byte))
            std::abort();
        karvex::AppendGlyph(utf8, byte, true);
        karvex::AppendGlyph(plain, byte, false);
    }
    // The UTF-8 form decodes, glyph by glyph, to the bytes' glyphs; neither form holds a
    // control byte.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (pos >= utf8.size())
            std::abort();
        const long codePoint = DecodeUtf8(utf8, pos);
        if (codePoint != static_cast<long>(karvex::GlyphCodePoint(data[i])))
            std::abort();
    }
    if (pos != utf8.size() || plain.size() != size)
        std::abort();
    for (const std::string* form : {&utf8, &plain}) {
        for (const char ch : *form) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 32 || byte == 127)
                std::abort();
        }
    }
    // Arbitrary code points: a byte found for one has that glyph.
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        const char32_t codePoint = (static_cast<char32_t>(data[i]) << 16 |
                                    static_cast<char32_t>(data[i + 1]) << 8 | data[i + 2]) %
                                   0x110000;
        const std::optional<unsigned char> byte = karvex::ByteOfGlyph(codePoint);
        if (byte && karvex::GlyphCodePoint(*byte) != codePoint &&
            !(*byte == 32 && codePoint == karvex::GlyphCodePoint(0)))
            std::abort();
    }
    return 0;
}
