/*
 * Turns host errno values into DOS-style error records, and those records into the program's own
 * error codes. MapHostError does the first step and HostFailure the second, passing device-level
 * failures on to CriticalErrorFailure. SearchFailure enters at the second step with a bare 16-bit
 * result instead of a record. No state is kept, so the outcome depends on the arguments alone.
 */
#include "platform/host_errors.h"

#include <cerrno>

namespace karvex {
namespace {

DosError Plain(std::uint16_t code) {
    return DosError{code, code, -1, false, false};
}

// The offset of 19 must match the subtraction in SearchFailure: critical code 2 becomes extended
// code 21, and 21 there becomes 2 again.
DosError Critical(int code) {
    return DosError{0, static_cast<std::uint16_t>(code + 19), code, false, false};
}

}  // namespace

// parentExists matters for ENOENT alone and op for ENOSPC alone. Zero is not treated as success
// but falls to the general failure, so call this only after a failure.
DosError MapHostError(int hostErrno, HostOp op, bool parentExists) {
    switch (hostErrno) {
        case ENOENT:
            return Plain(parentExists ? DosFileNotFound : DosPathNotFound);
        case ENOTDIR:
        case ELOOP:
            return Plain(DosPathNotFound);
        case EMFILE:
        case ENFILE:
            return Plain(DosTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBADF:
            return Plain(DosAccessDenied);
        case ENOSPC:
            // A full disk is a short write only while data is being stored; in other operations it
            // means the entry could not be made, which HostFailure reports as TooManyFiles.
            if (op == HostOp::Write || op == HostOp::Close) {
                DosError full;
                full.shortWrite = true;
                return full;
            }
            return DosError{DosAccessDenied, DosCannotMake, -1, false, false};
        case ETXTBSY:
        case EBUSY:
        case EWOULDBLOCK:
            return DosError{DosAccessDenied, DosSharingViolation, -1, false, false};
        case ENAMETOOLONG: {
            DosError tooLong;
            tooLong.badFileName = true;
            return tooLong;
        }
        case EROFS:
            return Critical(CriticalWriteProtect);
        case ENXIO:
        case ENODEV:
            return Critical(CriticalUnknownUnit);
#ifdef ENOMEDIUM
        // Linux only: a drive without a medium in it.
        case ENOMEDIUM:
            return Critical(CriticalNotReady);
#endif
        default:
            return Critical(CriticalGeneralFailure);
    }
}

ErrorCode CriticalErrorFailure(int criticalCode, bool characterDevice) {
    switch (criticalCode) {
        case CriticalWriteProtect:
            return ErrorCode::PermissionDenied;
        case CriticalUnknownUnit:
            return ErrorCode::DeviceUnavailable;
        case CriticalNotReady:
            return characterDevice ? ErrorCode::DeviceTimeout : ErrorCode::DiskNotReady;
        case CriticalUnknownMedium:
            return characterDevice ? ErrorCode::DeviceIoError : ErrorCode::DiskMediaError;
        case CriticalOutOfPaper:
            return ErrorCode::OutOfPaper;
        case CriticalWriteFault:
            return ErrorCode::DeviceFault;
        default:
            return ErrorCode::DeviceIoError;
    }
}

// The order of the tests decides the result. The two flags come first, and a critical code of 0 is
// valid, so -1 marks its absence. otherFailure is the caller's answer for codes not singled out
// here.
ErrorCode HostFailure(const DosError& error, ErrorCode otherFailure, bool characterDevice) {
    if (error.badFileName)
        return ErrorCode::BadFileName;
    if (error.shortWrite)
        return ErrorCode::DiskFull;
    if (error.critical >= 0)
        return CriticalErrorFailure(error.critical, characterDevice);
    // Must precede the test for DosAccessDenied, since MapHostError gives sharing violations that
    // same code and they would end as PathFileAccessError.
    if (error.extended == DosSharingViolation || error.extended == DosLockViolation)
        return ErrorCode::PermissionDenied;
    if (error.code == DosPathNotFound)
        return ErrorCode::PathNotFound;
    if (error.code == DosAccessDenied)
        return error.extended == DosCannotMake ? ErrorCode::TooManyFiles
                                               : ErrorCode::PathFileAccessError;
    return otherFailure;
}

ErrorCode SearchFailure(std::int16_t result) {
    if (result >= 19)
        return CriticalErrorFailure(result - 19, false);
    // A negative result gets here too and wraps, -1 becoming 65535.
    const auto code = static_cast<std::uint16_t>(result);
    switch (code) {
        case DosFileNotFound:
            return ErrorCode::FileNotFound;
        case DosTooManyOpenFiles:
            return ErrorCode::TooManyFiles;
        default:
            return HostFailure(Plain(code), ErrorCode::DeviceIoError);
    }
}

}  // namespace karvex
