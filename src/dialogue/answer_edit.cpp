#include "dialogue/answer_edit.h"

namespace karvex {

bool TypeCharacter(AnswerEdit& edit, unsigned char ch) {
    const bool grows = edit.insertMode || edit.cursor >= edit.text.size();
    if (grows && edit.text.size() >= MaxAnswerLength)
        return false;
    if (grows)
        edit.text.insert(edit.cursor, 1, static_cast<char>(ch));
    else
        edit.text[edit.cursor] = static_cast<char>(ch);
    ++edit.cursor;
    return true;
}

void ToggleInsertMode(AnswerEdit& edit) {
    edit.insertMode = !edit.insertMode;
}

bool DeleteBefore(AnswerEdit& edit) {
    if (edit.cursor == 0)
        return false;
    --edit.cursor;
    edit.text.erase(edit.cursor, 1);
    return true;
}

bool DeleteUnder(AnswerEdit& edit) {
    if (edit.cursor >= edit.text.size())
        return false;
    edit.text.erase(edit.cursor, 1);
    return true;
}

void DeleteToEnd(AnswerEdit& edit) {
    edit.text.erase(edit.cursor);
}

namespace {

// The characters that end a word of a path: its separators, the drive's colon, a blank.
bool EndsWord(char ch) {
    return ch == '\\' || ch == '/' || ch == ':' || ch == ' ';
}

}  // namespace

bool DeleteWordBefore(AnswerEdit& edit) {
    std::size_t start = edit.cursor;
    while (start > 0 && EndsWord(edit.text[start - 1]))
        --start;
    while (start > 0 && !EndsWord(edit.text[start - 1]))
        --start;
    if (start == edit.cursor)
        return false;
    edit.text.erase(start, edit.cursor - start);
    edit.cursor = start;
    return true;
}

void MoveLeft(AnswerEdit& edit) {
    if (edit.cursor > 0)
        --edit.cursor;
}

void MoveRight(AnswerEdit& edit) {
    if (edit.cursor < edit.text.size())
        ++edit.cursor;
}

void MoveHome(AnswerEdit& edit) {
    edit.cursor = 0;
}

void MoveEnd(AnswerEdit& edit) {
    edit.cursor = edit.text.size();
}

void ClearAnswer(AnswerEdit& edit) {
    edit.text.clear();
    edit.cursor = 0;
}

KeyEffect ApplyKey(AnswerEdit& edit, const Key& key) {
    switch (key.kind) {
        case KeyKind::Character:
            return TypeCharacter(edit, key.character) ? KeyEffect::Edited : KeyEffect::Beep;
        case KeyKind::Enter:
            return KeyEffect::Finished;
        case KeyKind::Backspace:
            DeleteBefore(edit);
            return KeyEffect::Edited;
        case KeyKind::Delete:
            DeleteUnder(edit);
            return KeyEffect::Edited;
        case KeyKind::DeleteOrEnd:
            if (edit.text.empty())
                return KeyEffect::InputEnded;
            DeleteUnder(edit);
            return KeyEffect::Edited;
        case KeyKind::Insert:
            ToggleInsertMode(edit);
            return KeyEffect::Edited;
        case KeyKind::Left:
            MoveLeft(edit);
            return KeyEffect::Edited;
        case KeyKind::Right:
            MoveRight(edit);
            return KeyEffect::Edited;
        case KeyKind::Home:
            MoveHome(edit);
            return KeyEffect::Edited;
        case KeyKind::End:
            MoveEnd(edit);
            return KeyEffect::Edited;
        case KeyKind::Escape:
            ClearAnswer(edit);
            return KeyEffect::Edited;
        case KeyKind::DeleteToEnd:
            DeleteToEnd(edit);
            return KeyEffect::Edited;
        case KeyKind::DeleteWord:
            DeleteWordBefore(edit);
            return KeyEffect::Edited;
        case KeyKind::Break:
            return KeyEffect::Break;
        case KeyKind::Ignored:
        case KeyKind::Redraw:
        case KeyKind::Refresh:  // the screen's, not the answer's
            return KeyEffect::Edited;
        case KeyKind::EndOfInput:
            return KeyEffect::InputEnded;
        case KeyKind::Up:
        case KeyKind::Down:
        case KeyKind::Useless:
        case KeyKind::Quit:  // acted on before the editor sees a key
        case KeyKind::Stop:
            break;
    }
    return KeyEffect::Beep;
}

KeyEffect ApplyLineKey(AnswerEdit& edit, const Key& key) {
    switch (key.kind) {
        case KeyKind::Character:
        case KeyKind::Enter:
        case KeyKind::Backspace:
        case KeyKind::DeleteWord:
        case KeyKind::Escape:
        case KeyKind::Break:
        case KeyKind::Ignored:
        case KeyKind::Redraw:
        case KeyKind::EndOfInput:
            return ApplyKey(edit, key);
        case KeyKind::DeleteOrEnd:
            return edit.text.empty() ? KeyEffect::InputEnded : KeyEffect::Beep;
        default:
            return KeyEffect::Beep;
    }
}

}  // namespace karvex
