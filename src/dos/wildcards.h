// DOS wildcards: a name or pattern compared as DOS compares them, over an 8-character name
// field and a 3-character extension field, blank-filled. ? matches any character of its field
// (a blank of the filling too); * matches the rest of its field.
#pragma once

#include <array>
#include <string_view>

namespace karvex {

// A name or pattern as DOS compares it: the 8-character name field and the 3-character
// extension field, blank-filled.
using NameFields = std::array<char, 11>;

// The fields of a name or pattern that has passed the component rule (a * becomes ? to the
// end of its field).
NameFields WildcardFields(std::string_view ruled);

// Whether a DOS name matches the fields of a pattern.
bool MatchesWildcard(const NameFields& pattern, std::string_view dosName);

}  // namespace karvex
