// The answer editor's verbs and the key decoder, driven by tables of key sequences.
#include "dialogue/answer_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal_keys.h"
#include "dialogue/answer_screen.h"
#include "dialogue/print_zones.h"

namespace karvex {
namespace {

// Decodes a typed byte string into keys the way the terminal reader does once every byte has
// arrived.
std::vector<Key> KeysOf(std::string_view bytes, bool utf8 = true) {
    // The keys come out in typing order, ready to be fed one by one to ApplyKey.
    std::vector<Key> keys;
    // The loop ends only because the decoding below takes at least one byte off the front in each
    // round; a zero length from the final call as well would leave it spinning on the same bytes.
    while (!bytes.empty()) {
        // Asked first as if more bytes could follow, so length 0 means an unfinished sequence.
        // Only then is the call repeated with the final flag: a lone Esc gives 0 here and an
        // Escape of length 1 on the second call.
        DecodedKey decoded = DecodeKey(bytes, utf8, false);
        if (decoded.length == 0)
            decoded = DecodeKey(bytes, utf8, true);
        keys.push_back(decoded.key);
        bytes.remove_prefix(decoded.length);
    }
    return keys;
}

// The keys are typed into a fresh editor. The strings are owned because some rows build them by
// concatenation, which would leave a plain pointer dangling. The expected text is counted in code
// page 437 bytes, so a three-byte UTF-8 character adds one to the cursor.
struct EditCase {
    const char* name;
    std::string keys;
    std::string text;    // the answer afterwards
    std::size_t cursor;  // its cursor afterwards
    int beeps;
};

// Typing overwrites unless Insert was pressed. In the second row six letters put the cursor at 6,
// three lefts bring it to 3, and XY replaces d and e: abcXYf with the cursor at 5.
TEST(AnswerEdit, KeySequences) {
    // 255 characters is the longest answer the editor takes. Overwriting at that length still
    // works, since X plus 254 a's is 255 again, while inserting or appending beeps and changes
    // nothing.
    const std::string full(255, 'a');
    // Editing keys inside a bracketed paste still act: b is typed and erased, left moves to 0, c
    // overwrites a, and d follows the end marker, giving cd. The euro row splits its literal
    // because the b would otherwise be read as a further hex digit of the escape before it.
    const EditCase cases[] = {
        {"typed", "abc", "abc", 3, 0},
        {"overwrite in the middle", "abcdef\x1b[D\x1b[D\x1b[DXY", "abcXYf", 5, 0},
        {"insert in the middle", "abcdef\x1b[D\x1b[D\x1b[D\x1b[2~XY", "abcXYdef", 5, 0},
        {"insert switched off again", "abcd\x1b[H\x1b[2~X\x1b[2~Y", "XYbcd", 2, 0},
        {"backspace at the end", "abc\x7f", "ab", 2, 0},
        {"backspace as Ctrl-H", "abc\x08", "ab", 2, 0},
        {"backspace at the start", "abc\x1b[H\x7f", "abc", 0, 0},
        {"backspace in the middle", "abcd\x1b[D\x7f", "abd", 2, 0},
        {"del at the end", "abc\x1b[3~", "abc", 3, 0},
        {"del at the start", "abc\x1b[H\x1b[3~", "bc", 0, 0},
        {"home and end", "abc\x1b[HX\x1b[FY", "XbcY", 4, 0},
        {"home and end, SS3", "abc\x1bOHX\x1bOFY", "XbcY", 4, 0},
        {"home and end, tilde", "abc\x1b[1~X\x1b[4~Y", "XbcY", 4, 0},
        {"home and end, rxvt tilde", "abc\x1b[7~X\x1b[8~Y", "XbcY", 4, 0},
        {"arrows, SS3", "abc\x1bOD\x1bODX\x1bOCY", "aXcY", 4, 0},
        {"left at the start, right at the end", "ab\x1b[H\x1b[D\x1b[F\x1b[C", "ab", 2, 0},
        // Esc and a key in one read is that key with Alt: refused, the answer kept.
        {"an Alt key is refused", "abc\x1b[D\x1bxy", "aby", 3, 1},
        {"Alt-Backspace deletes the word before the cursor", "e:\\pcb\\cd1\x1b\x7f", "e:\\pcb\\", 7,
         0},
        {"Alt with an arrow or a UTF-8 character", "ab\x1b\x1b[D\x1b\xc3\xa9", "ab", 2, 2},
        {"Ctrl-U deletes the whole answer", "abc\x1b[D\x15xy", "xy", 2, 0},
        {"X10 mouse reports are swallowed", "a\x1b[M !!b\x1b[M\xff\x80\x80", "ab", 2, 0},
        {"SGR mouse reports are swallowed", "a\x1b[<0;12;3Mb\x1b[<0;12;3m", "ab", 2, 0},
        {"up and down beep", "ab\x1b[A\x1b[B\x1bOA", "ab", 2, 3},
        {"control keys without a use beep", "a\tb\x07\x1a", "ab", 2, 3},
        {"function keys beep", "a\x1b[15~\x1bOP\x1b[[A", "a", 1, 3},
        {"modified arrows move", "abc\x1b[1;5D\x1b[1;5DX", "aXc", 2, 0},
        {"enter in the middle ends nothing here", "abc\x1b[D", "abc", 2, 0},
        {"control-key equivalents", "abcd\x01X\x05Y\x02\x02\x04\x06", "XbcY", 4, 0},
        {"ctrl-d deletes in an answer that is not empty", "ab\x01\x04", "b", 0, 0},
        {"delete to the end", "abcdef\x01\x1b[C\x1b[C\x0b", "ab", 2, 0},
        {"ctrl-u deletes the whole answer", "abc\x15z", "z", 1, 0},
        {"255 characters, the 256th refused", full + "b", full, 255, 1},
        {"overwrite inside a full answer", full + "\x1b[HX", std::string("X").append(full, 1), 1,
         0},
        {"insert into a full answer refused", full + "\x1b[H\x1b[2~X", full, 0, 1},
        {"utf-8 characters become code page 437", "\xc3\xa9\xe2\x94\x82\xe2\x98\xba",
         "\x82\xb3\x01", 3, 0},
        {"utf-8 without a code page 437 form beeps",
         "a\xe2\x82\xac"
         "b",
         "ab", 2, 1},
        {"broken utf-8 beeps", "a\xc3(\xff", "a(", 2, 2},
        {"over-long utf-8 is no character", "\xe0\x80\xaf", "", 0, 1},
        {"keypad in application mode types its characters",
         "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"
         "\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX",
         "0123456789*+,-./=", 17, 0},
        {"bracketed paste markers are swallowed", "a\x1b[200~b\x7f\x1b[Dc\x1b[201~d", "cd", 2, 0},
        {"keypad function keys still beep", "\x1bOP\x1bOz", "", 0, 2},
    };
    for (const EditCase& c : cases) {
        // A new editor for each row keeps text, cursor and insert mode from leaking into the next
        // one.
        AnswerEdit edit;
        int beeps = 0;
        for (const Key& key : KeysOf(c.keys)) {
            // ApplyKey edits in place and reports what the caller has to do. Beeps are counted,
            // not just noted, so a row with three refused keys must ring three times; swallowed
            // mouse reports and moves past either end add none.
            const KeyEffect effect = ApplyKey(edit, key);
            ASSERT_NE(effect, KeyEffect::Finished) << c.name;
            if (effect == KeyEffect::Beep)
                ++beeps;
        }
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.cursor, c.cursor) << c.name;
        EXPECT_EQ(beeps, c.beeps) << c.name;
    }
}

// The overwrite rows above rely on this starting state, as they press no key to select the mode.
TEST(AnswerEdit, InsertModeIsOffAtTheStart) {
    const AnswerEdit edit;
    EXPECT_FALSE(edit.insertMode);
    EXPECT_TRUE(edit.text.empty());
    EXPECT_EQ(edit.cursor, 0u);
}

TEST(AnswerEdit, EndingKeys) {
    // One editor serves all the checks and must stay empty to the end: with text in it, Ctrl-D
    // deletes the character at the cursor instead of ending the input.
    AnswerEdit edit;
    EXPECT_EQ(ApplyKey(edit, {KeyKind::Enter, 0}), KeyEffect::Finished);
    EXPECT_EQ(ApplyKey(edit, {KeyKind::Break, 0}), KeyEffect::Break);
    EXPECT_EQ(ApplyKey(edit, {KeyKind::EndOfInput, 0}), KeyEffect::InputEnded);
    // Carriage return, line feed and the keypad's Enter in application mode all have to decode to
    // the same key.
    for (const char* enter : {"\r", "\n", "\x1bOM"})
        EXPECT_EQ(KeysOf(enter).at(0).kind, KeyKind::Enter) << enter;
    EXPECT_EQ(KeysOf("\x03").at(0).kind, KeyKind::Break);
    // Ctrl-D on an empty answer is the end of input, as in a shell.
    EXPECT_EQ(ApplyKey(edit, KeysOf("\x04").at(0)), KeyEffect::InputEnded);
}

// One call to DecodeKey and the first key it finds; bytes behind that key are not counted in the
// length. The final flag says that no more bytes will come, which turns a waiting prefix into a
// finished key.
struct DecodeCase {
    const char* bytes;
    bool final;
    KeyKind kind;
    std::size_t length;  // 0: waits for more bytes
};

// A control byte ends a broken sequence without being eaten: Esc [ 1 followed by Ctrl-C has length
// 3, so the Ctrl-C is left to be decoded next as a break.
TEST(DecodeKey, SequencesAndTheirPrefixes) {
    const DecodeCase cases[] = {
        {"\x1b", false, KeyKind::Useless, 0},
        {"\x1b", true, KeyKind::Escape, 1},
        {"\x1b[", false, KeyKind::Useless, 0},
        {"\x1b[", true, KeyKind::Useless, 2},
        {"\x1b[3", false, KeyKind::Useless, 0},
        {"\x1b[3~", false, KeyKind::Delete, 4},
        {"\x1b[3;5~", false, KeyKind::Delete, 6},
        {"\x1b[2~x", false, KeyKind::Insert, 4},
        {"\x1bO", false, KeyKind::Useless, 0},
        {"\x1bO", true, KeyKind::Useless, 2},
        {"\x1bOH", false, KeyKind::Home, 3},
        {"\x1b[A", false, KeyKind::Up, 3},
        {"\x1b[B", false, KeyKind::Down, 3},
        // Esc with another key behind it at once: an Alt key, refused as a whole.
        {"\x1b\x1b[A", false, KeyKind::Useless, 4},
        {"\x1b\x1b[", false, KeyKind::Useless, 0},
        {"\x1b\x1b", false, KeyKind::Useless, 0},
        {"\x1b\x1b", true, KeyKind::Useless, 2},
        {"\x1bx", false, KeyKind::Useless, 2},
        {"\x1b\x7f", false, KeyKind::DeleteWord, 2},
        {"\x1b\b", false, KeyKind::DeleteWord, 2},
        {"\x1b\xc3", false, KeyKind::Useless, 0},
        {"\x1b\xc3\xa9", false, KeyKind::Useless, 3},
        // Mouse reports: swallowed whole, without a bell.
        {"\x1b[M", false, KeyKind::Useless, 0},
        {"\x1b[M !", false, KeyKind::Useless, 0},
        {"\x1b[M !!!", false, KeyKind::Ignored, 6},
        {"\x1b[M !", true, KeyKind::Ignored, 5},
        {"\x1b[<0;5;7M", false, KeyKind::Ignored, 9},
        {"\x1b[32;5;7M", false, KeyKind::Ignored, 9},
        {"\x1b[[A", false, KeyKind::Useless, 4},
        {"\x1b[1\x03", false, KeyKind::Useless, 3},
        {"\xc3", false, KeyKind::Useless, 0},
        {"\xc3", true, KeyKind::Useless, 1},
        {"\xe2\x94", false, KeyKind::Useless, 0},
        {"\xe2\x94\x82", false, KeyKind::Character, 3},
        {"\x7f", false, KeyKind::Backspace, 1},
    };
    for (const DecodeCase& c : cases) {
        const DecodedKey decoded = DecodeKey(c.bytes, true, c.final);
        // PrintToString writes unprintable bytes as escapes, so a failure message shows the
        // sequence instead of sending it to the terminal.
        EXPECT_EQ(decoded.length, c.length) << ::testing::PrintToString(std::string(c.bytes));
        // With length 0 there is no key yet, and the kind in such a row is only a filler.
        if (decoded.length > 0) {
            EXPECT_EQ(decoded.key.kind, c.kind) << ::testing::PrintToString(std::string(c.bytes));
        }
    }
}

TEST(DecodeKey, AnEscapeSequenceThatNeverEndsIsDropped) {
    // 42 bytes of parameters without a closing letter. Although more input may follow, the decoder
    // must give up at some point, or the reader would wait forever.
    const std::string endless = "\x1b[" + std::string(40, '1');
    const DecodedKey decoded = DecodeKey(endless, true, false);
    EXPECT_EQ(decoded.key.kind, KeyKind::Useless);
    // More than the two opening bytes must go, but the exact limit is left open.
    EXPECT_GT(decoded.length, 2u);
}

TEST(DecodeKey, WithoutUtf8HighBytesHaveNoUse) {
    // Without UTF-8 the first byte is not held back for its partner: it is refused alone with
    // length 1, and the second byte becomes a key of its own.
    const DecodedKey decoded = DecodeKey("\xc3\xa9", false, false);
    EXPECT_EQ(decoded.key.kind, KeyKind::Useless);
    EXPECT_EQ(decoded.length, 1u);
    // Plain ASCII decodes as usual in this mode.
    EXPECT_EQ(KeysOf("a", false).at(0).character, 'a');
}

TEST(AnswerPlace, WrapsAtTheWidth) {
    // The prompt fills 28 columns of 80; the answer's 53rd character takes the next row.
    EXPECT_EQ(PlaceOfCharacter(28, 80, 0).row, 0);
    // Rows and character indexes count from 0 but columns from 1, so index 0 behind a 28-column
    // prompt stands at 28 + 0 + 1 = 29, and index 51 at 80.
    EXPECT_EQ(PlaceOfCharacter(28, 80, 0).column, 29);
    EXPECT_EQ(PlaceOfCharacter(28, 80, 51).column, 80);
    EXPECT_EQ(PlaceOfCharacter(28, 80, 52).row, 1);
    EXPECT_EQ(PlaceOfCharacter(28, 80, 52).column, 1);
    // A prompt that fills the row: the first character stands on the next one.
    EXPECT_EQ(PlaceOfCharacter(80, 80, 0).row, 1);
    EXPECT_EQ(PlaceOfCharacter(80, 80, 0).column, 1);
    // Behind a character in the last column the cursor stays on its row.
    EXPECT_EQ(PlaceOfCursor(28, 80, 52, 52).row, 0);
    // 28 + 52 + 1 = 81, one past the width, marks a cursor waiting behind the last column. A
    // character at the same index would already be on row 1, column 1.
    EXPECT_EQ(PlaceOfCursor(28, 80, 52, 52).column, 81);
    // Inside the answer the cursor stands on an existing character, so it takes that character's
    // place: 28 + 3 + 1 = 32.
    EXPECT_EQ(PlaceOfCursor(28, 80, 3, 52).column, 32);
    // The same holds for a prompt that fills the row with nothing typed yet: the cursor waits at
    // column 81 and no empty row is opened.
    EXPECT_EQ(PlaceOfCursor(80, 80, 0, 0).row, 0);
    EXPECT_EQ(PlaceOfCursor(80, 80, 0, 0).column, 81);
    EXPECT_EQ(PlaceOfCursor(2, 40, 0, 0).column, 3);
}

}  // namespace
}  // namespace karvex
