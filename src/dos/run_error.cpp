/*
 * Gives failure numbers their message texts, and raises a failure as an exception that carries
 * only its code and call site, so the text is looked up separately from the code.
 */
#include "dos/run_error.h"

namespace karvex {

// Any 16-bit number may be passed: the enum has the same underlying type, so the cast keeps the
// value, and one without a case, such as 54, falls out of the switch to the last return. The views
// refer to string literals and stay valid for the whole run.
std::string_view ErrorMessage(std::uint16_t code) {
    switch (static_cast<ErrorCode>(code)) {
        case ErrorCode::IllegalFunctionCall:
            return "Illegal function call";
        case ErrorCode::Overflow:
            return "Overflow";
        case ErrorCode::OutOfMemory:
            return "Out of memory";
        case ErrorCode::OutOfStringSpace:
            return "Out of string space";
        case ErrorCode::DeviceTimeout:
            return "Device timeout";
        case ErrorCode::DeviceFault:
            return "Device fault";
        case ErrorCode::OutOfPaper:
            return "Out of paper";
        case ErrorCode::FileNotFound:
            return "File not found";
        case ErrorCode::FileAlreadyOpen:
            return "File already open";
        case ErrorCode::DeviceIoError:
            return "Device I/O error";
        case ErrorCode::DiskFull:
            return "Disk full";
        case ErrorCode::InputPastEndOfFile:
            return "Input past end of file";
        case ErrorCode::BadRecordNumber:
            return "Bad record number";
        case ErrorCode::BadFileName:
            return "Bad file name";
        case ErrorCode::TooManyFiles:
            return "Too many files";
        case ErrorCode::DeviceUnavailable:
            return "Device unavailable";
        case ErrorCode::PermissionDenied:
            return "Permission denied";
        case ErrorCode::DiskNotReady:
            return "Disk not ready";
        case ErrorCode::DiskMediaError:
            return "Disk-media error";
        case ErrorCode::PathFileAccessError:
            return "Path/File access error";
        case ErrorCode::PathNotFound:
            return "Path not found";
        // Listed without a default, so that a compiler's warning for unhandled enumerators can
        // show a newly added code.
        case ErrorCode::None:
        case ErrorCode::Stop:
            break;
    }
    return "Unprintable error";
}

void RaiseRunError(ErrorCode code, CallSite site) {
    // The code is not checked here: None would be thrown like any other.
    throw RunFailure{code, site};
}

}  // namespace karvex
