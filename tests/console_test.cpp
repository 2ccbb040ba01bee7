#include "dialogue/print_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardfiles/dir_list_record.h"
#include "console/console_device.h"
#include "dialogue/answer_input.h"
#include "dialogue/dialogue.h"
#include "dialogue/run_stop.h"
#include "dos/run_error.h"

namespace karvex {
namespace {

// A console of the given width whose output stays in memory and whose input is the given bytes.
Console MemoryConsole(int width, std::string input = "") {
    Console console;
    console.device.inFd = -1;
    console.device.outFd = -1;
    console.device.width = width;
    console.device.inBuffer = std::move(input);
    return console;
}

TEST(PrintText, ZonesAndLineEnds) {
    Console console = MemoryConsole(80);
    PrintText(console, "ab", Separator::NextZone);
    PrintText(console, "cd", Separator::NextZone);
    PrintText(console, "ef", Separator::EndLine);
    EXPECT_EQ(console.device.pending,
              "ab" + std::string(12, ' ') + "cd" + std::string(12, ' ') + "ef\r\n");
}

TEST(PrintText, ZoneMoveAtAZoneStartMovesAWholeZone) {
    Console console = MemoryConsole(80);
    PrintText(console, std::string(14, 'a'), Separator::NextZone);
    EXPECT_EQ(console.position, 28);
}

TEST(PrintText, ZoneMoveNeverReachesColumn71OnEightyColumns) {
    for (int start = 56; start <= 80; ++start) {
        Console console = MemoryConsole(80);
        PrintText(console, std::string(static_cast<std::size_t>(start), 'a'), Separator::NextZone);
        EXPECT_EQ(console.position, 0) << "from c = " << start;
    }
    Console console = MemoryConsole(80);
    PrintText(console, std::string(55, 'a'), Separator::NextZone);
    EXPECT_EQ(console.position, 56);
}

TEST(PrintText, ZoneRulesFollowTheWidth) {
    // On 100 columns the zone at column 71 is still taken from c = 60 (71 - 1 + 14 <= 100).
    Console wide = MemoryConsole(100);
    PrintText(wide, std::string(60, 'a'), Separator::NextZone);
    EXPECT_EQ(wide.position, 70);
    // On 40 columns only zones that still offer 14 columns are taken.
    Console narrow = MemoryConsole(40);
    PrintText(narrow, "abc", Separator::NextZone);
    EXPECT_EQ(narrow.position, 14);
    PrintText(narrow, "abc", Separator::NextZone);
    EXPECT_EQ(narrow.position, 0);
}

TEST(PrintText, FitStepAndWrapAtTheWidth) {
    Console console = MemoryConsole(20);
    PrintText(console, "12345", Separator::SameLine);
    PrintText(console, std::string(16, 'x'), Separator::SameLine);  // does not fit: new line first
    EXPECT_EQ(console.device.pending, "12345\r\n" + std::string(16, 'x'));
    // The position can reach W; only the next character wraps.
    PrintText(console, "yyyy", Separator::SameLine);
    EXPECT_EQ(console.position, 20);
    PrintText(console, std::string(45, 'z'), Separator::SameLine);
    EXPECT_EQ(console.device.pending, "12345\r\n" + std::string(16, 'x') + "yyyy\r\n" +
                                          std::string(20, 'z') + "\r\n" + std::string(20, 'z') +
                                          "\r\n" + std::string(5, 'z'));
}

TEST(PrintText, TabExpandsBeforeAZoneMove) {
    Console console = MemoryConsole(80);
    PrintText(console, "ab\tc", Separator::NextZone);
    // The tab fills to column 9; "c" stands there; the zone move counts from c = 9.
    EXPECT_EQ(console.device.pending, "ab      c" + std::string(5, ' '));
    EXPECT_EQ(console.position, 14);
}

TEST(PrintText, ControlCharactersAct) {
    Console console = MemoryConsole(80);
    PrintText(console, "ab\ncd\rx", Separator::SameLine);
    EXPECT_EQ(console.device.pending, "ab\r\ncd\r\nx");
    EXPECT_EQ(console.position, 1);
}

TEST(PrintText, ALineFeedActsAtEveryPlaceOfAText) {
    // The text is looked through several bytes at a time: a control byte at each place acts,
    // and the bytes below a blank that are none (1, 27) and those above (0x7f, 0xff) show.
    for (std::size_t at = 0; at < 20; ++at) {
        Console console = MemoryConsole(80);
        const std::string before(at, 'a');
        PrintText(console, before + "\x01\x1b\x7f\xff" + '\n' + "bc", Separator::SameLine);
        EXPECT_EQ(console.device.pending, before + "\x01\x1b\x7f\xff\r\nbc") << at;
        EXPECT_EQ(console.position, 2) << at;
    }
}

TEST(PrintText, ATabActsAtEveryPlaceOfATextOfEveryLength) {
    // A text of glyphs alone goes out as one piece; one control byte anywhere, also among the
    // last few bytes that are not a whole word, makes it go by the character rules.
    for (std::size_t length = 1; length <= 24; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            Console console = MemoryConsole(80);
            const std::string before(at, 'a');
            const std::string after(length - at - 1, 'b');
            PrintText(console, before + '\t' + after, Separator::SameLine);
            const std::size_t blanks = 8 - at % 8;
            EXPECT_EQ(console.device.pending, before + std::string(blanks, ' ') + after)
                << length << " " << at;
            EXPECT_EQ(console.position, static_cast<int>(at + blanks + after.size()))
                << length << " " << at;
        }
    }
}

TEST(ConsoleDevice, RedirectedRowTextIsWhatTheRowShows) {
    Console console = MemoryConsole(80);
    ConsoleDevice& device = console.device;
    PrintText(console, "? ", Separator::SameLine);
    EXPECT_EQ(DeviceRowText(device), "? ");
    PrintText(console, "abcdefghij", Separator::SameLine);
    DeviceControl(device, 7);  // the bell reaches the output, not the row
    PrintText(console, "xy", Separator::SameLine);
    EXPECT_EQ(DeviceRowText(device), "? abcdefghijxy");
    DeviceRubOut(device);
    PrintText(console, "z", Separator::SameLine);
    EXPECT_EQ(DeviceRowText(device), "? abcdefghijxz");
    EXPECT_EQ(device.pending, "? abcdefghij\axy\b \bz");
    DeviceControl(device, 12);  // the clear empties the row
    PrintText(console, "q", Separator::SameLine);
    EXPECT_EQ(DeviceRowText(device), "q");
    PrintText(console, std::string(100, 'w'), Separator::SameLine);  // wraps at the width
    EXPECT_EQ(DeviceRowText(device), std::string(20, 'w'));
    NewLine(console);
    EXPECT_EQ(DeviceRowText(device), "");
    // Rows gathered for the terminal are the rows as ended.
    device.gatherRows = true;
    PrintText(console, "Enter drive", Separator::EndLine);
    PrintText(console, "CD number: ", Separator::SameLine);
    PrintNumber(console, 1, Separator::EndLine);
    EXPECT_EQ(device.gatheredRows, (std::vector<std::string>{"Enter drive", "CD number:  1 "}));
}

TEST(PrintText, RedirectedOutputTakesControlBytesAsTheyStand) {
    // Only line ends and tabs are converted; the bell, home, clear and the cursor moves of a
    // text reach redirected output as the bytes they are, and none of them moves the line
    // position but the cursor moves along the row.
    Console console = MemoryConsole(80);
    PrintText(console,
              "a\ab\x0b\x0c\x1c\x1d"
              "c",
              Separator::SameLine);
    EXPECT_EQ(console.device.pending,
              "a\ab\x0b\x0c\x1c\x1d"
              "c");
    EXPECT_EQ(console.position, 1);
}

TEST(PrintNumber, SignDigitsBlank) {
    EXPECT_EQ(NumberText(1), " 1 ");
    EXPECT_EQ(NumberText(12), " 12 ");
    EXPECT_EQ(NumberText(-5), "-5 ");
    EXPECT_EQ(NumberText(-32768), "-32768 ");
    Console console = MemoryConsole(80);
    PrintText(console, "CD number: ", Separator::SameLine);
    PrintNumber(console, 1, Separator::SameLine);
    EXPECT_EQ(console.position, 14);
}

TEST(ShowRecord, GivesTwoRowsOnEightyColumns) {
    Console console = MemoryConsole(80);
    DirListRecord record{};
    StoreField(record.description, "Arcade games");
    StoreField(record.downloadPath, "E:\\GAMES");
    StoreField(record.dirFile, "C:\\PCB\\CD1\\DIR1");
    ShowRecord(console, record);
    const std::string description = "Arcade games" + std::string(23, ' ');
    const std::string downloadPath = "E:\\GAMES" + std::string(22, ' ');
    const std::string dirFile = "C:\\PCB\\CD1\\DIR1" + std::string(15, ' ');
    EXPECT_EQ(console.device.pending,
              description + std::string(7, ' ') + downloadPath + "\r\n" + dirFile + "\r\n");
}

TEST(ShowRecord, FollowsTheZoneRulesOfTheWidth) {
    DirListRecord record{};
    StoreField(record.description, "Arcade games");
    StoreField(record.downloadPath, "E:\\GAMES");
    StoreField(record.dirFile, "C:\\PCB\\CD1\\DIR1");
    const std::string description = "Arcade games" + std::string(23, ' ');
    const std::string downloadPath = "E:\\GAMES" + std::string(22, ' ');
    const std::string dirFile = "C:\\PCB\\CD1\\DIR1" + std::string(15, ' ');
    const struct {
        int width;
        std::string shown;
    } cases[] = {
        // From c = 72 the zone at column 85 still offers 14 columns; the DIR-file path then
        // does not fit in the 16 left and starts a new row.
        {100, description + std::string(7, ' ') + downloadPath + std::string(12, ' ') + "\r\n" +
                  dirFile + "\r\n"},
        // No zone move finds 14 columns behind its start: a new row for each field.
        {40, description + "\r\n" + downloadPath + "\r\n" + dirFile + "\r\n"},
        // A row narrower than a field: the description wraps at the width.
        {20, description.substr(0, 20) + "\r\n" + description.substr(20) + "\r\n" +
                 downloadPath.substr(0, 20) + "\r\n" + downloadPath.substr(20) + "\r\n" +
                 dirFile.substr(0, 20) + "\r\n" + dirFile.substr(20) + "\r\n"},
    };
    for (const auto& c : cases) {
        Console console = MemoryConsole(c.width);
        ShowRecord(console, record);
        EXPECT_EQ(console.device.pending, c.shown) << "width " << c.width;
    }
}

TEST(InputInteger, RejectionRowsThenTheSameRequestAgain) {
    Console console = MemoryConsole(80, "40000\r\nx\r\n7\r\n");
    EXPECT_EQ(InputInteger(console, "How Many Disks in this set [1-n]", false), 7);
    const std::string prompt = "How Many Disks in this set [1-n]";
    EXPECT_EQ(console.device.pending, prompt + "40000\r\n\r\nOverflow\r\nRedo from start\r\n" +
                                          prompt + "x\r\n\r\nRedo from start\r\n" + prompt +
                                          "7\r\n");
}

TEST(InputText, RedirectedInputLineEnds) {
    // CR ends an answer, an LF right after it does nothing, a lone LF ends one too.
    Console console = MemoryConsole(80, "one\r\ntwo\nthree\r\rfour");
    EXPECT_EQ(InputText(console, "", true), "one");
    EXPECT_EQ(InputText(console, "", true), "two");
    EXPECT_EQ(InputText(console, "", true), "three");
    EXPECT_EQ(InputText(console, "", true), "");
    try {
        InputText(console, "", true);
        FAIL() << "the end of input must end the run";
    } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.code, ErrorCode::InputPastEndOfFile);
    }
    EXPECT_EQ(console.device.pending, "? one\r\n? two\r\n? three\r\n? \r\n? four");
}

