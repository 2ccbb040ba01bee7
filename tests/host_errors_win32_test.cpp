// The table of host errors on Windows: each Win32 error code as DOS would have reported it.
#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "dirservices/critical_error_trap.h"
#include "host_error_cases.h"

namespace karvex {
namespace {

using testing::HostErrorCase;

// Lists Win32 error codes with the DOS reading expected of each, for the same shared checks that
// the POSIX table goes through. The operation and the parent folder are part of a row's input:
// ERROR_DISK_FULL is code 5 with extended 82 when creating but a short write when writing, and
// ERROR_FILE_NOT_FOUND turns from 2 to 3 when the folder is missing. A last test takes the
// critical number out of a mapped error and follows it through the critical error trap to the
// result a caller gets.
std::vector<HostErrorCase> HostErrorCases() {
    // Where critical is not -1, extended is 19 plus critical: ERROR_CRC gives 4 and 23,
    // ERROR_OUT_OF_PAPER 9 and 28. ERROR_NO_MEDIA_IN_DRIVE and ERROR_UNRECOGNIZED_MEDIA have Win32
    // numbers outside 19 to 31, yet must come out as 21 and 26; these rows and ERROR_NOT_READY are
    // the ones whose message depends on disk or device.
    return {
        {ERROR_FILE_NOT_FOUND, HostOp::Open, true, 2, 2, -1, false, false, "File not found",
         "File not found"},
        {ERROR_FILE_NOT_FOUND, HostOp::Open, false, 3, 3, -1, false, false, "Path not found",
         "Path not found"},
        {ERROR_PATH_NOT_FOUND, HostOp::Open, true, 3, 3, -1, false, false, "Path not found",
         "Path not found"},
        {ERROR_DIRECTORY, HostOp::Search, true, 3, 3, -1, false, false, "Path not found",
         "Path not found"},
        {ERROR_CANT_RESOLVE_FILENAME, HostOp::Search, true, 3, 3, -1, false, false,
         "Path not found", "Path not found"},
        {ERROR_TOO_MANY_OPEN_FILES, HostOp::Open, true, 4, 4, -1, false, false, "File not found",
         "File not found"},
        {ERROR_ACCESS_DENIED, HostOp::Open, true, 5, 5, -1, false, false, "Path/File access error",
         "Path/File access error"},
        {ERROR_INVALID_HANDLE, HostOp::Write, true, 5, 5, -1, false, false,
         "Path/File access error", "Path/File access error"},
        {ERROR_DISK_FULL, HostOp::Create, true, 5, 82, -1, false, false, "Too many files",
         "Too many files"},
        {ERROR_CANNOT_MAKE, HostOp::Create, true, 5, 82, -1, false, false, "Too many files",
         "Too many files"},
        {ERROR_SHARING_VIOLATION, HostOp::Open, true, 5, 32, -1, false, false, "Permission denied",
         "Permission denied"},
        {ERROR_LOCK_VIOLATION, HostOp::Write, true, 5, 33, -1, false, false, "Permission denied",
         "Permission denied"},
        {ERROR_FILENAME_EXCED_RANGE, HostOp::Open, true, 0, 0, -1, true, false, "Bad file name",
         "Bad file name"},
        // The critical errors of DOS, which Windows keeps as the codes 19 to 31.
        {ERROR_WRITE_PROTECT, HostOp::Create, true, 0, 19, 0, false, false, "Permission denied",
         "Permission denied"},
        {ERROR_BAD_UNIT, HostOp::Open, true, 0, 20, 1, false, false, "Device unavailable",
         "Device unavailable"},
        {ERROR_NOT_READY, HostOp::Open, true, 0, 21, 2, false, false, "Disk not ready",
         "Device timeout"},
        {ERROR_NO_MEDIA_IN_DRIVE, HostOp::Open, true, 0, 21, 2, false, false, "Disk not ready",
         "Device timeout"},
        {ERROR_CRC, HostOp::Read, true, 0, 23, 4, false, false, "Device I/O error",
         "Device I/O error"},
        {ERROR_OUT_OF_PAPER, HostOp::Write, true, 0, 28, 9, false, false, "Out of paper",
         "Out of paper"},
        {ERROR_WRITE_FAULT, HostOp::Write, true, 0, 29, 10, false, false, "Device fault",
         "Device fault"},
        {ERROR_GEN_FAILURE, HostOp::Read, true, 0, 31, 12, false, false, "Device I/O error",
         "Device I/O error"},
        {ERROR_UNRECOGNIZED_MEDIA, HostOp::Open, true, 0, 26, 7, false, false, "Disk-media error",
         "Device I/O error"},
        // Anything the table does not name is a general failure.
        {ERROR_NO_DATA, HostOp::Write, true, 0, 31, 12, false, false, "Device I/O error",
         "Device I/O error"},
        {ERROR_BROKEN_PIPE, HostOp::Write, true, 0, 31, 12, false, false, "Device I/O error",
         "Device I/O error"},
        {ERROR_DISK_FULL, HostOp::Write, true, 0, 0, -1, false, true, "Disk full", "Disk full"},
        {ERROR_HANDLE_DISK_FULL, HostOp::Close, true, 0, 0, -1, false, true, "Disk full",
         "Disk full"},
    };
}

TEST(HostErrors, EachHostErrorReadsAsDosReportsIt) {
    // The label is the bare number, to be looked up among the Win32 codes.
    testing::ExpectEachHostErrorReadsAsDosReportsIt(
        HostErrorCases(), [](int error) { return "error " + std::to_string(error); });
}

TEST(HostErrors, WhatIsLeftOverIsTheOperationsOwnFailure) {
    // Only the first of these leaves the failure to the caller's fallback; the other two must give
    // their own whatever the fallback is.
    testing::ExpectWhatIsLeftOverIsTheOperationsOwnFailure(
        ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED, ERROR_FILE_NOT_FOUND);
}

TEST(CriticalErrorTrap, HostFailuresBecomeResultsFrom19) {
    // Both ends of the range and one between: critical 0, 1 and 12 become 19, 20 and 31.
    for (const auto& [hostError, result] : std::vector<std::pair<int, int>>{
             {ERROR_WRITE_PROTECT, 19}, {ERROR_BAD_UNIT, 20}, {ERROR_GEN_FAILURE, 31}}) {
        InstallCriticalErrorTrap();
        // The trap is given the DOS critical number, not the Win32 code: ERROR_GEN_FAILURE is
        // passed on as 12.
        TrapCriticalError(MapHostError(hostError, HostOp::Search).critical);
        // The 0 handed in must give way to the trapped failure. A mismatch does not end the test,
        // so the trap is still removed below.
        EXPECT_EQ(TrappedResult(0), result) << "error " << hostError;
        RemoveCriticalErrorTrap();
    }
}

}  // namespace
}  // namespace karvex
