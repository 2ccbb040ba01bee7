// The directory list "DIR.LST": a file of 96-byte records with no header, read and written
// record by record with no buffer of its own.
#pragma once

#include <cstdint>
#include <string>

#include "boardfiles/dir_list_record.h"
#include "boardfiles/full_name.h"
#include "dos/run_error.h"
#include "dosview/dos_file.h"
#include "dosview/replace_set.h"

namespace karvex {

// Records the count can give; a longer file is an "Overflow".
inline constexpr std::int32_t MaxRecordCount = 32767;

struct DirListFile {
    bool open = false;
    FullName fullName;
    DosFile file;
    std::uint32_t nextRecord = 1;    // where the next append goes, counted from 1
    std::uint64_t lengthAtOpen = 0;  // the file's length when it was opened (or emptied)
};

// Opens the file that dosName names for reading and writing, creating it empty when it is missing
// and keeping an existing file's records. When access is refused it tries writing only, then
// reading only. With replacement, the file opened is that file's new version in an
// all-or-nothing run, by its own name.
ErrorCode OpenDirListFile(DirListFile& list, const FullName& fullName, const std::string& dosName,
                          const ReplacedFile* replacement = nullptr);

// Writes the record at nextRecord in one positioned write of 96 bytes. A short write closes
// the file and gives "Disk full". A write that fails after a part of the record reached the
// file first cuts the file back to its last whole record (never below its length at the
// opening), so that no part record is left to be counted as one.
ErrorCode AppendRecord(DirListFile& list, const DirListRecord& record);

// Writes record as the file's only record, in place of the records it held: the record is
// written over the first one, then the file is cut to that one record, and the next append is
// record 2. Until both steps are done the file keeps what it held: the bytes the record is
// written over are read first and written back when either step fails (a file that may not
// be read is written all the same, without them).
ErrorCode ReplaceRecordsWith(DirListFile& list, const DirListRecord& record);

// The number of records, from the file's length divided by 96 and rounded to the nearest
// integer, halves to the even one. More than MaxRecordCount gives "Overflow".
ErrorCode CountDirListRecords(DirListFile& list, std::int16_t& recordCount);

// The rounded count of records of a file of length bytes (no limit applied).
std::uint64_t RoundedRecordCount(std::uint64_t length);

// Reads record n (1 or more) into record; the part the file does not cover reads as zero
// bytes. n below 1 gives "Bad record number".
ErrorCode ReadDirListRecord(DirListFile& list, std::int32_t n, DirListRecord& record);

// The file's length as the run's appends leave it: its length at the opening (or emptying), or
// the end of the last record appended, whichever lies further.
std::uint64_t DirListLength(const DirListFile& list);

// Closes the file (it has nothing to write out).
ErrorCode CloseDirListFile(DirListFile& list);

}  // namespace karvex
