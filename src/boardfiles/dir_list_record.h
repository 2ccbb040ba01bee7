// The 96-byte record of the directory list "DIR.LST".
//
// The same bytes are the record in memory and on disk: three fixed-length text fields with no
// terminator and no length byte, then the sort byte: how the board orders the entries of the
// DIR file when it lists them (0, no sort, unless the run was given another).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "dos/sort_kinds.h"

namespace karvex {

inline constexpr std::size_t DirFileWidth = 30;
inline constexpr std::size_t DownloadPathWidth = 30;
inline constexpr std::size_t DescriptionWidth = 35;
inline constexpr std::size_t DirListRecordSize = 96;

struct DirListRecord {
    char dirFile[DirFileWidth];            // DIR-file path and name, upper-cased
    char downloadPath[DownloadPathWidth];  // CD drive and directory, upper-cased
    char description[DescriptionWidth];    // line 2 of the DIR file as read
    unsigned char endByte;                 // the sort byte, SortKind; 0 unless --sort
};
static_assert(sizeof(DirListRecord) == DirListRecordSize, "the record must be 96 bytes");

// Stores a value into a field: left-aligned, blank-filled, cut at the field's width.
void StoreField(std::span<char> field, std::string_view value);

// Reads a field as a text of the field's full width: nothing trimmed, zero bytes kept.
std::string ReadField(std::span<const char> field);
// The same text as a view of the field itself, valid while the record is.
std::string_view FieldText(std::span<const char> field);

// The record's 96 bytes in file order.
std::span<const char, DirListRecordSize> RecordBytes(const DirListRecord& record);
std::span<char, DirListRecordSize> RecordBytes(DirListRecord& record);

}  // namespace karvex
