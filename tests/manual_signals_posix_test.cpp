// The signals that end a run, as the manual page and README list them with their exit codes,
// are the program's stop signals, each with 128 plus its number.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "host/signals.h"

namespace karvex {
namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream file(std::string(KARVEX_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(file) << relative << " cannot be read";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The "SIGNAME CODE" pairs of text, by name.
std::map<std::string, int> ListedSignals(const std::string& text) {
    std::map<std::string, int> listed;
    const std::regex pair(R"(\b(SIG[A-Z0-9]+) ([0-9]+)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair);
         it != std::sregex_iterator(); ++it) {
        const bool added = listed.emplace((*it)[1], std::stoi((*it)[2])).second;
        EXPECT_TRUE(added) << (*it)[1] << " is listed twice";
    }
    return listed;
}

TEST(ManualSignals, TheDocumentsListEveryStopSignalWithItsExitCode) {
    std::map<std::string, int> program;
    for (const int number : StopSignalNumbers()) {
        const char* abbreviation = sigabbrev_np(number);
        ASSERT_NE(abbreviation, nullptr) << number;
        program.emplace(std::string("SIG") + abbreviation, 128 + number);
    }
    ASSERT_FALSE(program.empty());

    // Each document's list: the text from its start marker to its end marker.
    const struct {
        const char* file;
        const char* start;
        const char* end;
    } documents[] = {
        {"docs/karvex.1", "\n.BI 128+ n\n", "\n.S"},
        {"README.md", "\n| 128 + n |", "\n"},
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.file);
        const std::string text = ReadSource(document.file);
        const std::size_t start = text.find(document.start);
        ASSERT_NE(start, std::string::npos) << "no list of signals";
        const std::size_t end = text.find(document.end, start + std::strlen(document.start));
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(ListedSignals(text.substr(start, end - start)), program);
    }
}

}  // namespace
}  // namespace karvex
