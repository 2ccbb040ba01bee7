// Code page 437 glyphs and the way back from typed characters.
#include "dos/cp437.h"

#include <gtest/gtest.h>

namespace karvex {
namespace {

TEST(Cp437, KnownGlyphs) {
    EXPECT_EQ(GlyphCodePoint(0x01), U'\u263A');
    EXPECT_EQ(GlyphCodePoint(0x1B), U'\u2190');
    EXPECT_EQ(GlyphCodePoint(0x41), U'A');
    EXPECT_EQ(GlyphCodePoint(0x7F), U'\u2302');
    EXPECT_EQ(GlyphCodePoint(0x82), U'\u00E9');
    EXPECT_EQ(GlyphCodePoint(0x9B), U'\u00A2');
    EXPECT_EQ(GlyphCodePoint(0xB3), U'\u2502');
    EXPECT_EQ(GlyphCodePoint(0xFF), U'\u00A0');
    EXPECT_EQ(GlyphCodePoint(0x00), U' ');
}

TEST(Cp437, EveryByteButZeroComesBackFromItsGlyph) {
    for (int byte = 1; byte < 256; ++byte) {
        const auto back = ByteOfGlyph(GlyphCodePoint(static_cast<unsigned char>(byte)));
        ASSERT_TRUE(back.has_value()) << byte;
        EXPECT_EQ(*back, byte);
    }
    EXPECT_EQ(ByteOfGlyph(U' '), 32);
    EXPECT_FALSE(ByteOfGlyph(U'\u20AC').has_value());
    EXPECT_FALSE(ByteOfGlyph(U'\u001B').has_value());
}

TEST(Cp437, TerminalFormsNeverHoldAControlByte) {
    for (const bool utf8 : {true, false}) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string out;
            AppendGlyph(out, static_cast<unsigned char>(byte), utf8);
            for (const char ch : out) {
                const auto value = static_cast<unsigned char>(ch);
                EXPECT_FALSE(value < 32 || value == 127) << byte << (utf8 ? " utf-8" : "");
                // No C1 control either: in UTF-8 bytes 0x80 to 0x9F are continuation bytes.
                if (!utf8) {
                    EXPECT_LT(value, 128) << byte;
                }
            }
        }
    }
    std::string plain;
    AppendGlyph(plain, 0xB3, false);
    AppendGlyph(plain, 'x', false);
    EXPECT_EQ(plain, "?x");
    std::string utf8;
    AppendGlyph(utf8, 0xB3, true);
    EXPECT_EQ(utf8, "\xe2\x94\x82");
}

TEST(Cp437FromUtf8, HostNamesAsTheConsoleShowsThem) {
    const struct {
        std::string utf8;
        std::optional<std::string> bytes;
    } cases[] = {
        {"DIR1", "DIR1"},
        {"", ""},
        {"Donn\xc3\xa9"
         "es",
         "Donn\x82"
         "es"},                                     // e acute
        {"\xc3\x89t\xc3\xa9", "\x90t\x82"},         // E acute, e acute
        {"\xe2\x94\x82", "\xb3"},                   // a box-drawing line
        {"\xc2\xa0", "\xff"},                       // no-break space
        {"caf\xc3\xa9\xe2\x82\xac", std::nullopt},  // the euro sign has no byte
        {"\xe2\x98\xba", std::nullopt},             // a picture glyph of a control byte
        {"\xe2\x8c\x82", std::nullopt},             // the glyph of 0x7F
        {"caf\xe9", std::nullopt},                  // Latin-1, not UTF-8
        {"\xc3", std::nullopt},                     // cut short
        {"\xc0\xa9", std::nullopt},                 // over-long
        {"\xed\xa0\x80", std::nullopt},             // a surrogate
        {"a\x01b", "a\x01b"},                       // ASCII stays, control bytes too
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp437FromUtf8(c.utf8), c.bytes) << c.utf8;
}

// Each rule of the conversion of a text into code page 437 bytes, with the fault it finds and
// where: the board's list fields, the advertisement text and the host names use one each.
TEST(Cp437, TextsByEachRule) {
    using enum Cp437Fault;
    constexpr Cp437Rule Names{
        .utf8 = true, .refuseControls = false, .glyphs = Cp437Glyphs::UpperHalf};
    constexpr Cp437Rule Fields{.utf8 = true, .refuseControls = true, .glyphs = Cp437Glyphs::Any};
    constexpr Cp437Rule Advert{
        .utf8 = true, .refuseControls = true, .glyphs = Cp437Glyphs::Printable};
    constexpr Cp437Rule Bytes{.utf8 = false, .refuseControls = true, .glyphs = Cp437Glyphs::Any};
    struct Case {
        std::string_view text;
        Cp437Rule rule;
        std::string_view bytes;  // up to the fault
        Cp437Fault fault;
        std::size_t at;
        std::size_t length;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", Names, "caf\x82", None, 0, 0},
        {"a\tb", Names, "a\tb", None, 0, 0},
        {"a\xE2\x98\xBA", Names, "a", Lacking, 1, 3},  // a picture glyph: byte 1
        {"a\xE2\x82\xAC", Names, "a", Lacking, 1, 3},  // the euro sign: no glyph
        {"ab\xC3", Names, "ab", NotUtf8, 2, 0},
        {"\xE2\x98\xBA!", Fields, "\x01!", None, 0, 0},
        {"ab\x7F", Fields, "ab", ControlByte, 2, 0},
        {"\xE2\x98\xBA", Advert, "", Lacking, 0, 3},
        {"x \xC2\xA2", Advert, "x \x9B", None, 0, 0},
        {"\x82\xFF", Bytes, "\x82\xFF", None, 0, 0},
        {"\x82\x1B", Bytes, "\x82", ControlByte, 1, 0},
    };
    for (const Case& c : cases) {
        const Cp437Text text = Cp437OfText(c.text, c.rule);
        EXPECT_EQ(text.bytes, c.bytes) << c.text;
        EXPECT_EQ(text.fault, c.fault) << c.text;
        EXPECT_EQ(text.at, c.at) << c.text;
        EXPECT_EQ(text.length, c.length) << c.text;
    }
}

}  // namespace
}  // namespace karvex
