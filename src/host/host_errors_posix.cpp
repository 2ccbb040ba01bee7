/*
 * Sorts an errno value into the matching DOS failure with a single switch, keeping no state and
 * asking the host nothing, so the caller supplies the operation and whether the parent directory
 * exists.
 */
#include "host/host_errors.h"

#include <cerrno>

namespace karvex {

DosError MapHostError(int hostErrno, HostOp op, bool parentExists) {
    switch (hostErrno) {
        case ENOENT:
            return PlainDosError(parentExists ? DosFileNotFound : DosPathNotFound);
        case ENOTDIR:
        case ELOOP:
            return PlainDosError(DosPathNotFound);
        case EMFILE:
        case ENFILE:
            return PlainDosError(DosTooManyOpenFiles);
        case EACCES:
        case EPERM:
        case EISDIR:
        case EBADF:
            return PlainDosError(DosAccessDenied);
        case ENOSPC:
        // A file grown to the process's size limit (SIGXFSZ ignored) cannot take more either.
        case EFBIG:
            // The operation decides: ENOSPC on Write or Close gives a result marked only by
            // shortWrite, while on Create it gives access denied with DosCannotMake.
            if (op == HostOp::Write || op == HostOp::Close) {
                DosError full;
                full.shortWrite = true;
                return full;
            }
            return DosError{DosAccessDenied, DosCannotMake, -1, false, false, 0};
        case ETXTBSY:
        case EBUSY:
        // LockHostFile gives this when another process holds the lock, so a held lock reads as a
        // sharing violation.
        case EWOULDBLOCK:
            return DosError{DosAccessDenied, DosSharingViolation, -1, false, false, 0};
        case ENAMETOOLONG: {
            DosError tooLong;
            tooLong.badFileName = true;
            return tooLong;
        }
        case EROFS:
            return CriticalDosError(CriticalWriteProtect);
        case ENXIO:
        case ENODEV:
            return CriticalDosError(CriticalUnknownUnit);
#ifdef ENOMEDIUM
        // Linux only: a drive without a medium in it.
        case ENOMEDIUM:
            return CriticalDosError(CriticalNotReady);
#endif
        // Zero lands here too, so call this only after a failure.
        default:
            return CriticalDosError(CriticalGeneralFailure);
    }
}

}  // namespace karvex
