// The host errors' table as DOS reads it, checked the same way on each host: the case of one
// host error and the runs over a host's cases, for host_errors_posix_test.cpp and
// host_errors_win32_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_errors.h"

namespace karvex::testing {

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

// Each case's host error mapped, compared field by field, and its failures' messages; name
// gives the host's name of an error for the trace.
template <typename NameOf>
void ExpectEachHostErrorReadsAsDosReportsIt(const std::vector<HostErrorCase>& cases,
                                            NameOf nameOf) {
    for (const HostErrorCase& c : cases) {
        SCOPED_TRACE(nameOf(c.hostErrno) + " op " + std::to_string(static_cast<int>(c.op)));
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

// What is left over is the operation's own failure: with the host's errors for no handle
// free, access refused and a file not found (its folder missing).
inline void ExpectWhatIsLeftOverIsTheOperationsOwnFailure(int noHandleError, int accessError,
                                                          int notFoundError) {
    // No handle free: the directory list's open reads "Path/File access error", a text
    // file's "Too many files", a DIR file's "File not found".
    const DosError noHandle = MapHostError(noHandleError, HostOp::Open);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::PathFileAccessError),
              ErrorCode::PathFileAccessError);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::TooManyFiles), ErrorCode::TooManyFiles);
    EXPECT_EQ(HostFailure(noHandle, ErrorCode::FileNotFound), ErrorCode::FileNotFound);
    // The named failures do not depend on it.
    EXPECT_EQ(HostFailure(MapHostError(accessError, HostOp::Open), ErrorCode::TooManyFiles),
              ErrorCode::PathFileAccessError);
    EXPECT_EQ(
        HostFailure(MapHostError(notFoundError, HostOp::Open, false), ErrorCode::TooManyFiles),
        ErrorCode::PathNotFound);
}

}  // namespace karvex::testing
