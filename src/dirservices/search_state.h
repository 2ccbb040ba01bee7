// The search's own areas looked at from outside, for the tests of the search: the path buffer
// as the last call left it, and the search area set at once (for the getters). No code of the
// program calls these; check-includes keeps this header to src/dirservices and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dirservices/search_area.h"

namespace karvex {

// The text in the path buffer, up to its zero byte.
std::string PathBufferText();

// The search area's bytes set at once, as a search call would leave them.
void SetSearchArea(std::span<const std::uint8_t, SearchAreaSize> bytes);

}  // namespace karvex