TEST(ReadAnswerLine, TheTwoHundredFiftySixthCharacterIsRefused) {
    Console console = MemoryConsole(80, std::string(300, 'a') + "\r");
    EXPECT_EQ(ReadAnswerLine(console), std::string(255, 'a'));
    // The beep of a refused character is no part of the dialogue written out.
    EXPECT_EQ(console.device.pending.find('\a'), std::string::npos);
}

TEST(ReadAnswerLine, ByteThreeIsABreakBehindTheTypedText) {
    Console console = MemoryConsole(80,
                                    "ab\x03"
                                    "cd\r");
    EXPECT_THROW(ReadAnswerLine(console), RunBreak);
    EXPECT_EQ(console.device.pending, "ab*Break*");
}

struct NormaliseCase {
    const char* typed;
    const char* path;
    const char* drive;
};

TEST(Dialogue, PathAndDriveNormalisation) {
    const NormaliseCase cases[] = {
        {"c:\\pcb", "c:\\pcb\\", "c:\\pcb:"},
        {"c:\\pcb\\", "c:\\pcb\\", "c:\\pcb\\:"},
        {"", "\\", ":"},
        {"e", "e\\", "e:"},
        {"E:", "E:\\", "E:"},
        {"E:\\", "E:\\", "E:\\:"},
        {"\"c:\\a,b\"", "c:\\a,b\\", "c:\\a,b:"},
    };
    for (const NormaliseCase& c : cases) {
        Console console = MemoryConsole(80, std::string(c.typed) + "\r" + c.typed + "\r");
        EXPECT_EQ(AskDirFilesPath(console, 1), c.path) << c.typed;
        EXPECT_EQ(AskCdDrive(console, 1), c.drive) << c.typed;
    }
}

TEST(Dialogue, MultiCdQuestion) {
    const std::pair<const char*, int> cases[] = {
        {"y\r3\r", 3}, {"Y\r-3\r", -3}, {"  y  \r2\r", 2}, {"yes\r", 1}, {"n\r", 1}, {"\r", 1},
    };
    for (const auto& [typed, count] : cases) {
        Console console = MemoryConsole(80, typed);
        EXPECT_EQ(AskDiskCount(console), count) << typed;
    }
}

}  // namespace
}  // namespace karvex
