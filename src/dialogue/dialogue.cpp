/*
 * Asks the operator for the number of disks, the DIR file path and the drive letter, and prints
 * the lines that echo the run's work. Questions and echoes go through the same Console, so its row
 * position decides where the next item lands.
 */
#include "dialogue/dialogue.h"

#include <algorithm>

#include "dialogue/answer_input.h"
#include "dos/dos_text.h"

namespace karvex {

std::int16_t AskDiskCount(Console& console) {
    const std::string answer = InputText(console, "Is this a multi-CD set [y/n]", false);
    // An answer other than a lone y or Y, such as "yes" or an empty line, counts as one disk.
    if (answer == "y" || answer == "Y") {
        return InputInteger(console, "How Many Disks in this set [1-n]", false);
    }
    return 1;
}

std::string AskDirFilesPath(Console& console, std::int16_t cdNumber) {
    BeginQuestion(console);
    PrintText(console, "Enter drive and path to PCBoard DIR files for", Separator::EndLine);
    // For CD 2 the row reads "CD number:  2 ", as the number text brings its own sign blank and
    // trailing blank.
    PrintText(console, "CD number: ", Separator::SameLine);
    PrintNumber(console, cdNumber, Separator::EndLine);
    return WithTrailing(InputText(console, "", true), '\\');
}

std::string AskCdDrive(Console& console, std::int16_t cdNumber) {
    BeginQuestion(console);
    PrintText(console, "Enter drive letter of CD-ROM for disk # ", Separator::SameLine);
    PrintNumber(console, cdNumber, Separator::EndLine);
    return WithTrailing(InputText(console, "", true), ':');
}

void ShowEntryName(Console& console, std::string_view entryName, std::int16_t nameLength) {
    // A negative length becomes 0 before the cast, which would otherwise turn it into a huge size.
    const auto shown = std::min<std::size_t>(
        entryName.size(), static_cast<std::size_t>(std::max<int>(nameLength, 0)));
    PrintText(console, entryName.substr(0, shown), Separator::EndLine);
    // On a terminal each DIR file's name reaches the screen before its file is touched.
    FlushConsoleProgress(console);
}

void ShowRecord(Console& console, const DirListRecord& record) {
    // On an 80-column row a 20-byte text is followed by 8 blanks, so the next field starts at
    // position 28.
    PrintText(console, FieldText(record.description), Separator::NextZone);
    PrintText(console, FieldText(record.downloadPath), Separator::NextZone);
    PrintText(console, FieldText(record.dirFile), Separator::EndLine);
}

void ShowNoDirFiles(Console& console) {
    PrintText(console, "Incorrect drive and path to PCBoard DIR files", Separator::EndLine);
    PrintText(console, "or problem with CD-ROM, no DIR* files found.", Separator::EndLine);
}

}  // namespace karvex
