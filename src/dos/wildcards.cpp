/*
 * Expands names and patterns into the same 11-character form, so that matching is a comparison
 * position by position, with case significant.
 */
#include "dos/wildcards.h"

namespace karvex {
namespace {

void FillField(std::string_view part, char* field, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
        if (part[i] == '*') {
            // Whatever follows the * in its part is ignored: A*B becomes A and seven ?.
            for (std::size_t j = i; j < width; ++j)
                field[j] = '?';
            return;
        }
        field[i] = part[i];
    }
}

}  // namespace

NameFields WildcardFields(std::string_view ruled) {
    NameFields fields;
    fields.fill(' ');
    const std::size_t dot = ruled.find('.');
    FillField(ruled.substr(0, dot), fields.data(), 8);
    // Without a dot the extension stays blank, so * alone does not match README.TXT.
    if (dot != std::string_view::npos)
        FillField(ruled.substr(dot + 1), fields.data() + 8, 3);
    return fields;
}

bool MatchesWildcard(const NameFields& pattern, std::string_view dosName) {
    const NameFields name = WildcardFields(dosName);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    }
    return true;
}

}  // namespace karvex
