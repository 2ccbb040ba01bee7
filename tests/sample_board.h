// The sample CD set of examples/cdset copied into a scratch folder and mapped as the board's
// drives E and F, run from a board folder beside it with the answers tools/try gives; and the
// names in a folder, to tell that a run left nothing behind.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"
#include "temp_dir.h"

namespace karvex::testing {

struct SampleBoard {
    TempDir dir;
    SampleBoard() {
        std::filesystem::copy(HostPath(KARVEX_SOURCE_DIR "/examples/cdset"),
                              HostPath(dir / "cdset"), std::filesystem::copy_options::recursive);
        dir.Dir("board");
    }
    std::string Board() const { return dir / "board"; }
    std::string File(const std::string& name) const { return dir / ("board/" + name); }
    // A run with the options more, the answers by default those of a set of two CDs.
    ProgramResult Run(const std::vector<std::string>& more = {},
                      const std::string& input = "y\r\n2\r\nE:\\\r\ne\r\nF:\\\r\nf\r\n") const {
        std::vector<std::string> args = {"--drive", "E=" + (dir / "cdset/cd1"), "--drive",
                                         "F=" + (dir / "cdset/cd2")};
        args.insert(args.end(), more.begin(), more.end());
        return RunKarvex(input, Board(), args);
    }
};

// The names in a folder, in order.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace karvex::testing
