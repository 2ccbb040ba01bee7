// The table of host errors on POSIX: each errno as DOS would have reported it.
#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace karvex {
namespace {

// One host error as DOS reads it, and the failure it gives when a DIR file is opened (where
// what is left over reads "File not found") on a disk and on a character device.
struct HostErrorCase {
    int hostErrno;
    HostOp op;
    bool parentExists;
    std::uint16_t code;
    std::uint16_t extended;
    int critical;
    bool badFileName;
    bool shortWrite;
    std::string_view diskMessage;
    std::string_view deviceMessage;
};

std::vector<HostErrorCase> HostErrorCases() {
    std::vector<HostErrorCase> cases = {
        {ENOENT, HostOp::Open, true, 2, 2, -1, false, false, "File not found", "File not found"},
        {ENOENT, HostOp::Open, false, 3, 3, -1, false, false, "Path not found", "Path not found"},
        {ENOTDIR, HostOp::Open, true, 3, 3, -1, false, false, "Path not found", "Path not found"},
        {ELOOP, HostOp::Search, true, 3, 3, -1, false, false, "Path not found", "Path not found"},
        {EMFILE, HostOp::Open, true, 4, 4, -1, false, false, "File not found", "File not found"},
        {ENFILE, HostOp::Create, true, 4, 4, -1, false, false, "File not found", "File not found"},
        {EACCES, HostOp::Open, true, 5, 5, -1, false, false, "Path/File access error",
         "Path/File access error"},
        {EPERM, HostOp::Create, true, 5, 5, -1, false, false, "Path/File access error",
         "Path/File access error"},
        {EISDIR, HostOp::Read, true, 5, 5, -1, false, false, "Path/File access error",
         "Path/File access error"},
        {EBADF, HostOp::Write, true, 5, 5, -1, false, false, "Path/File access error",
         "Path/File access error"},
        {ENOSPC, HostOp::Create, true, 5, 82, -1, false, false, "Too many files", "Too many files"},
        {ETXTBSY, HostOp::Open, true, 5, 32, -1, false, false, "Permission denied",
         "Permission denied"},
        {EBUSY, HostOp::Open, true, 5, 32, -1, false, false, "Permission denied",
         "Permission denied"},
        {EWOULDBLOCK, HostOp::Open, true, 5, 32, -1, false, false, "Permission denied",
         "Permission denied"},
        {ENAMETOOLONG, HostOp::Open, true, 0, 0, -1, true, false, "Bad file name", "Bad file name"},
        {EROFS, HostOp::Create, true, 0, 19, 0, false, false, "Permission denied",
         "Permission denied"},
        {ENXIO, HostOp::Open, true, 0, 20, 1, false, false, "Device unavailable",
         "Device unavailable"},
        {ENODEV, HostOp::Open, true, 0, 20, 1, false, false, "Device unavailable",
         "Device unavailable"},
        {EIO, HostOp::Read, true, 0, 31, 12, false, false, "Device I/O error", "Device I/O error"},
        // Anything the table does not name is a general failure.
        {EPIPE, HostOp::Write, true, 0, 31, 12, false, false, "Device I/O error",
         "Device I/O error"},
        {EOVERFLOW, HostOp::Read, true, 0, 31, 12, false, false, "Device I/O error",
         "Device I/O error"},
        {ENOSPC, HostOp::Write, true, 0, 0, -1, false, true, "Disk full", "Disk full"},
        {ENOSPC, HostOp::Close, true, 0, 0, -1, false, true, "Disk full", "Disk full"},
        // The file has grown to the process's size limit: as full as a full disk.
        {EFBIG, HostOp::Write, true, 0, 0, -1, false, true, "Disk full", "Disk full"},
    };
#ifdef ENOMEDIUM
    cases.push_back({ENOMEDIUM, HostOp::Open, true, 0, 21, 2, false, false, "Disk not ready",
                     "Device timeout"});
#endif
    return cases;
}

TEST(HostErrors, EachHostErrorReadsAsDosReportsIt) {
    for (const HostErrorCase& c : HostErrorCases()) {
        SCOPED_TRACE(std::string(std::strerror(c.hostErrno)) + " op " +
                     std::to_string(static_cast<int>(c.op)));
        const DosError error = MapHostError(c.hostErrno, c.op, c.parentExists);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.extended, c.extended);
        EXPECT_EQ(error.critical, c.critical);
        EXPECT_EQ(error.badFileName, c.badFileName);
        EXPECT_EQ(error.shortWrite, c.shortWrite);
        const auto disk = HostFailure(error, ErrorCode::FileNotFound, false);
        const auto device = HostFailure(error, ErrorCode::FileNotFound, true);
        EXPECT_EQ(ErrorMessage(static_cast<std::uint16_t>(disk)), c.diskMessage);
        EXPECT_EQ(ErrorMessage(static_cast<std::uint16_t>(device)), c.deviceMessage);
    }
}

TEST(HostErrors, WhatIsLeftOverIsTheOperationsOwnFailure) {
    // No handle free: the directory list's open reads "Path/File access error", a text
    // file's "Too many files", a DIR file's "File not found".
    const DosError noHandle = MapHostError(EMFILE, HostOp::Open);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::PathFileAccessError),
              ErrorCode::PathFileAccessError);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::TooManyFiles), ErrorCode::TooManyFiles);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::FileNotFound), ErrorCode::FileNotFound);
    // The named failures do not depend on it.
    EXPECT_EQ(HostFailure(MapHostError(EACCES, HostOp::Open), ErrorCode::TooManyFiles),
              ErrorCode::PathFileAccessError);
    EXPECT_EQ(HostFailure(MapHostError(ENOENT, HostOp::Open, false), ErrorCode::TooManyFiles),
              ErrorCode::PathNotFound);
}

}  // namespace
}  // namespace karvex
