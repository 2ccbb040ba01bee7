// The console dialogue's upper layer: the questions of a run and the lines that echo its work.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "boardfiles/dir_list_record.h"
#include "dialogue/print_zones.h"

namespace karvex {

std::int16_t AskDiskCount(Console& console);
std::string AskDirFilesPath(Console& console, std::int16_t cdNumber);
std::string AskCdDrive(Console& console, std::int16_t cdNumber);
void ShowEntryName(Console& console, std::string_view entryName, std::int16_t nameLength);
void ShowRecord(Console& console, const DirListRecord& record);
void ShowNoDirFiles(Console& console);

}  // namespace karvex
