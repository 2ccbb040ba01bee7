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

// A host name in UTF-8 as code page 437 bytes, as the console would show it: ASCII bytes stay,
// every other character becomes the byte of its glyph in the upper half (0x80 to 0xFF).
// nullopt when the text is not valid UTF-8 or holds a character without such a byte: the name
// then has no code page 437 form and keeps its own bytes.
std::optional<std::string> Cp437FromUtf8(std::string_view text);

}  // namespace karvex
