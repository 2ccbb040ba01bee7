// The full-name rule, case by case, with a known current directory.
#include "boardfiles/full_name.h"

#include <gtest/gtest.h>

#include "dos/dos_names.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

// Both drive fields name C, so the known directory can complete only names on C:. With the
// default, "DLPATH.LST" becomes C:\PCB\BOARDS\DLPATH.LST, while "D:x" has no directory to start
// from and fails.
NameContext Context(std::vector<std::string> currentDirectory = {"PCB", "BOARDS"}) {
    NameContext context;
    context.currentDrive = 'C';
    context.currentDirectoryDrive = 'C';
    context.currentDirectoryKnown = true;
    context.currentDirectory = std::move(currentDirectory);
    return context;
}

struct NameCase {
    std::string name;
    // None marks a name that must pass; any other value is the exact failure expected.
    ErrorCode failure;
    std::string text;  // the full name as built, when it passes
};

TEST(QualifyFileName, BuildsTheFullName) {
    // Two rows show the 8.3 cut of a name without a dot: the first eight characters form the name,
    // the next three the extension, and the rest is dropped. PCBOARDFILES gives PCBOARDF.ILE,
    // losing the S, and DIR1 with eight spaces gives "DIR1    .   ". Each ".." takes one directory
    // away, so "..\..\x" uses up BOARDS and PCB, and a third ".." has nothing left to remove.
    const NameCase cases[] = {
        {"c:\\pcb\\cd1\\DIR1        ", ErrorCode::None, "C:\\PCB\\CD1\\DIR1    .   "},
        {"DLPATH.LST", ErrorCode::None, "C:\\PCB\\BOARDS\\DLPATH.LST"},
        {"/mnt/cd1/pcboard/dir2", ErrorCode::None, "C:\\MNT\\CD1\\PCBOARD\\DIR2"},
        {"C:\\PCBOARDFILES\\DIR1", ErrorCode::None, "C:\\PCBOARDF.ILE\\DIR1"},
        {"\\a.longext\\b", ErrorCode::None, "C:\\A.LON\\B"},
        {"..\\cd1\\DIR1", ErrorCode::None, "C:\\PCB\\CD1\\DIR1"},
        {"..\\..\\x", ErrorCode::None, "C:\\X"},
        {".\\.\\x\\.\\y", ErrorCode::None, "C:\\PCB\\BOARDS\\X\\Y"},
        {"\\a\\b\\..\\c", ErrorCode::None, "C:\\A\\C"},
        {"C:x", ErrorCode::None, "C:\\PCB\\BOARDS\\X"},
        {"\\my dir\\a b", ErrorCode::None, "C:\\MY DIR\\A B"},
        {"\\caf\xe9", ErrorCode::None, "C:\\CAF\xe9"},
        {"\\a\\\\b", ErrorCode::None, "C:\\A\\B"},
        // Going above the root, and device names.
        {"..\\..\\..\\x", ErrorCode::BadFileName, ""},
        {"\\..", ErrorCode::BadFileName, ""},
        {"LPT1:", ErrorCode::BadFileName, ""},
        {"com1:x", ErrorCode::BadFileName, ""},
        {"pipe:", ErrorCode::BadFileName, ""},
        {"COM3:", ErrorCode::None, ""},
        // A drive without a current directory that can be read.
        {"D:x", ErrorCode::DeviceUnavailable, ""},
        {"D:\\x", ErrorCode::None, "D:\\X"},
    };
    for (const NameCase& c : cases) {
        const QualifyResult result = QualifyFileName(c.name, Context());
        EXPECT_EQ(result.failure, c.failure) << c.name;
        // A passing row with empty text checks only that the name is let through: COM3: passes,
        // but its full name is not pinned here.
        if (c.failure == ErrorCode::None && !c.text.empty()) {
            EXPECT_EQ(result.fullName.text, c.text) << c.name;
        }
    }
}

