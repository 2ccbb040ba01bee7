// The expected bytes of the list files and of a failure report, as tests write them out.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace karvex::testing {

// A text padded with blanks to a field's width (the text must fit).
inline std::string Field(const std::string& text, std::size_t width) {
    EXPECT_LE(text.size(), width) << text;
    return text + std::string(width - std::min(width, text.size()), ' ');
}

// One record of "DIR.LST" as the board reads it.
inline std::string Record(const std::string& dirFile, const std::string& downloadPath,
                          const std::string& description) {
    return Field(dirFile, 30) + Field(downloadPath, 30) + Field(description, 35) +
           std::string(1, '\0');
}

// The message line of a failure, with its line ends.
inline std::string Report(const std::string& message, const std::string& location) {
    return "\r\n" + message + " in module KARVEX   at address " + location + "\r\n";
}

inline bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace karvex::testing
