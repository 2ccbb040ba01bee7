// Code page 437, the character set of the PC screen: the glyph of every byte, and the way
// back from a typed character to its byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvex {

// The Unicode code point of the glyph that the PC screen shows for a byte. Byte 0 shows as a
// blank; bytes 1 to 31 and 127 have the PC's picture glyphs (1 is U+263A, 27 is U+2190).
char32_t GlyphCodePoint(unsigned char byte);

// The byte whose glyph is the code point, if there is one. A blank gives 32, never 0.
std::optional<unsigned char> ByteOfGlyph(char32_t codePoint);

// Appends the terminal's form of one byte's glyph: its UTF-8 when the terminal takes UTF-8;
// otherwise the byte itself for 32 to 126 and '?' for every other byte. Never a control byte.
void AppendGlyph(std::string& out, unsigned char byte, bool utf8);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the UTF-8 character at the start of text: its code point, length its bytes. nullopt
// (length 0) when text does not begin with one: a stray or missing continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF.
std::optional<char32_t> DecodeUtf8Character(std::string_view text, std::size_t& length);

// Which characters of a text may stand in code page 437 bytes.
enum class Cp437Glyphs {
    Any,        // any byte's glyph: a picture glyph of a control byte stands for that byte
    Printable,  // the glyph of a printable byte only (not 0 to 31 nor 127)
    UpperHalf,  // the glyph of a byte of the upper half only (0x80 to 0xFF)
};

struct Cp437Rule {
    bool utf8 = true;             // the text is UTF-8; otherwise its bytes stand as they are
    bool refuseControls = false;  // the bytes 0 to 31 and 127 in the text are refused
    Cp437Glyphs glyphs = Cp437Glyphs::Any;  // for each character beyond ASCII
};

// Why a text has no code page 437 form, and where.
enum class Cp437Fault {
    None,
    ControlByte,  // a byte 0 to 31 or 127, refused by the rule
    NotUtf8,      // the text is not valid UTF-8 there
    Lacking,      // a character whose glyph code page 437 lacks (or the rule refuses)
};

struct Cp437Text {
    std::string bytes;  // the code page 437 bytes, up to the fault if there is one
    Cp437Fault fault = Cp437Fault::None;
    std::size_t at = 0;      // with a fault: where in the text it is
    std::size_t length = 0;  // with Lacking: the character's length in bytes
};

// A text as code page 437 bytes by the rule: ASCII bytes stay, every other character becomes
// the byte of its glyph.
Cp437Text Cp437OfText(std::string_view text, Cp437Rule rule);

// A host name in UTF-8 as code page 437 bytes, as the console would show it: ASCII bytes stay,
// every other character becomes the byte of its glyph in the upper half (0x80 to 0xFF).
// nullopt when the text is not valid UTF-8 or holds a character without such a byte: the name
// then has no code page 437 form and keeps its own bytes.
std::optional<std::string> Cp437FromUtf8(std::string_view text);

}  // namespace karvex
