// Reading a typed answer line as one value: a text, or a signed 16-bit integer.
//
// Pure functions on the line; the console dialogue decides what a rejection shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvex {

// The text value of an answer line, or nothing when the line is not one text value.
std::optional<std::string> ReadTextAnswer(std::string_view line);

enum class IntegerVerdict {
    Accepted,      // value holds the number
    Rejected,      // the line is not one number: "Redo from start"
    Overflow,      // outside -32768 to 32767 after rounding
    TypeMismatch,  // a type mark that does not suit the number
};

struct IntegerAnswer {
    IntegerVerdict verdict;
    std::int16_t value;
};

IntegerAnswer ReadIntegerAnswer(std::string_view line);

}  // namespace karvex