TEST(QualifyFileName, CurrentDirectoryKeptAndRemoved) {
    QualifyResult result = QualifyFileName("DIR.LST", Context());
    EXPECT_TRUE(result.fullName.fromCurrentDirectory);
    // The name has neither root nor "..", so PCB and BOARDS both stay.
    EXPECT_EQ(result.fullName.currentDirectoryKept, 2u);

    result = QualifyFileName("..\\cd1\\DIR1", Context());
    // The ".." removes BOARDS and leaves PCB, so the count drops from 2 to 1.
    EXPECT_EQ(result.fullName.currentDirectoryKept, 1u);
    // Only cd1 and DIR1 are counted: the kept PCB is not among the components, nor is the "..".
    ASSERT_EQ(result.fullName.components.size(), 2u);
    // The component keeps the spelling it was given, although the full name's text is upper-cased
    // to CD1.
    EXPECT_EQ(result.fullName.components[0].given, "cd1");

    result = QualifyFileName("\\x", Context());
    EXPECT_FALSE(result.fullName.fromCurrentDirectory);
    // A leading backslash starts at the root, so nothing of the current directory is kept.
    EXPECT_EQ(result.fullName.currentDirectoryKept, 0u);
}

TEST(QualifyFileName, RefusedComponentsAreMarked) {
    // A refusal counts only where no host entry has the name: the rule marks it.
    const std::string refused[] = {"a.b.c",
                                   ".hidden",
                                   "...",
                                   "a+b",
                                   "a,b",
                                   "a;b",
                                   "a=b",
                                   "a<b",
                                   "a>b",
                                   "a[b",
                                   "a]b",
                                   "a|b",
                                   "a\"b",
                                   "a*",
                                   "a?",
                                   "a:b",
                                   std::string("a\tb"),
                                   std::string("a\x01"),
                                   "ABCDEFGHIJ.TXT"};
    // DosComponent gets each string as one component, with no splitting into drive and path first,
    // so the colon in "a:b" is judged as a character of the name.
    for (const std::string& name : refused) {
        EXPECT_TRUE(DosComponent(name).refused) << name;
    }
    const std::string accepted[] = {"a b",     "ABCDEFGH.TXT", "DIR1        ", "x.",
                                    "caf\xe9", "a~1",          "a-b_c!",       "@#$%&'()"};
    // These mark the near side of the rule: one dot passes even with nothing behind it, eight and
    // three characters just fit, and spaces and bytes above ASCII are allowed.
    for (const std::string& name : accepted) {
        EXPECT_FALSE(DosComponent(name).refused) << name;
    }
}

TEST(QualifyFileName, EightThreeCutAndFilling) {
    EXPECT_EQ(DosComponent("DIR1        ").dosForm, "DIR1    .   ");
    // The filling goes from both parts, and the dot goes too once the extension is empty.
    EXPECT_EQ(WithoutFilling("DIR1    .   "), "DIR1");
    EXPECT_EQ(DosComponent("pcboardfiles").dosForm, "PCBOARDF.ILE");
    // With a dot present the extension is cut on its own: "text" keeps three letters.
    EXPECT_EQ(DosComponent("readme.text").dosForm, "README.TEX");
    EXPECT_EQ(DosComponent("dir1").given, "dir1");
    // Only the spaces at the end of each part are filling; the one inside "A B" belongs to the
    // name.
    EXPECT_EQ(WithoutFilling("A B .C  "), "A B.C");
    EXPECT_EQ(WithoutFilling("FOO."), "FOO");
}

TEST(QualifyFileName, LengthLimit) {
    // Drive, root and name parts: 2 + 13 * 10 = 132 characters fail, 2 + 12 * 10 + 7 pass.
    std::string longName;
    for (int i = 0; i < 13; ++i)
        longName += "\\ABCDEFGH.X";
    // 2 + 13 * 11 = 145.
    EXPECT_EQ(QualifyFileName(longName, Context()).failure, ErrorCode::BadFileName);
    std::string fits;
    for (int i = 0; i < 11; ++i)
        fits += "\\ABCDEFGH.X";  // 2 + 121
    fits += "\\ABCDE";           // + 6 = 129
    // 129 characters with the drive pass and one more fails, so this check and the next pin the
    // limit from both sides.
    EXPECT_EQ(QualifyFileName(fits, Context()).failure, ErrorCode::None);
    EXPECT_EQ(QualifyFileName(fits + "F", Context()).failure, ErrorCode::BadFileName);
    // A working directory deeper than DOS could hold still takes the list files.
    std::vector<std::string> deep(40, "DIRECTOR.Y");
    // Forty directories of 11 characters each, backslash included, make a full name of 2 + 440 +
    // 11 = 453 characters. It still passes, so the limit must not be applied to what the current
    // directory contributes.
    EXPECT_EQ(QualifyFileName("DLPATH.LST", Context(deep)).failure, ErrorCode::None);
}

}  // namespace
}  // namespace karvex
