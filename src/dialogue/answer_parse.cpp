#include "dialogue/answer_parse.h"

#include <charconv>
#include <cmath>

#include "dos/dos_text.h"

namespace karvex {
namespace {

bool IsSkippable(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n';
}

std::size_t SkipSkippable(std::string_view line, std::size_t pos) {
    while (pos < line.size() && IsSkippable(line[pos]))
        ++pos;
    return pos;
}

bool AtEndAfterValue(std::string_view line, std::size_t pos) {
    return SkipSkippable(line, pos) == line.size();
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Blanks, tabs, line feeds and carriage returns inside a decimal number are ignored.
bool IsIgnoredInNumber(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

struct ScannedNumber {
    double value;      // the number read (0 when none stands there)
    bool integerForm;  // written without decimal point or exponent
    bool fits16;       // for &-forms: the value fits in 16 bits
    std::size_t end;   // first character behind the number
};

// Reads &H, &O and & forms: unsigned digits taken as the signed 16-bit value of their bits.
ScannedNumber ScanRadixNumber(std::string_view line, std::size_t pos) {
    ++pos;  // the &
    unsigned radix = 8;
    if (pos < line.size() && UpperLetter(line[pos]) == 'H') {
        radix = 16;
        ++pos;
    } else if (pos < line.size() && UpperLetter(line[pos]) == 'O') {
        ++pos;
    }
    std::uint32_t bits = 0;
    bool fits = true;
    for (; pos < line.size(); ++pos) {
        const char ch = UpperLetter(line[pos]);
        unsigned digit;
        if (IsDigit(ch)) {
            digit = static_cast<unsigned>(ch - '0');
        } else if (radix == 16 && ch >= 'A' && ch <= 'F') {
            digit = static_cast<unsigned>(ch - 'A' + 10);
        } else {
            break;
        }
        if (digit >= radix)
            break;
        bits = bits * radix + digit;
        if (bits > 0xFFFF) {
            fits = false;
            bits &= 0xFFFFF;  // keep scanning without overflowing the accumulator
        }
    }
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFF));
    return {static_cast<double>(value), true, fits, pos};
}

// For a number too large or too small for a double (digits, an optional point, an optional
// "e" exponent): whether it is huge rather than vanishing. Its leading digit's power of ten
// decides; the exponent is counted only as far as it can matter.
bool BeyondDoubleIsHuge(std::string_view text) {
    long power = 0;  // of ten, of the leading non-zero digit
    bool leadFound = false;
    bool afterPoint = false;
    std::size_t pos = 0;
    for (; pos < text.size() && text[pos] != 'e'; ++pos) {
        const char ch = text[pos];
        if (ch == '.') {
            afterPoint = true;
        } else if (IsDigit(ch)) {
            if (!leadFound && ch != '0') {
                leadFound = true;
                power = afterPoint ? power - 1 : 0;
            } else if (leadFound && !afterPoint) {
                ++power;
            } else if (!leadFound && afterPoint) {
                --power;
            }
        }
    }
    long exponent = 0;
    bool negative = false;
    if (pos < text.size()) {
        ++pos;  // the e
        if (pos < text.size() && text[pos] == '-') {
            negative = true;
            ++pos;
        }
        for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
            if (exponent < 1'000'000)
                exponent = exponent * 10 + (text[pos] - '0');
        }
    }
    return power + (negative ? -exponent : exponent) >= 0;
}

// Reads a decimal number with optional sign, point and E or D exponent.
ScannedNumber ScanDecimalNumber(std::string_view line, std::size_t pos) {
    std::string text;  // the number without its ignored characters, for from_chars
    bool integerForm = true;
    auto skipIgnored = [&] {
        while (pos < line.size() && IsIgnoredInNumber(line[pos]))
            ++pos;
    };
    // A sign: only a minus is kept.
    auto takeSign = [&](std::string& into) {
        if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
            if (line[pos] == '-')
                into.push_back('-');
            ++pos;
            skipIgnored();
        }
    };
    // Digits, with ignored characters between them; tells whether there was any digit.
    auto takeDigits = [&](std::string& into) {
        bool any = false;
        for (;;) {
            if (pos < line.size() && IsDigit(line[pos])) {
                into.push_back(line[pos++]);
                any = true;
                continue;
            }
            const std::size_t save = pos;
            skipIgnored();
            if (pos < line.size() && IsDigit(line[pos]))
                continue;
            pos = save;
            return any;
        }
    };
    // The next character behind ignored ones: taken when isMark accepts it, else left unread.
    auto takeMark = [&](auto isMark) {
        const std::size_t save = pos;
        skipIgnored();
        if (pos < line.size() && isMark(UpperLetter(line[pos]))) {
            ++pos;
            skipIgnored();
            return true;
        }
        pos = save;
        return false;
    };

