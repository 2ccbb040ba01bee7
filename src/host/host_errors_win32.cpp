/*
 * Turns a Windows error code into the matching DOS failure in two steps: a range check converts
 * the critical errors by arithmetic, then a switch sorts the remaining codes. The operation
 * matters only for a full disk, and parentExists only for a missing file.
 */
#include <windows.h>

#include "host/host_errors.h"

namespace karvex {

// Windows keeps the error codes of DOS: below 90 most codes mean what they meant under DOS,
// and 19 to 31 are the critical errors 0 to 12 as DOS reported them (the critical-error code
// plus 19). The later codes are mapped to the DOS meaning closest to them.
DosError MapHostError(int hostError, HostOp op, bool parentExists) {
    // A negative value becomes a very large unsigned one, so it misses the range below and ends as
    // a general failure.
    const DWORD error = static_cast<DWORD>(hostError);
    // ERROR_NOT_READY, 21, gives critical error 2. Codes in this range have no case in the switch,
    // so without this step they would all read as a general failure.
    if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)
        return CriticalDosError(static_cast<int>(error - ERROR_WRITE_PROTECT));
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            // Only this code needs parentExists, since Windows reports a missing directory by a
            // code of its own, handled next.
            return PlainDosError(parentExists ? DosFileNotFound : DosPathNotFound);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_DIRECTORY:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_CANT_RESOLVE_FILENAME:
            return PlainDosError(DosPathNotFound);
        case ERROR_TOO_MANY_OPEN_FILES:
            return PlainDosError(DosTooManyOpenFiles);
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_HANDLE:
        case ERROR_INVALID_ACCESS:
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_PRIVILEGE_NOT_HELD:
        case ERROR_DELETE_PENDING:
            return PlainDosError(DosAccessDenied);
        case ERROR_SHARING_VIOLATION:
        case ERROR_PIPE_BUSY:
            return DosError{DosAccessDenied, DosSharingViolation, -1, false, false, 0};
        case ERROR_LOCK_VIOLATION:
            return DosError{DosAccessDenied, DosLockViolation, -1, false, false, 0};
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
            // Running out of room while writing or closing is marked by shortWrite alone; for any
            // other operation it becomes access denied with DosCannotMake.
            if (op == HostOp::Write || op == HostOp::Close) {
                DosError full;
                full.shortWrite = true;
                return full;
            }
            return DosError{DosAccessDenied, DosCannotMake, -1, false, false, 0};
        // Unlike a full disk, this gives the same result whatever the operation was.
        case ERROR_CANNOT_MAKE:
            return DosError{DosAccessDenied, DosCannotMake, -1, false, false, 0};
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: {
            DosError tooLong;
            tooLong.badFileName = true;
            return tooLong;
        }
        case ERROR_NO_MEDIA_IN_DRIVE:
        case ERROR_DEVICE_NOT_CONNECTED:
            return CriticalDosError(CriticalNotReady);
        case ERROR_UNRECOGNIZED_MEDIA:
            return CriticalDosError(CriticalUnknownMedium);
        case ERROR_NOT_SUPPORTED:
        case ERROR_BAD_DEVICE:
            return CriticalDosError(CriticalUnknownUnit);
        // Zero also ends here, so the caller must have checked for success first.
        default:
            return CriticalDosError(CriticalGeneralFailure);
    }
}

}  // namespace karvex
