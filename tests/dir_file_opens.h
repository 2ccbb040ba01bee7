// The DIR files of a CD opened one after another as the main flow opens them, for the tests
// of the fast path through the searched directory: a search, a change made between it and the
// opens, then every DIR file the search yielded read as the header reader reads it.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "boardfiles/board_lists.h"
#include "dirservices/entry_search.h"
#include "dos/run_error.h"
#include "dosview/dos_fs.h"
#include "dosview/held_directories.h"
#include "temp_tree.h"

namespace karvex::testing {

inline std::string DirText(const std::string& description, const std::string& path) {
    return "Header\r\n" + description + "\r\n" + path + "\r\n";
}

// What opening one yielded DIR file gave: its record's description and download path, or the
// failure that ended the run.
struct Opened {
    std::string name;
    std::string description;
    std::string downloadPath;
    int failure = 0;

    bool operator==(const Opened&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Opened& opened) {
    return out << opened.name << ": \"" << opened.description << "\" " << opened.downloadPath
               << " failure " << opened.failure;
}

// Searches dirFilesPath as the main flow does, runs change between the search and the opens,
// then opens every DIR file the search yielded.
inline std::vector<Opened> SearchAndOpen(const std::string& dirFilesPath,
                                         const std::function<void()>& change, bool asARun,
                                         const std::string& pattern = "DIR*        ") {
    if (asARun)
        HoldWorkingDirectory();
    ForgetDirectoryListings();
    std::vector<std::string> names;
    std::int16_t result = 0;
    FindFirstEntry(dirFilesPath + pattern, 30, result);
    while (result == 0) {
        std::string name(12, ' ');
        std::int16_t length = 0;
        GetEntryName(name, length);
        names.push_back(name);
        FindNextEntry(result);
    }
    change();
    std::vector<Opened> opened;
    RunFiles files;
    for (const std::string& name : names) {
        Opened one;
        one.name = name;
        DirListRecord record{};
        try {
            ReadDirFileHeader(files, dirFilesPath, name, "E:", record, one.downloadPath);
            one.description = std::string(FieldText(record.description));
            CloseDirFile(files);
        } catch (const RunFailure& failure) {
            one.failure = static_cast<int>(failure.code);
            one.downloadPath.clear();
            CloseAllFiles(files);
        }
        opened.push_back(one);
    }
    if (asARun)
        ReleaseWorkingDirectory();
    return opened;
}

struct OpenCase {
    std::string title;
    std::vector<std::string> files;                         // DIR files made, named as made
    std::function<void(const TempTree&)> change;            // between the search and the opens
    std::vector<std::string> expected;                      // "name=description" or "name!code"
    std::function<void(const TempTree&)> before = nullptr;  // before the search
};

inline std::vector<std::string> Summary(const std::vector<Opened>& opened) {
    std::vector<std::string> lines;
    for (const Opened& one : opened) {
        const std::string name = one.name.substr(0, one.name.find(' '));
        if (one.failure != 0) {
            lines.push_back(name + "!" + std::to_string(one.failure));
        } else {
            std::string description = one.description;
            description.erase(description.find_last_not_of(' ') + 1);
            lines.push_back(name + "=" + description);
        }
    }
    return lines;
}

inline const int FileNotFound = static_cast<int>(ErrorCode::FileNotFound);

}  // namespace karvex::testing
