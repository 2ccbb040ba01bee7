// DIR.LST's records and a text's lines as the emulator tests read them back.
#pragma once

#include <string>
#include <vector>

namespace karvex::testing {

// A field without its trailing blanks and zero bytes.
inline std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// One 96-byte record of DIR.LST, its fields trimmed.
struct ListedRecord {
    std::string dirFile, downloadPath, description;
};

inline std::vector<ListedRecord> RecordsOf(const std::string& dirList) {
    std::vector<ListedRecord> records;
    for (std::size_t at = 0; at + 96 <= dirList.size(); at += 96)
        records.push_back({Trimmed(dirList.substr(at, 30)), Trimmed(dirList.substr(at + 30, 30)),
                           Trimmed(dirList.substr(at + 60, 35))});
    return records;
}

// The lines of a text, ended by LF with a CR anywhere dropped; a last line without its end too.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (ch != '\r') {
            line.push_back(ch);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace karvex::testing
