// The table of host errors on POSIX: each errno as DOS would have reported it.
#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host_error_cases.h"

namespace karvex {
namespace {

using testing::HostErrorCase;

// Lists errnos with the DOS reading expected of each, and hands them to the checks shared with the
// Windows table. Those map every row through MapHostError, compare the fields, then ask
// HostFailure for the message on a disk and on a device. An errno stands in more than one row
// where its reading depends on more than its number: ENOENT is code 2 with the parent folder there
// and 3 without it, and ENOSPC is code 5 with extended 82 when creating but a short write when
// writing or closing.
std::vector<HostErrorCase> HostErrorCases() {
    // In the rows with a critical error, extended is 19 plus critical: EROFS gives 0 and 19, EIO
    // 12 and 31. A critical of -1 means none. EMFILE and ENFILE read "File not found" because
    // their code 4 leaves the message to the fallback, which the check sets to FileNotFound.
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
    // Not every POSIX system defines ENOMEDIUM, so its row is added apart from the list. It is the
    // one row here whose disk and device messages differ.
    cases.push_back({ENOMEDIUM, HostOp::Open, true, 0, 21, 2, false, false, "Disk not ready",
                     "Device timeout"});
#endif
    return cases;
}

TEST(HostErrors, EachHostErrorReadsAsDosReportsIt) {
    // The text only labels a failing row. It is copied into a string at once, since a later
    // strerror call may overwrite its buffer.
    testing::ExpectEachHostErrorReadsAsDosReportsIt(
        HostErrorCases(), [](int error) { return std::string(std::strerror(error)); });
}

TEST(HostErrors, WhatIsLeftOverIsTheOperationsOwnFailure) {
    // The order counts, as all three are plain ints: no handle free, access refused, file not
    // found.
    testing::ExpectWhatIsLeftOverIsTheOperationsOwnFailure(EMFILE, EACCES, ENOENT);
}

}  // namespace
}  // namespace karvex
