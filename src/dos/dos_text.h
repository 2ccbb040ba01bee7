// The text rules of the DOS side, shared by every layer: upper-casing changes the letters a
// to z only, trimming removes blanks (0x20) only, and / and \ both separate path components.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace karvex {

inline char UpperLetter(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Makes text the bytes given, which lie outside it: emptied and appended to, the plain copy
// that a string's assign, made for any source, does with more work.
inline void AssignBytes(std::string& text, std::string_view bytes) {
    text.clear();
    text.append(bytes);
}

inline std::string UpperCased(std::string_view text) {
    std::string upper(text);
    for (char& ch : upper)
        ch = UpperLetter(ch);
    return upper;
}

// Whether two texts are the same, the letters a to z compared without their case.
inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperLetter(a[i]) != UpperLetter(b[i]))
            return false;
    }
    return true;
}

inline std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

inline bool IsPathSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

// The text with the mark appended unless it already ends in it (only the last character
// counts).
inline std::string WithTrailing(std::string text, char mark) {
    if (text.empty() || text.back() != mark)
        text.push_back(mark);
    return text;
}

// The texts one after another. Messages are put together here rather than with operator+ on
// temporaries, which g++ 12 at -O3 warns about wrongly (-Wrestrict).
inline std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text += part;
    return text;
}

// The text between single quotes, as messages name a value. Built by appending: g++ 12 at -O3
// warns wrongly about operator+ on a literal and a temporary string (-Wrestrict).
inline std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

}  // namespace karvex
