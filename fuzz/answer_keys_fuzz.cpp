// The key decoder with the answer editor: bytes decoded key by key as the console reads them,
// each key applied to the answer, against a simple editor holding the text before and behind
// the cursor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminal_keys.h"
#include "dialogue/answer_edit.h"
#include "dialogue/print_zones.h"

namespace {

// Plays one stream of decoded keys on both the real AnswerEdit and a two-string Model, aborting at
// the first disagreement. The first input byte only picks the terminal mode; the rest is taken
// from the front, one key at a time, until none is left. While an answer goes on, text, cursor and
// insert mode are compared after each key. A key that ends the answer never reaches the model:
// only the text is compared, then both sides start afresh.
struct Model {
    std::string before;  // the characters before the cursor
    std::string after;   // the character under the cursor and those behind it
    bool insert = false;
};

// Aborts rather than asserts, so the checks also hold in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

void ApplyToModel(Model& model, const karvex::Key& key) {
    using karvex::KeyKind;
    // Measured before the key changes anything, so an answer already at MaxAnswerLength takes no
    // further character.
    const std::size_t length = model.before.size() + model.after.size();
    switch (key.kind) {
        case KeyKind::Character:
            // Only this branch lengthens the text, so only it needs the limit; overwriting still
            // works in a full answer. With AB before and CD behind the cursor, X gives ABX and CD
            // when inserting, ABX and D when overwriting.
            if (model.insert || model.after.empty()) {
                if (length < karvex::MaxAnswerLength)
                    model.before.push_back(static_cast<char>(key.character));
            } else {
                model.after.erase(0, 1);
                model.before.push_back(static_cast<char>(key.character));
            }
            break;
        case KeyKind::Backspace:
            if (!model.before.empty())
                model.before.pop_back();
            break;
        case KeyKind::Delete:
            if (!model.after.empty())
                model.after.erase(0, 1);
            break;
        case KeyKind::DeleteOrEnd:
            if (length > 0 && !model.after.empty())
                model.after.erase(0, 1);
            break;
        case KeyKind::Insert:
            model.insert = !model.insert;
            break;
        case KeyKind::Left:
            if (!model.before.empty()) {
                model.after.insert(0, 1, model.before.back());
                model.before.pop_back();
            }
            break;
        case KeyKind::Right:
            if (!model.after.empty()) {
                model.before.push_back(model.after.front());
                model.after.erase(0, 1);
            }
            break;
        case KeyKind::Home:
            model.after = model.before + model.after;
            model.before.clear();
            break;
        case KeyKind::End:
            model.before += model.after;
            model.after.clear();
            break;
        // Empties the text but leaves the insert mode as it was.
        case KeyKind::Escape:
            model.before.clear();
            model.after.clear();
            break;
        case KeyKind::DeleteToEnd:
            model.after.clear();
            break;
        case KeyKind::DeleteWord: {
            // Back over the separators right before the cursor, then over the word.
            const auto separates = [](char ch) {
                return ch == '\\' || ch == '/' || ch == ':' || ch == ' ';
            };
            while (!model.before.empty() && separates(model.before.back()))
                model.before.pop_back();
            while (!model.before.empty() && !separates(model.before.back()))
                model.before.pop_back();
            break;
        }
        // Other keys that do not end the answer must leave text, cursor and insert mode alone.
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool utf8 = (data[0] & 1) != 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    karvex::AnswerEdit edit;
    Model model;
    while (!bytes.empty()) {
        karvex::DecodedKey decoded = karvex::DecodeKey(bytes, utf8, false);
        Check(decoded.length <= bytes.size());
        // Length zero is accepted only from the first call; the second must consume at least one
        // byte, or this loop would never end.
        if (decoded.length == 0) {
            // Nothing more comes: the bytes are decoded as they stand.
            decoded = karvex::DecodeKey(bytes, utf8, true);
            Check(decoded.length >= 1 && decoded.length <= bytes.size());
        }
        const auto first = static_cast<unsigned char>(bytes.front());
        // Printable ASCII is its own character key, whatever the terminal speaks.
        if (first >= 32 && first < 127) {
            Check(decoded.length == 1 && decoded.key.kind == karvex::KeyKind::Character &&
                  decoded.key.character == first);
        }
        if (first == 3)
            Check(decoded.key.kind == karvex::KeyKind::Break && decoded.length == 1);
        if (first == '\r')
            Check(decoded.key.kind == karvex::KeyKind::Enter);
        bytes.remove_prefix(decoded.length);

        const karvex::KeyEffect effect = karvex::ApplyKey(edit, decoded.key);
        if (effect == karvex::KeyEffect::Finished || effect == karvex::KeyEffect::Break ||
            effect == karvex::KeyEffect::InputEnded) {
            // The ending key itself must not have altered the text.
            Check(edit.text == model.before + model.after);
            edit = karvex::AnswerEdit{};  // the next answer starts afresh
            model = Model{};
            continue;
        }
        ApplyToModel(model, decoded.key);
        Check(edit.text.size() <= karvex::MaxAnswerLength);
        Check(edit.cursor <= edit.text.size());
        Check(edit.text == model.before + model.after);
        // The cursor counts the characters before it, so this also catches a cursor that drifts
        // while the joined text still agrees.
        Check(edit.cursor == model.before.size());
        Check(edit.insertMode == model.insert);
    }
    return 0;
}
