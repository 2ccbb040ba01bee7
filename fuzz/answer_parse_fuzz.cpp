// The answer readers against simple models: a plain decimal or &H number read as the number
// it spells, a text without quotes or commas read as itself less its blanks around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/answer_parse.h"

namespace {

bool IsSkippable(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n';
}

// blanks, an optional sign, digits, blanks: the model's own reading, with the value kept
// exact up to far beyond 16 bits.
bool PlainDecimal(std::string_view line, long long& value) {
    std::size_t pos = 0;
    while (pos < line.size() && IsSkippable(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-'))
        negative = line[pos++] == '-';
    const std::size_t digitsStart = pos;
    value = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        if (value < 1'000'000'000)
            value = value * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == digitsStart)
        return false;
    while (pos < line.size() && IsSkippable(line[pos]))
        ++pos;
    if (negative)
        value = -value;
    return pos == line.size();
}

// &H and one to four hexadecimal digits: the 16 bits taken as a signed number.
bool PlainHex(std::string_view line, long long& value) {
    if (line.size() < 3 || line.size() > 6 || line[0] != '&' || (line[1] != 'H' && line[1] != 'h'))
        return false;
    unsigned bits = 0;
    for (std::size_t i = 2; i < line.size(); ++i) {
        const char ch = line[i];
        unsigned digit;
        if (ch >= '0' && ch <= '9')
            digit = static_cast<unsigned>(ch - '0');
        else if (ch >= 'A' && ch <= 'F')
            digit = static_cast<unsigned>(ch - 'A' + 10);
        else if (ch >= 'a' && ch <= 'f')
            digit = static_cast<unsigned>(ch - 'a' + 10);
        else
            return false;
        bits = bits * 16 + digit;
    }
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return true;
}

void CheckInteger(std::string_view line) {
    const karvex::IntegerAnswer answer = karvex::ReadIntegerAnswer(line);
    if (answer.verdict != karvex::IntegerVerdict::Accepted && answer.value != 0)
        std::abort();  // a refused answer carries no value
    long long value = 0;
    if (PlainDecimal(line, value)) {
        const bool fits = value >= -32768 && value <= 32767;
        if (fits && (answer.verdict != karvex::IntegerVerdict::Accepted || answer.value != value))
            std::abort();
        if (!fits && answer.verdict != karvex::IntegerVerdict::Overflow)
            std::abort();
    } else if (PlainHex(line, value)) {
        if (answer.verdict != karvex::IntegerVerdict::Accepted || answer.value != value)
            std::abort();
    }
}

void CheckText(std::string_view line) {
    const std::optional<std::string> text = karvex::ReadTextAnswer(line);
    if (line.find('"') != std::string_view::npos || line.find(',') != std::string_view::npos)
        return;
    // No quotes, no commas: the line itself from its first character that is not skipped,
    // without the blanks at its end.
    std::size_t start = 0;
    while (start < line.size() && IsSkippable(line[start]))
        ++start;
    std::string_view expected = line.substr(start);
    while (!expected.empty() && expected.back() == ' ')
        expected.remove_suffix(1);
    if (!text || *text != expected)
        std::abort();
    // A quoted form of a text without quotes reads as that text.
    const std::string quoted = "\"" + std::string(line) + "\"";
    const std::optional<std::string> inQuotes = karvex::ReadTextAnswer(quoted);
    if (!inQuotes || *inQuotes != line)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CheckInteger(line);
    CheckText(line);
    return 0;
}
