#include "boardfiles/dir_list_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/host_errors.h"

namespace karvex {

ErrorCode OpenDirListFile(DirListFile& list, const FullName& fullName,
                          const std::string& hostPath) {
    list = DirListFile{};
    int error = OpenHostFile(hostPath, HostAccess::ReadWrite, list.file);
    if (error == ENOENT && HostParentExists(hostPath)) {
        HostFile created;
        error = CreateHostFile(hostPath, created);
        if (error != 0)
            return HostFailure(MapHostError(error, HostOp::Create), ErrorCode::PathFileAccessError);
        if (const int closeError = CloseHostFile(created); closeError != 0)
            return HostFailure(MapHostError(closeError, HostOp::Close),
                               ErrorCode::PathFileAccessError);
        error = OpenHostFile(hostPath, HostAccess::ReadWrite, list.file);
    }
    // Refused: lesser access may still do, for reading back or for appending.
    for (const HostAccess lesser : {HostAccess::WriteOnly, HostAccess::ReadOnly}) {
        if (error == 0 || MapHostError(error, HostOp::Open).code != DosAccessDenied)
            break;
        error = OpenHostFile(hostPath, lesser, list.file);
    }
    if (error != 0) {
        return HostFailure(
            MapHostError(error, HostOp::Open, error != ENOENT || HostParentExists(hostPath)),
            ErrorCode::PathFileAccessError);
    }
    list.file.syncAtClose = true;
    if (const int lengthError = HostFileLength(list.file, list.lengthAtOpen); lengthError != 0)
        return HostFailure(MapHostError(lengthError, HostOp::Open), ErrorCode::PathFileAccessError);
    list.fullName = fullName;
    list.nextRecord = 1;
    list.open = true;
    return ErrorCode::None;
}

ErrorCode AppendRecord(DirListFile& list, const DirListRecord& record) {
    const std::uint64_t offset = std::uint64_t{list.nextRecord - 1} * DirListRecordSize;
    std::size_t written = 0;
    const int error = WriteHostFileAt(list.file, offset, RecordBytes(record), written);
    if (error != 0 || written < DirListRecordSize) {
        if (written > 0 && offset + written > list.lengthAtOpen)
            CutHostFile(list.file, std::max(offset, list.lengthAtOpen));
        const DosError dos = MapHostError(error != 0 ? error : ENOSPC, HostOp::Write);
        if (dos.shortWrite) {
            CloseHostFile(list.file);
            list.open = false;
        }
        return HostFailure(dos, ErrorCode::PathFileAccessError, !list.file.regular);
    }
    ++list.nextRecord;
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
    return whole % 2 == 0 ? whole : whole + 1;
}

ErrorCode CountDirListRecords(DirListFile& list, std::int16_t& recordCount) {
    recordCount = 0;
    std::uint64_t length = 0;
    if (const int error = HostFileLength(list.file, length); error != 0)
        return HostFailure(MapHostError(error, HostOp::Read), ErrorCode::PathFileAccessError,
                           !list.file.regular);
    const std::uint64_t count = RoundedRecordCount(length);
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
    if (const int error = ReadHostFileAt(list.file, offset, bytes, got); error != 0)
        return HostFailure(MapHostError(error, HostOp::Read), ErrorCode::PathFileAccessError,
                           !list.file.regular);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), '\0');
    list.nextRecord = static_cast<std::uint32_t>(n) + 1;
    return ErrorCode::None;
}

ErrorCode CloseDirListFile(DirListFile& list) {
    if (!list.open)
        return ErrorCode::None;
    const int error = CloseHostFile(list.file);
    list.open = false;
    if (error != 0)
        return HostFailure(MapHostError(error, HostOp::Close), ErrorCode::PathFileAccessError,
                           false);
    return ErrorCode::None;
}

}  // namespace karvex
