/*
 * Translates between code page 437 bytes, Unicode code points and UTF-8. The two glyph tables are
 * the only mapping data: one function looks a byte up in them, and the way back searches that same
 * lookup, so the two directions cannot disagree. Converting a text runs through it once from the
 * left, decoding one UTF-8 character at a time, finding its byte and testing that byte against the
 * caller's rule; it stops at the first fault. Nothing here keeps state between calls.
 */
#include "dos/cp437.h"

#include <array>
#include <utility>

namespace karvex {
namespace {

// Glyphs of the bytes 0 to 31 and 128 to 255; 32 to 126 are ASCII and 127 is U+2302.
constexpr std::array<char16_t, 32> LowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// Indexed by the byte less 128, so the order of the entries is the mapping: byte 0x82 is index 2,
// U+00E9. No code point stands twice in the two tables, which lets a search for one stop at its
// first match.
constexpr std::array<char16_t, 128> HighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

char32_t GlyphCodePoint(unsigned char byte) {
    if (byte < 32)
        return LowGlyphs[byte];
    if (byte < 127)
        return byte;
    if (byte == 127)
        return 0x2302;
    return HighGlyphs[byte - 128];
}

// No glyph lies below U+0020, so the control characters themselves, such as U+000A, give nullopt,
// and so does U+007F, because byte 127 shows as U+2302.
std::optional<unsigned char> ByteOfGlyph(char32_t codePoint) {
    if (codePoint >= 32 && codePoint < 127)
        return static_cast<unsigned char>(codePoint);
    // Byte 0 shows as a blank too, but a typed blank is the byte 32 (found above).
    for (int byte = 1; byte < 256; ++byte) {
        if (GlyphCodePoint(static_cast<unsigned char>(byte)) == codePoint)
            return static_cast<unsigned char>(byte);
    }
    return std::nullopt;
}

// The code point is not checked: a surrogate or a value above U+10FFFF would be written out as
// malformed UTF-8, so callers pass valid ones only. U+2302 takes the three-byte form E2 8C 82.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Byte 0 differs between the two forms: a blank in UTF-8, '?' otherwise.
void AppendGlyph(std::string& out, unsigned char byte, bool utf8) {
    if (utf8) {
        AppendUtf8(out, GlyphCodePoint(byte));
    } else {
        out.push_back(byte >= 32 && byte < 127 ? static_cast<char>(byte) : '?');
    }
}

std::optional<char32_t> DecodeUtf8Character(std::string_view text, std::size_t& length) {
    length = 0;
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t size = 0;
    char32_t codePoint = 0;
    if (lead < 0x80) {
        size = 1;
        codePoint = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // Leads 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they are left to the
        // refusal below.
        size = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // Must come before the loop, which reads size bytes without looking at the end of text.
    if (size > text.size())
        return std::nullopt;
    for (std::size_t k = 1; k < size; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Two-byte forms need no test here, as their lead byte already rules out overlong ones.
    const bool overLong = (size == 3 && codePoint < 0x800) || (size == 4 && codePoint < 0x10000);
    if (overLong || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    length = size;
    return codePoint;
}

Cp437Text Cp437OfText(std::string_view text, Cp437Rule rule) {
    Cp437Text out;
    out.bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Tests the bytes of the text, not the result: under Any, U+263A still becomes byte 1 even
        // with refuseControls set.
        if (rule.refuseControls && (lead < 32 || lead == 127)) {
            out.fault = Cp437Fault::ControlByte;
            out.at = i;
            return out;
        }
        if (!rule.utf8 || lead < 0x80) {
            out.bytes.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        const std::optional<char32_t> codePoint = DecodeUtf8Character(text.substr(i), length);
        if (!codePoint) {
            out.fault = Cp437Fault::NotUtf8;
            out.at = i;
            return out;
        }
        const std::optional<unsigned char> byte = ByteOfGlyph(*codePoint);
        const bool stands =
            byte && (rule.glyphs == Cp437Glyphs::Any ||
                     (rule.glyphs == Cp437Glyphs::Printable && *byte >= 32 && *byte != 127) ||
                     (rule.glyphs == Cp437Glyphs::UpperHalf && *byte >= 0x80));
        if (!stands) {
            out.fault = Cp437Fault::Lacking;
            out.at = i;
            out.length = length;
            return out;
        }
        out.bytes.push_back(static_cast<char>(*byte));
        // A decoded character is at least one byte long, so the loop always moves on.
        i += length;
    }
    return out;
}

std::optional<std::string> Cp437FromUtf8(std::string_view text) {
    // Only the upper half: a picture glyph of a control byte would make a control byte of the
    // name.
    Cp437Text name = Cp437OfText(
        text, {.utf8 = true, .refuseControls = false, .glyphs = Cp437Glyphs::UpperHalf});
    if (name.fault != Cp437Fault::None)
        return std::nullopt;
    // A member of a local is not moved by a plain return, so without std::move the string would be
    // copied.
    return std::move(name.bytes);
}

}  // namespace karvex
