// --drive values and the merge of the drive options with a configuration's mounts.
#include "setup/drive_options.h"

#include <gtest/gtest.h>

namespace karvex {
namespace {

// One --drive value and what must come of it. The last field is read in two ways, depending on
// whether a letter is expected.
struct DriveValueCase {
    std::string value;
    char letter;  // 0: refused
    std::string folderOrError;
};

// The value is split at the first "=" and each half is then judged, so every refusal can say which
// part is wrong and quote the value as typed. Blanks are not trimmed: "F= /with blank" keeps the
// blank in front of the folder.
TEST(ParseDriveValue, TakesLetterAndFolderOrSaysWhy) {
    // "[" comes right after "Z" in ASCII, which tests the upper end of the letter range. The
    // "\xc3\xa9" row is one character of two bytes, and the message must quote both.
    const DriveValueCase cases[] = {
        {"E=/srv/cd1", 'E', "/srv/cd1"},
        {"e=/srv/cd1", 'E', "/srv/cd1"},
        {"E:=/srv/cd1", 'E', "/srv/cd1"},
        {"z:=relative/cd", 'Z', "relative/cd"},
        {"A=/a=b", 'A', "/a=b"},  // only the first '=' separates
        {"C=/", 'C', "/"},
        {"F= /with blank", 'F', " /with blank"},
        {"E/srv/cd1", 0,
         "option '--drive': 'E/srv/cd1': no '=' between the drive letter and the folder "
         "(LETTER=FOLDER)"},
        {"", 0,
         "option '--drive': '': no '=' between the drive letter and the folder "
         "(LETTER=FOLDER)"},
        {"=/srv/cd1", 0, "option '--drive': '=/srv/cd1': no drive letter before '='"},
        {"1=/srv/cd1", 0, "option '--drive': '1=/srv/cd1': '1' is not a drive letter A to Z"},
        {"EE=/srv", 0, "option '--drive': 'EE=/srv': 'EE' is not a drive letter A to Z"},
        {"E::=/srv", 0, "option '--drive': 'E::=/srv': 'E::' is not a drive letter A to Z"},
        {"\xc3\xa9=/srv", 0,
         "option '--drive': '\xc3\xa9=/srv': '\xc3\xa9' is not a drive letter A to Z"},
        {"[=/srv", 0, "option '--drive': '[=/srv': '[' is not a drive letter A to Z"},
        {"E=", 0, "option '--drive': 'E=': no folder behind '='"},
    };
    for (const DriveValueCase& c : cases) {
        const DriveValue parsed = ParseDriveValue(c.value);
        // Checked for refused values too: their letter must stay 0, which no real drive has.
        EXPECT_EQ(parsed.mapping.letter, c.letter) << c.value;
        if (c.letter != 0) {
            EXPECT_EQ(parsed.mapping.path, c.folderOrError) << c.value;
            EXPECT_EQ(parsed.mapping.kind, DriveRootKind::Folder) << c.value;
            EXPECT_FALSE(parsed.mapping.homeTilde) << c.value;
            EXPECT_EQ(parsed.mapping.baseFolder, "") << c.value;
            // The origin repeats the option as typed, so "e=/srv/cd1" keeps its small e although
            // the letter is E.
            EXPECT_EQ(parsed.mapping.origin, "option '--drive': '" + c.value + "'") << c.value;
            EXPECT_EQ(parsed.error, "") << c.value;
        } else {
            EXPECT_EQ(parsed.error, c.folderOrError) << c.value;
        }
    }
}

// "@" comes right before "A" in ASCII and tests the lower end of the range. A path such as "c:\\"
// is refused: nothing may follow the colon.
TEST(DriveLetterOf, OneLetterWithOrWithoutColon) {
    EXPECT_EQ(DriveLetterOf("c"), 'C');
    EXPECT_EQ(DriveLetterOf("C:"), 'C');
    EXPECT_EQ(DriveLetterOf("a"), 'A');
    EXPECT_EQ(DriveLetterOf("Z:"), 'Z');
    EXPECT_EQ(DriveLetterOf(""), std::nullopt);
    EXPECT_EQ(DriveLetterOf(":"), std::nullopt);
    EXPECT_EQ(DriveLetterOf("@"), std::nullopt);
    EXPECT_EQ(DriveLetterOf("c:\\"), std::nullopt);
    EXPECT_EQ(DriveLetterOf("cd"), std::nullopt);
}

// Sets only what the merge tests compare; the other fields keep their defaults. The letter is
// stored as given, so callers pass capitals.
DriveMapping Mapping(char letter, std::string path, std::string origin) {
    DriveMapping mapping;
    mapping.letter = letter;
    mapping.path = std::move(path);
    mapping.origin = std::move(origin);
    return mapping;
}

// Both inputs are out of letter order on purpose: F, C and F, E must come out as C, E, F. The F of
// the options replaces the whole entry, path and origin together.
TEST(MergeDriveMappings, OptionsTakePrecedenceAndComeByLetter) {
    const std::vector<DriveMapping> config = {Mapping('F', "/cfg/f", "dosbox.conf:3"),
                                              Mapping('C', "/cfg/c", "dosbox.conf:2")};
    const std::vector<DriveMapping> options = {Mapping('F', "/opt/f", "--drive"),
                                               Mapping('E', "/opt/e", "--drive")};
    // Both parameters take the same type, so swapping them would compile and turn the precedence
    // round.
    const MergedDrives merged = MergeDriveMappings(config, options);
    EXPECT_EQ(merged.error, "");
    ASSERT_EQ(merged.mappings.size(), 3u);
    EXPECT_EQ(merged.mappings[0].letter, 'C');
    EXPECT_EQ(merged.mappings[0].path, "/cfg/c");
    EXPECT_EQ(merged.mappings[1].letter, 'E');
    EXPECT_EQ(merged.mappings[1].path, "/opt/e");
    EXPECT_EQ(merged.mappings[2].letter, 'F');
    EXPECT_EQ(merged.mappings[2].path, "/opt/f");
    EXPECT_EQ(merged.mappings[2].origin, "--drive");
}

// Only a repeat within the options is refused; a letter in both sources, like F above, is an
// override. The mappings that come with an error are left unchecked.
TEST(MergeDriveMappings, TheSameLetterTwiceOnTheCommandLineIsAnError) {
    const std::vector<DriveMapping> options = {Mapping('E', "/a", "--drive"),
                                               Mapping('E', "/b", "--drive")};
    const MergedDrives merged = MergeDriveMappings({}, options);
    EXPECT_EQ(merged.error, "option '--drive': drive E is given twice");
}

TEST(MergeDriveMappings, NothingAskedForGivesNoMapping) {
    const MergedDrives merged = MergeDriveMappings({}, {});
    EXPECT_EQ(merged.error, "");
    EXPECT_TRUE(merged.mappings.empty());
}

}  // namespace
}  // namespace karvex
