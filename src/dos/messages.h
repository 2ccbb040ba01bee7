// The lines the program writes to standard error, each beginning with its name, and the
// reasons given for an option that cannot be taken.
#pragma once

#include <string>
#include <string_view>

namespace karvex {

// What every line of the program's own on standard error begins with.
inline constexpr std::string_view ProgramPrefix = "karvex: ";

// "karvex: TEXT" and a line end: a line of its own on standard error.
std::string MessageLine(std::string_view text);
// "karvex: warning: TEXT" and a line end: something the run did that the user should know of.
std::string WarningLine(std::string_view text);
// "karvex: note: TEXT" and a line end: a word on how an option was taken.
std::string NoteLine(std::string_view text);

// The reason an option's value cannot be taken: "option '--NAME': REASON".
std::string OptionError(std::string_view name, std::string_view reason);
// What is wrong with an option as given: "option '--NAME' FAULT" ("is given twice").
std::string OptionFault(std::string_view name, std::string_view fault);

}  // namespace karvex
