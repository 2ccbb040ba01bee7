/*
 * Translates what DOS calls report into the failures of the run, and search results into words for
 * messages. A search result packs two kinds of error into one number: below 19 it is a DOS error
 * code, from 19 up a critical-error code plus 19. SearchFailure takes the two apart and passes
 * them on to CriticalErrorFailure or, for most DOS codes, to HostFailure. HostFailure itself uses
 * CriticalErrorFailure when the error carries a critical code.
 */
#include "dos/dos_errors.h"

namespace karvex {

// The kind of device matters for two codes only, not ready and unknown medium. Codes without a
// case, general failure among them, become DeviceIoError.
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

// The first test that matches decides, so the order is part of the rule: a stop request outranks
// everything else.
ErrorCode HostFailure(const DosError& error, ErrorCode otherFailure, bool characterDevice) {
    if (error.stop != 0)
        return ErrorCode::Stop;
    if (error.badFileName)
        return ErrorCode::BadFileName;
    if (error.shortWrite)
        return ErrorCode::DiskFull;
    // 0 is a real code (write protect) and -1 means none, so this cannot be a test for non-zero.
    if (error.critical >= 0)
        return CriticalErrorFailure(error.critical, characterDevice);
    // Tested before the access-denied code below, which would otherwise turn a violation reported
    // with code 5 into PathFileAccessError.
    if (error.extended == DosSharingViolation || error.extended == DosLockViolation)
        return ErrorCode::PermissionDenied;
    if (error.code == DosPathNotFound)
        return ErrorCode::PathNotFound;
    if (error.code == DosAccessDenied)
        return error.extended == DosCannotMake ? ErrorCode::TooManyFiles
                                               : ErrorCode::PathFileAccessError;
    return otherFailure;
}

std::string SearchResultMeaning(std::int16_t result) {
    static constexpr const char* CriticalMeanings[] = {
        "write-protected disk", "unknown unit",  "drive not ready",
        "unknown command",      "data error",    "bad request structure length",
        "seek error",           "unknown media", "sector not found",
        "printer out of paper", "write fault",   "read fault",
        "general failure"};
    // The bounds keep the index within the 13 texts, which must stand in code order. 21 gives
    // index 2, "drive not ready (critical error 2)"; 32 falls through to "failure (DOS error 32)".
    if (result >= CriticalErrorResult(0) && result <= CriticalErrorResult(CriticalGeneralFailure)) {
        const int code = result - CriticalErrorResult(0);
        return std::string(CriticalMeanings[code]) + " (critical error " + std::to_string(code) +
               ")";
    }
    std::string meaning;
    switch (result) {
        case DosFileNotFound:
            meaning = "file not found";
            break;
        case DosPathNotFound:
            meaning = "path not found";
            break;
        case DosTooManyOpenFiles:
            meaning = "too many open files";
            break;
        case DosAccessDenied:
            meaning = "access denied";
            break;
        case DosInvalidDrive:
            meaning = "invalid drive";
            break;
        case DosNoMoreFiles:
            meaning = "no more files";
            break;
        default:
            meaning = "failure";
            break;
    }
    return meaning + " (DOS error " + std::to_string(result) + ")";
}

ErrorCode SearchFailure(std::int16_t result) {
    if (result >= CriticalErrorResult(0))
        return CriticalErrorFailure(result - CriticalErrorResult(0), false);
    // A negative result lands here too; as an unsigned number it matches no DOS code and ends as
    // DeviceIoError.
    const auto code = static_cast<std::uint16_t>(result);
    // These two codes are settled here because HostFailure would give them otherFailure.
    switch (code) {
        case DosFileNotFound:
            return ErrorCode::FileNotFound;
        case DosTooManyOpenFiles:
            return ErrorCode::TooManyFiles;
        default:
            return HostFailure(PlainDosError(code), ErrorCode::DeviceIoError);
    }
}

}  // namespace karvex
