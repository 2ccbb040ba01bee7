/*
 * Opens, reads, writes, shortens and closes files named the DOS way, and reports each outcome as a
 * DosError. A name is resolved to a host path, the host file functions then work on file.host, and
 * their results are translated on the way back. Zero becomes a default DosError, a stop becomes
 * one that carries the pending signal, and other values go through MapHostError with the kind of
 * operation. The calls that take only a DosFile need one that an open has filled.
 */
#include "platform/dos_file.h"

#include <string>

#include "platform/dos_fs.h"
#include "platform/host_errors.h"
#include "platform/signals.h"

namespace karvex {
namespace {

HostAccess HostAccessOf(DosAccess access) {
    switch (access) {
        case DosAccess::ReadOnly:
            return HostAccess::ReadOnly;
        case DosAccess::WriteOnly:
            return HostAccess::WriteOnly;
        case DosAccess::ReadWrite:
            return HostAccess::ReadWrite;
    }
    // Reached only by a value outside the three enumerators, which then gets the access that
    // cannot change a file.
    return HostAccess::ReadOnly;
}

DosError Stopped() {
    DosError error;
    error.stop = PendingStopSignal();
    return error;
}

// A host error of an operation on an open file, in DOS terms.
DosError Mapped(int hostError, HostOp op) {
    // HostStopped marks an interrupted run and is no host error to translate, so it is tested
    // before MapHostError is called.
    if (hostError == HostStopped)
        return Stopped();
    return hostError == 0 ? DosError{} : MapHostError(hostError, op);
}

// The host path that a DOS name names, or would name when created; false with the error when
// the name reaches no host directory.
bool HostPathOf(std::string_view dosName, std::string& hostPath, DosError& error) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    // A missing last component passes when its directory exists, because a create needs that path.
    // A plain open of such a name then fails at the host instead. A missing directory further up
    // is refused here.
    if (Succeeded(resolved.error) ||
        (resolved.error.code == DosFileNotFound && resolved.parentExists)) {
        hostPath = resolved.hostPath;
        return true;
    }
    error = resolved.error;
    return false;
}

bool IsMissingFile(int hostError) {
    // Success and a stop are ruled out first, as neither has a meaning for MapHostError.
    return hostError != 0 && hostError != HostStopped &&
           MapHostError(hostError, HostOp::Open).code == DosFileNotFound;
}

// An open that failed, in DOS terms: a missing name is a missing file only when the directory
// that should hold it exists.
DosError OpenFailure(int hostError, const std::string& hostPath) {
    if (hostError == HostStopped)
        return Stopped();
    // The directory is looked up only for a missing-file error; for other errors the argument is
    // simply true.
    return MapHostError(hostError, HostOp::Open,
                        !IsMissingFile(hostError) || HostParentExists(hostPath));
}

}  // namespace

bool IsCharacterDevice(const DosFile& file) {
    return !file.host.regular;
}

DosError OpenDosFile(std::string_view dosName, DosAccess access, DosFile& file) {
    std::string hostPath;
    DosError error;
    if (!HostPathOf(dosName, hostPath, error))
        return error;
    const int hostError = OpenHostFile(hostPath, HostAccessOf(access), file.host);
    return hostError == 0 ? DosError{} : OpenFailure(hostError, hostPath);
}

// The accesses are tried in the order given, and the list must not be empty, since its first
// element is read unchecked. With ReadWrite then ReadOnly, a file that refuses writing is opened
// for reading.
DosError CreateOrOpenDosFile(std::string_view dosName, std::initializer_list<DosAccess> accesses,
                             bool flushAtClose, DosFile& file) {
    std::string hostPath;
    DosError error;
    if (!HostPathOf(dosName, hostPath, error))
        return error;
    const DosAccess first = *accesses.begin();
    int hostError = OpenHostFile(hostPath, HostAccessOf(first), file.host);
    // If the directory is missing too, nothing is created and the first error stands.
    if (IsMissingFile(hostError) && HostParentExists(hostPath)) {
        // Missing: create it empty, close it, and open it as any existing file.
        HostFile created;
        if (const int createError = CreateHostFile(hostPath, created); createError != 0)
            return createError == HostStopped ? Stopped()
                                              : MapHostError(createError, HostOp::Create);
        if (const int closeError = CloseHostFile(created); closeError != 0)
            return MapHostError(closeError, HostOp::Close);
        // This result feeds the loop below, so a new file that refuses the first access still gets
        // the lesser ones.
        hostError = OpenHostFile(hostPath, HostAccessOf(first), file.host);
    }
    // Refused: lesser access may still do.
    for (auto next = accesses.begin() + 1; next != accesses.end(); ++next) {
        // Only a denied access moves on to the next entry; success, a stop or another error ends
        // the loop with hostError as it is.
        if (hostError == 0 || hostError == HostStopped ||
            MapHostError(hostError, HostOp::Open).code != DosAccessDenied)
            break;
        hostError = OpenHostFile(hostPath, HostAccessOf(*next), file.host);
    }
    if (hostError != 0)
        return OpenFailure(hostError, hostPath);
    // Set only after an open has succeeded, as the failure paths return earlier.
    file.host.syncAtClose = flushAtClose;
    return DosError{};
}

DosError ReadDosFile(DosFile& file, std::span<char> buffer, std::size_t& count) {
    return Mapped(ReadHostFile(file.host, buffer, count), HostOp::Read);
}

DosError ReadDosFileAt(DosFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count) {
    return Mapped(ReadHostFileAt(file.host, offset, buffer, count), HostOp::Read);
}

DosError WriteDosFile(DosFile& file, std::span<const char> bytes) {
    // The count is dropped here, so a caller learns of a failure but not how much was written
    // before it.
    std::size_t written = 0;
    return Mapped(WriteHostFile(file.host, bytes, written), HostOp::Write);
}

// For callers that need no count; the overload below hands it back.
DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes) {
    std::size_t written = 0;
    return WriteDosFileAt(file, offset, bytes, written);
}

DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes,
                        std::size_t& count) {
    return Mapped(WriteHostFileAt(file.host, offset, bytes, count), HostOp::Write);
}

DosError TruncateDosFile(DosFile& file) {
    // Changing the length is reported as a write failure, here and in CutDosFile.
    return Mapped(TruncateHostFile(file.host), HostOp::Write);
}

DosError CutDosFile(DosFile& file, std::uint64_t length) {
    return Mapped(CutHostFile(file.host, length), HostOp::Write);
}

DosError DosFileLength(DosFile& file, std::uint64_t& length) {
    return Mapped(HostFileLength(file.host, length), HostOp::Read);
}

DosError CloseDosFile(DosFile& file) {
    // The result is worth checking, as a host may report a failed write only at close.
    return Mapped(CloseHostFile(file.host), HostOp::Close);
}

}  // namespace karvex
