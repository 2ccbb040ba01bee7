// The DOS-name and wildcard rules: a name put through the component rule twice is what it
// was after once, and the search's matching agrees with a plain field-by-field model.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "dirservices/entry_search.h"
#include "dos/dos_names.h"
#include "dosview/dos_fs.h"

namespace {

using Fields = std::array<char, 11>;

// The 8-character name field and 3-character extension field of a ruled name or pattern; an
// asterisk stands for question marks to the end of its field.
Fields FieldsOf(std::string_view ruled) {
    Fields fields;
    fields.fill(' ');
    const std::size_t dot = ruled.find('.');
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (std::size_t j = i; j < width; ++j)
                    fields[at + j] = '?';
                return;
            }
            fields[at + i] = part[i];
        }
    };
    fill(ruled.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos)
        fill(ruled.substr(dot + 1), 8, 3);
    return fields;
}

bool ModelMatches(std::string_view ruledPattern, std::string_view dosName) {
    const Fields pattern = FieldsOf(ruledPattern);
    const Fields name = FieldsOf(dosName);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    }
    return true;
}

void CheckRule(std::string_view name) {
    for (const bool wildcards : {false, true}) {
        const std::optional<std::string> once = karvex::ApplyComponentRule(name, wildcards);
        if (!once)
            continue;
        const std::optional<std::string> twice = karvex::ApplyComponentRule(*once, wildcards);
        if (!twice || *twice != *once)
            std::abort();
        const std::size_t dot = once->find('.');
        const std::size_t namePart = dot == std::string::npos ? once->size() : dot;
        if (namePart == 0 || namePart > 8 ||
            (dot != std::string::npos && once->size() - dot - 1 > 3))
            std::abort();
        for (const char ch : *once) {
            if (ch >= 'a' && ch <= 'z')
                std::abort();
        }
    }
    const std::optional<std::string> dosName = karvex::DosNameOf(name);
    if (dosName) {
        if (karvex::DosNameOf(*dosName) != dosName)
            std::abort();
        // A DOS name matches itself and *.*, and * when it has no extension.
        if (!karvex::MatchesDosPattern(*dosName, *dosName) ||
            !karvex::MatchesDosPattern("*.*", *dosName))
            std::abort();
        const bool noExtension = dosName->find('.') == std::string::npos;
        if (karvex::MatchesDosPattern("*", *dosName) != noExtension)
            std::abort();
    }
}

void CheckMatch(std::string_view pattern, std::string_view name) {
    const bool matched = karvex::MatchesDosPattern(pattern, name);
    const std::optional<std::string> ruled = karvex::ApplyComponentRule(pattern, true);
    const std::optional<std::string> dosName = karvex::DosNameOf(name);
    const bool expected = ruled && dosName && ModelMatches(*ruled, *dosName);
    if (matched != expected)
        std::abort();
}

}  // namespace

// The input is a name, or a pattern and a name split at the first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos) {
        CheckRule(input);
        return 0;
    }
    const std::string_view pattern = input.substr(0, split);
    const std::string_view name = input.substr(split + 1);
    CheckRule(pattern);
    CheckRule(name);
    CheckMatch(pattern, name);
    return 0;
}
