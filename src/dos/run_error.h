// The failures that end a run, and the one way to raise them.
//
// Every failing file or console operation raises its failure here; the raise never returns to
// the caller. The main flow catches it at the top and ends the run with the message line.
#pragma once

#include <cstdint>
#include <string_view>

namespace karvex {

// Failure numbers and their message texts, as the run reports them.
enum class ErrorCode : std::uint16_t {
    None = 0,
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    OutOfStringSpace = 14,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    BadRecordNumber = 63,
    BadFileName = 64,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
    // Not a failure of the table: a stop request came while the operation waited. It travels
    // as a failure does, and the main flow ends the run with it as a break.
    Stop = 0xFFFF,
};

// The message text of a failure number; "Unprintable error" for a number without one.
std::string_view ErrorMessage(std::uint16_t code);

// Where a failing call was made: the module's number and the call site's number in it. Both
// are fixed in the source (see call_sites.h), so a reported location names the operation.
struct CallSite {
    std::uint16_t module;
    std::uint16_t offset;
};

// A failure on its way to the report. Thrown by RaiseRunError, caught by the main flow only.
struct RunFailure {
    ErrorCode code;
    CallSite site;
};

[[noreturn]] void RaiseRunError(ErrorCode code, CallSite site);

}  // namespace karvex
