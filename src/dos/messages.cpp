/*
 * Joins fixed words with the caller's text, either into whole lines for standard error or into
 * option reasons that are only part of one.
 */
#include "dos/messages.h"

#include "dos/dos_text.h"

namespace karvex {

std::string MessageLine(std::string_view text) {
    return Joined({ProgramPrefix, text, "\n"});
}

std::string WarningLine(std::string_view text) {
    return Joined({ProgramPrefix, "warning: ", text, "\n"});
}

std::string NoteLine(std::string_view text) {
    return Joined({ProgramPrefix, "note: ", text, "\n"});
}

std::string OptionError(std::string_view name, std::string_view reason) {
    // Has no prefix or line end of its own; MessageLine adds both.
    return Joined({"option '--", name, "': ", reason});
}

std::string OptionFault(std::string_view name, std::string_view fault) {
    return Joined({"option '--", name, "' ", fault});
}

}  // namespace karvex
