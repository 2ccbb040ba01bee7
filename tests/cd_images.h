// ISO 9660 images made at test time from a folder, by genisoimage or else by xorriso in its
// mkisofs form. Tests that need one skip with a message when neither tool is installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "dosview/cd_image.h"
#include "iso_builder.h"
#include "temp_dir.h"

namespace karvex::testing {

inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// The command that makes an image, or "" when none is installed.
inline std::string IsoMakerCommand() {
    if (OnPath("genisoimage"))
        return "genisoimage";
    if (OnPath("xorriso"))
        return "xorriso -as mkisofs";
    return "";
}

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text) {
        if (ch == '\'')
            quoted += "'\\''";
        else
            quoted.push_back(ch);
    }
    return quoted + "'";
}

// Makes image (and the folders that hold it) from the folder tree; options are mkisofs options
// such as "-R -J" or "-iso-level 2". Times are recorded in UTC, so that a test knows the
// fields they get.
inline bool MakeIsoImage(const std::string& tree, const std::string& image,
                         const std::string& options = "") {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(image).parent_path(), ignored);
    const std::string command = "TZ=UTC " + IsoMakerCommand() + " -quiet " + options + " -o " +
                                Quoted(image) + " " + Quoted(tree) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An image of the tree with its long names kept (level 2): made by the image tool with the
// given options where one is installed, else laid out by the tests themselves (Windows), so
// that a test that needs no more than that runs on every host.
inline bool MakeLongNameImage(const std::string& tree, const std::string& image,
                              const std::string& options) {
    if (!IsoMakerCommand().empty())
        return MakeIsoImage(tree, image, options);
    WriteFile(image, IsoImageOfFolder(HostPath(tree)).Bytes());
    return true;
}

}  // namespace karvex::testing

// Skips the test when no image can be made here.
#define SKIP_WITHOUT_CD_IMAGES()                                            \
    do {                                                                    \
        if (::karvex::testing::IsoMakerCommand().empty())                   \
            GTEST_SKIP() << "neither genisoimage nor xorriso is installed"; \
    } while (false)
