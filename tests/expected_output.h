// The expected bytes of the list files and of a failure report, as tests write them out, and
// the answers that tests feed in.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace karvex::testing {

// A text padded with blanks to a field's width (the text must fit).
inline std::string Field(const std::string& text, std::size_t width) {
    EXPECT_LE(text.size(), width) << text;
    return text + std::string(width - std::min(width, text.size()), ' ');
}

// A text as a record field shows it: cut at the width, blank-filled to it.
inline std::string CutField(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, std::min(width, text.size()));
    field.resize(width, ' ');
    return field;
}

// A DIR file as a CD carries it: a header line, the description, the path line, listings.
inline std::string DirText(const std::string& description, const std::string& pathLine) {
    return "\xc9\xcd Shareware CD \xcd\xbb\r\n" + description + "\r\n" + pathLine +
           "\r\nFILE1.ZIP     1024  01-02-95  A file\r\n";
}

// The answers for a set of CDs: the multi-CD question, the count, each path and drive.
inline std::string Answers(const std::vector<std::pair<std::string, std::string>>& cds) {
    std::string input = cds.size() == 1 ? "n\r\n" : "y\r\n" + std::to_string(cds.size()) + "\r\n";
    for (const auto& [path, drive] : cds)
        input += path + "\r\n" + drive + "\r\n";
    return input;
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
