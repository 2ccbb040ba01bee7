/*
 * Keeps a file of 96-byte records through positioned reads and writes, with DirListFile as the
 * state the functions share. OpenDirListFile must succeed first, as it sets the next record and
 * the length at opening. Opening always points at record 1, so appending behind existing records
 * takes a count and then a read of the last record, which moves nextRecord past it. Appends and
 * replacements move it on only when they succeed.
 */
#include "boardfiles/dir_list_file.h"

#include <algorithm>
#include <array>
#include <span>

namespace karvex {

ErrorCode OpenDirListFile(DirListFile& list, const FullName& fullName, const std::string& dosName,
                          const ReplacedFile* replacement) {
    list = DirListFile{};
    // Refused: lesser access may still do, for appending or for reading back.
    const DosError error =
        replacement != nullptr
            ? OpenReplacementFile(*replacement, DosAccess::ReadWrite, true, list.file)
            : CreateOrOpenDosFile(dosName,
                                  {DosAccess::ReadWrite, DosAccess::WriteOnly, DosAccess::ReadOnly},
                                  true, list.file);
    if (!Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError);
    if (const DosError lengthError = DosFileLength(list.file, list.lengthAtOpen);
        !Succeeded(lengthError))
        return HostFailure(lengthError, ErrorCode::PathFileAccessError);
    list.fullName = fullName;
    list.nextRecord = 1;
    list.open = true;
    return ErrorCode::None;
}

ErrorCode AppendRecord(DirListFile& list, const DirListRecord& record) {
    // Records count from 1 and offsets from 0: nextRecord 3 gives (3 - 1) * 96 = 192.
    const std::uint64_t offset = std::uint64_t{list.nextRecord - 1} * DirListRecordSize;
    std::size_t written = 0;
    const DosError error = WriteDosFileAt(list.file, offset, RecordBytes(record), written);
    if (!Succeeded(error)) {
        // A part of the record that reached the file would be counted as a record later.
        if (written > 0 && offset + written > list.lengthAtOpen)
            CutDosFile(list.file, std::max(offset, list.lengthAtOpen));
        if (error.shortWrite) {
            CloseDosFile(list.file);
            list.open = false;
        }
        return HostFailure(error, ErrorCode::PathFileAccessError, IsCharacterDevice(list.file));
    }
    ++list.nextRecord;
    return ErrorCode::None;
}

ErrorCode ReplaceRecordsWith(DirListFile& list, const DirListRecord& record) {
    const auto failure = [&list](const DosError& error) {
        if (error.shortWrite) {
            CloseDosFile(list.file);
            list.open = false;
        }
        return HostFailure(error, ErrorCode::PathFileAccessError, IsCharacterDevice(list.file));
    };
    // What the record goes over, to be written back should the replacement fail.
    std::array<char, DirListRecordSize> earlier{};
    std::size_t kept = 0;
    // A file open for writing only is replaced without a way back.
    const bool keeping = !IsWriteOnly(list.file);
    // An empty file has nothing to save, so kept stays 0; a file shorter than one record gives a
    // kept below 96.
    if (keeping && list.lengthAtOpen > 0) {
        if (const DosError readError = ReadDosFileAt(list.file, 0, earlier, kept);
            !Succeeded(readError))
            return failure(readError);
    }
    std::size_t written = 0;
    DosError error = WriteDosFileAt(list.file, 0, RecordBytes(record), written);
    if (Succeeded(error))
        error = CutDosFile(list.file, DirListRecordSize);
    if (!Succeeded(error)) {
        // Undone before failure() runs, since that may close the file. If 40 bytes were there and
        // 60 were written, the 40 go back and the file is cut to 40.
        if (written > 0 && keeping) {
            WriteDosFileAt(list.file, 0, std::span<const char>(earlier.data(), kept));
            if (written > list.lengthAtOpen)
                CutDosFile(list.file, list.lengthAtOpen);
        }
        return failure(error);
    }
    list.nextRecord = 2;
    // With the old length left here, DirListLength would still report the replaced records; now it
    // gives max(0, 96) = 96.
    list.lengthAtOpen = 0;
    return ErrorCode::None;
}

std::uint64_t RoundedRecordCount(std::uint64_t length) {
    const std::uint64_t whole = length / DirListRecordSize;
    const std::uint64_t part = length % DirListRecordSize;
    constexpr std::uint64_t Half = DirListRecordSize / 2;
    if (part < Half)
        return whole;
    if (part > Half)
        return whole + 1;
    // Exactly half a record is left: 144 bytes are 1.5 records and give 2, 240 bytes are 2.5 and
    // also give 2.
    return whole % 2 == 0 ? whole : whole + 1;
}

ErrorCode CountDirListRecords(DirListFile& list, std::int16_t& recordCount) {
    recordCount = 0;
    std::uint64_t length = 0;
    if (const DosError error = DosFileLength(list.file, length); !Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError, IsCharacterDevice(list.file));
    const std::uint64_t count = RoundedRecordCount(length);
    // Tested after rounding, so 32767 records and 48 bytes round up to 32768 and overflow, leaving
    // recordCount at 0.
    if (count > static_cast<std::uint64_t>(MaxRecordCount))
        return ErrorCode::Overflow;
    recordCount = static_cast<std::int16_t>(count);
    return ErrorCode::None;
}

ErrorCode ReadDirListRecord(DirListFile& list, std::int32_t n, DirListRecord& record) {
    if (n < 1)
        return ErrorCode::BadRecordNumber;
    const std::uint64_t offset = std::uint64_t(n - 1) * DirListRecordSize;
    const auto bytes = RecordBytes(record);
    std::size_t got = 0;
    if (const DosError error = ReadDosFileAt(list.file, offset, bytes, got); !Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError, IsCharacterDevice(list.file));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), '\0');
    // The next append follows the record just read: after record 5 it goes to record 6. A failed
    // read leaves the position as it was.
    list.nextRecord = static_cast<std::uint32_t>(n) + 1;
    return ErrorCode::None;
}

std::uint64_t DirListLength(const DirListFile& list) {
    // Opened at 960 bytes, with record 10 read and one appended, nextRecord is 12 and the result
    // is 11 * 96 = 1056.
    return std::max(list.lengthAtOpen, std::uint64_t{list.nextRecord - 1} * DirListRecordSize);
}

ErrorCode CloseDirListFile(DirListFile& list) {
    // A short write may have closed the file already; closing again then succeeds without touching
    // it.
    if (!list.open)
        return ErrorCode::None;
    const DosError error = CloseDosFile(list.file);
    list.open = false;
    if (!Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError, false);
    return ErrorCode::None;
}

}  // namespace karvex
