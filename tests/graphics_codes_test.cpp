// DIRG's colour codes beside the text they colour: read as a board reads @ codes and macros,
// a coloured line shows the text as it stands and holds no code or macro that the text did not
// hold, whatever @ characters the text has and wherever it is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "boardfiles/board_lists.h"
#include "boardfiles/dir_list_record.h"
#include "pcboard_at_reader.h"

namespace karvex {
namespace {

using testing::AtReading;
using testing::ReadAtCodes;

// What the line colour + text + reset must be to a board: the text's own reading, with the
// two codes of the program added and nothing else.
void ExpectReadAsTheText(std::string_view colour, std::string_view text) {
    std::string line;
    AppendInColour(line, colour, text);
    const AtReading alone = ReadAtCodes(text);
    const AtReading coloured = ReadAtCodes(line);
    EXPECT_EQ(coloured.shown, alone.shown) << line;
    EXPECT_EQ(coloured.macros, alone.macros) << line;
    std::vector<std::string> expectedCodes = alone.codes;
    expectedCodes.emplace_back(colour);
    expectedCodes.emplace_back(ColourReset);
    std::vector<std::string> codes = coloured.codes;
    std::sort(expectedCodes.begin(), expectedCodes.end());
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, expectedCodes) << line;
    // The text's bytes stand in the line in their order: the line is the text with the two
    // codes put in.
    ASSERT_TRUE(line.starts_with(colour));
    const std::size_t reset = ColourResetPosition(text);
    EXPECT_EQ(line, std::string(colour) + std::string(text.substr(0, reset)) +
                        std::string(ColourReset) + std::string(text.substr(reset)));
}

TEST(GraphicsCodes, ResetStandsWhereNoMacroForms) {
    const struct {
        std::string_view text;
        std::string_view line;  // with DescriptionColour in front
    } cases[] = {
        {"Plain text", "@X0FPlain text@X07"},
        {"Ends in blanks   ", "@X0FEnds in blanks   @X07"},
        {"", "@X0F@X07"},
        // A last word that the reset's "@" would close: the reset goes before its "@".
        {"Tools for clearing the screen: @CLS", "@X0FTools for clearing the screen: @X07@CLS"},
        {"Mail the sysop@who", "@X0FMail the sysop@X07@who"},
        {"@CLS", "@X0F@X07@CLS"},
        {"@USER:30", "@X0F@X07@USER:30"},
        {"a trailing @", "@X0Fa trailing @X07@"},
        {"cut inside a code @X0", "@X0Fcut inside a code @X07@X0"},
        {"cut inside a code @X", "@X0Fcut inside a code @X07@X"},
        // The text's own macro at the end stays whole, and the reset closes nothing.
        {"Welcome @USER@", "@X0FWelcome @X07@USER@"},
        {"@USER@CLS", "@X0F@X07@USER@CLS"},
        {"x@1@CLS", "@X0Fx@X07@1@CLS"},
        // The text's own colour codes are no "@" to fear; one behind them is.
        {"Colour @X1Fword", "@X0FColour @X1Fword@X07"},
        {"Colour @X1Fword@who", "@X0FColour @X1Fword@X07@who"},
        // An "@" before the last blank cannot reach the reset.
        {"sysop@who says hi", "@X0Fsysop@who says hi@X07"},
        {"@CLS ", "@X0F@CLS @X07"},
    };
    for (const auto& [text, expected] : cases) {
        std::string line;
        AppendInColour(line, DescriptionColour, text);
        EXPECT_EQ(line, expected) << text;
        ExpectReadAsTheText(DescriptionColour, text);
    }
}

TEST(GraphicsCodes, AnyTextReadsAsItself) {
    // Texts made of the characters that build codes and macros, every length up to 12.
    constexpr std::string_view Alphabet = "@@@XxCLS0F1: =a";
    std::mt19937 random(33);
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    for (int round = 0; round < 20000; ++round) {
        std::string text(length(random), ' ');
        for (char& ch : text)
            ch = Alphabet[pick(random)];
        ExpectReadAsTheText(round % 2 == 0 ? DescriptionColour : BannerColour, text);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "text '" << text << "'";
            return;
        }
    }
}

TEST(GraphicsCodes, SummaryLineOfADescriptionCutToItsWidth) {
    // Line 2 cut at 35 characters leaves "@CLS" at the field's end.
    DirListRecord record{};
    StoreField(record.description, "Tools for clearing the screen: @CLS and more");
    std::string line;
    MakeGraphicsSummaryLine(7, record, line);
    EXPECT_EQ(line, "      @X0E7           @X0FTools for clearing the screen: @X07@CLS");
    const AtReading reading = ReadAtCodes(line);
    EXPECT_TRUE(reading.macros.empty());
    EXPECT_EQ(reading.codes, (std::vector<std::string>{"@X0E", "@X0F", "@X07"}));
    std::string plain;
    MakeSummaryLine(7, record, plain);
    EXPECT_EQ(reading.shown, plain);
}

}  // namespace
}  // namespace karvex