    const std::size_t start = pos;
    takeSign(text);
    bool anyDigit = takeDigits(text);
    if (takeMark([](char ch) { return ch == '.'; })) {
        integerForm = false;
        text.push_back('.');
        anyDigit = takeDigits(text) || anyDigit;
    }
    if (takeMark([](char ch) { return ch == 'E' || ch == 'D'; })) {
        integerForm = false;
        std::string exponent;
        takeSign(exponent);
        if (takeDigits(exponent)) {
            text.push_back('e');
            text += exponent;
        }
    }
    double value = 0.0;
    if (anyDigit) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range)
            value = BeyondDoubleIsHuge(text) ? HUGE_VAL : 0.0;
    }
    if (pos == start)
        return {0.0, true, true, start};
    return {value, integerForm, true, pos};
}

}  // namespace

std::optional<std::string> ReadTextAnswer(std::string_view line) {
    std::size_t pos = SkipSkippable(line, 0);
    std::string value;
    if (pos < line.size() && line[pos] == '"') {
        const std::size_t close = line.find('"', pos + 1);
        const std::size_t stop = close == std::string_view::npos ? line.size() : close;
        value.assign(line.substr(pos + 1, stop - pos - 1));
        pos = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        const std::size_t comma = line.find(',', pos);
        const std::size_t stop = comma == std::string_view::npos ? line.size() : comma;
        value.assign(WithoutTrailingBlanks(line.substr(pos, stop - pos)));
        pos = stop;
    }
    if (!AtEndAfterValue(line, pos))
        return std::nullopt;
    return value;
}

IntegerAnswer ReadIntegerAnswer(std::string_view line) {
    std::size_t pos = SkipSkippable(line, 0);
    const bool radixForm = pos < line.size() && line[pos] == '&';
    const ScannedNumber number =
        radixForm ? ScanRadixNumber(line, pos) : ScanDecimalNumber(line, pos);
    pos = number.end;

    bool typeMismatch = false;
    bool needsIntegerRange = false;
    if (pos < line.size()) {
        const char mark = line[pos];
        if (mark == '%' || mark == '&') {
            ++pos;
            if (!number.integerForm)
                typeMismatch = true;
            needsIntegerRange = mark == '%';
        } else if (mark == '!' || mark == '#') {
            ++pos;
        }
    }
    if (!AtEndAfterValue(line, pos))
        return {IntegerVerdict::Rejected, 0};
    if (typeMismatch)
        return {IntegerVerdict::TypeMismatch, 0};
    if (!number.fits16)
        return {IntegerVerdict::Overflow, 0};
    // nearbyint rounds to nearest with ties to even under the default rounding mode.
    const double rounded = std::nearbyint(number.value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return {needsIntegerRange ? IntegerVerdict::TypeMismatch : IntegerVerdict::Overflow, 0};
    }
    return {IntegerVerdict::Accepted, static_cast<std::int16_t>(rounded)};
}

}  // namespace karvex
