// The answer being typed: its characters, the cursor and the insert mode, and the editing
// verbs on them. Nothing here touches the screen or the keyboard; the answer editor reads the
// keys and shows the result (answer_editor.h).
#pragma once

#include <cstddef>
#include <string>

#include "host/keys.h"

namespace karvex {

// The longest answer: 255 characters.
inline constexpr std::size_t MaxAnswerLength = 255;

struct AnswerEdit {
    std::string text;         // the answer's characters (code page 437 bytes), at most 255
    std::size_t cursor = 0;   // index of the character under the cursor; text.size() behind it
    bool insertMode = false;  // Ins switches it; off at the start of every answer
};

// A character at the cursor, the cursor behind it: in overwrite mode it replaces the
// character under the cursor or is appended at the end, in insert mode it is inserted. False
// (nothing changed) when the answer would grow beyond MaxAnswerLength.
bool TypeCharacter(AnswerEdit& edit, unsigned char ch);
void ToggleInsertMode(AnswerEdit& edit);
// Backspace: the character before the cursor deleted. False at the start of the answer.
bool DeleteBefore(AnswerEdit& edit);
// Del: the character under the cursor deleted. False behind the last character.
bool DeleteUnder(AnswerEdit& edit);
// The answer's characters from the cursor on deleted.
void DeleteToEnd(AnswerEdit& edit);
// Ctrl-W, Alt-Backspace: the word before the cursor deleted, back to the previous backslash,
// slash, blank or colon (those right before the cursor going with it), so that a path's last
// component goes. False at the start of the answer.
bool DeleteWordBefore(AnswerEdit& edit);
void MoveLeft(AnswerEdit& edit);
void MoveRight(AnswerEdit& edit);
void MoveHome(AnswerEdit& edit);
void MoveEnd(AnswerEdit& edit);
// Esc: the whole answer deleted.
void ClearAnswer(AnswerEdit& edit);

// What a key means for the answer.
enum class KeyEffect {
    Edited,      // the answer or its cursor may have changed
    Beep,        // the key has no use here or was refused: the beep sounds, nothing changed
    Finished,    // Enter: the answer is complete
    Break,       // Ctrl-C: the run ends
    InputEnded,  // the terminal is gone
};

// Applies one key to the answer.
KeyEffect ApplyKey(AnswerEdit& edit, const Key& key);

// Applies one key to an answer whose cursor stays behind its last character (on a terminal
// whose cursor only goes forward): characters, Backspace, Esc and the keys that end the answer
// are applied as ApplyKey applies them; every key that would move the cursor or change the
// answer elsewhere than at its end is refused (Beep), and so is Ctrl-D on an answer that is
// not empty; the word before the cursor (Ctrl-W) is deleted as ApplyKey deletes it.
KeyEffect ApplyLineKey(AnswerEdit& edit, const Key& key);

}  // namespace karvex
