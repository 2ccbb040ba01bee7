// The critical errors of DOS and the failures they give, on a disk and on a device.
#include "host/host_errors.h"

#include <gtest/gtest.h>

#include <string_view>

namespace karvex {
namespace {

TEST(HostErrors, CriticalErrorTable) {
    struct Row {
        int critical;
        std::string_view disk;
        std::string_view device;
    };
    const Row rows[] = {
        {CriticalWriteProtect, "Permission denied", "Permission denied"},
        {CriticalUnknownUnit, "Device unavailable", "Device unavailable"},
        {CriticalNotReady, "Disk not ready", "Device timeout"},
        {CriticalUnknownMedium, "Disk-media error", "Device I/O error"},
        {CriticalOutOfPaper, "Out of paper", "Out of paper"},
        {CriticalWriteFault, "Device fault", "Device fault"},
        // Bad command, data error, seek error, sector not found, read fault, general failure.
        {3, "Device I/O error", "Device I/O error"},
        {4, "Device I/O error", "Device I/O error"},
        {6, "Device I/O error", "Device I/O error"},
        {8, "Device I/O error", "Device I/O error"},
        {11, "Device I/O error", "Device I/O error"},
        {CriticalGeneralFailure, "Device I/O error", "Device I/O error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.critical);
        EXPECT_EQ(
            ErrorMessage(static_cast<std::uint16_t>(CriticalErrorFailure(row.critical, false))),
            row.disk);
        EXPECT_EQ(
            ErrorMessage(static_cast<std::uint16_t>(CriticalErrorFailure(row.critical, true))),
            row.device);
    }
}

}  // namespace
}  // namespace karvex
