#include "dosview/dos_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"
#include "dosview/held_directories.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/signals.h"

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
    return HostAccess::ReadOnly;
}

DosError StopError() {
    DosError error;
    error.stop = PendingStopSignal();
    return error;
}

// A host error of an operation on an open file, in DOS terms.
DosError Mapped(int hostError, HostOp op) {
    if (hostError == HostStop)
        return StopError();
    return hostError == 0 ? DosError{} : MapHostError(hostError, op);
}

// The host path that a resolved DOS name names, or would name when created; false with the
// error when the name reaches no host directory.
bool HostPathOf(const ResolvedPath& resolved, std::string& hostPath, DosError& error) {
    if (Succeeded(resolved.error) ||
        (resolved.error.code == DosFileNotFound && resolved.parentExists)) {
        hostPath = resolved.hostPath;
        return true;
    }
    error = resolved.error;
    return false;
}

bool IsMissingFile(int hostError) {
    return hostError != 0 && hostError != HostStop &&
           MapHostError(hostError, HostOp::Open).code == DosFileNotFound;
}

// An open that failed, in DOS terms: a missing name is a missing file only when the directory
// that should hold it exists.
DosError OpenFailure(int hostError, const std::string& hostPath) {
    if (hostError == HostStop)
        return StopError();
    return MapHostError(hostError, HostOp::Open,
                        !IsMissingFile(hostError) || HostParentExists(hostPath));
}

// A CD is read-only: what would write to it, or create on it, is refused as DOS refuses it.
DosError ReadOnlyMedium() {
    return PlainDosError(DosAccessDenied);
}

// A file of an image, read at offset: a read that fails inside the image (truncated, damaged,
// a host read error) is the drive's general failure.
DosError ReadImageFile(DosFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count) {
    if (const int signal = PendingStopSignal(); signal != 0) {
        count = 0;
        DosError error;
        error.stop = signal;
        return error;
    }
    if (ReadCdFile(*file.image, *file.imageDirectory, *file.imageEntry, offset, buffer, count) !=
        CdStatus::Ok)
        return CriticalDosError(CriticalGeneralFailure);
    return DosError{};
}

// Opens a file that a name resolved into an image names: a directory, and any access but
// reading, are refused.
DosError OpenImageFile(const ResolvedPath& resolved, DosAccess access, DosFile& file) {
    if (!Succeeded(resolved.error))
        return resolved.error;
    if (resolved.imageEntry == nullptr ||
        (resolved.imageEntry->attribute & AttributeDirectory) != 0 || access != DosAccess::ReadOnly)
        return ReadOnlyMedium();
    file.host = HostFile{};
    file.image = resolved.image;
    file.imageEntry = resolved.imageEntry;
    file.imageDirectory = resolved.imageDirectory;
    file.imagePosition = 0;
    return DosError{};
}

}  // namespace

bool IsCharacterDevice(const DosFile& file) {
    return file.image == nullptr && !file.host.regular;
}

bool IsWriteOnly(const DosFile& file) {
    return file.image == nullptr && file.host.writeOnly;
}

DosError OpenDosFile(std::string_view dosName, DosAccess access, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (resolved.image != nullptr)
        return OpenImageFile(resolved, access, file);
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    const int hostError = OpenHostFile(hostPath, HostAccessOf(access), file.host);
    return hostError == 0 ? DosError{} : OpenFailure(hostError, hostPath);
}

namespace {

// The longest host name that a component opens directly.
constexpr std::size_t LongestHostName = 255;

// The last component of a DOS name with its filling removed, as a zero-ended host name to
// open: false when nothing is left, when it names "." or "..", or when it holds a zero byte
// or is longer than a host name.
bool ExactHostName(std::string_view component, std::array<char, LongestHostName + 1>& name,
                   std::string_view& exact) {
    const std::size_t dot = component.find('.');
    const std::string_view base = WithoutTrailingBlanks(component.substr(0, dot));
    std::string_view extension;
    if (dot != std::string_view::npos)
        extension = WithoutTrailingBlanks(component.substr(dot + 1));
    const std::size_t length = base.size() + (extension.empty() ? 0 : 1 + extension.size());
    if (length == 0 || length > LongestHostName || component.find('\0') != std::string_view::npos)
        return false;
    char* out = std::copy(base.begin(), base.end(), name.data());
    if (!extension.empty()) {
        *out++ = '.';
        out = std::copy(extension.begin(), extension.end(), out);
    }
    *out = '\0';
    exact = std::string_view(name.data(), length);
    return exact != "." && exact != "..";
}

}  // namespace

DosError OpenDosFileReading(std::string_view dosName, DosFile& file, std::span<char> buffer,
                            std::size_t& count, DosError& readError) {
    readError = DosError{};
    file.image = nullptr;
    file.imageEntry = nullptr;
    file.imageDirectory = nullptr;
    file.imagePosition = 0;
    int hostReadError = 0;
    std::string_view component;
    std::array<char, LongestHostName + 1> name;
    std::string_view exact;
    if (const HostDirectory* directory = SearchedDirectoryOf(dosName, component);
        directory != nullptr && ExactHostName(component, name, exact)) {
        // By the exact name first, or by the host name that the listing, still valid, finds
        // for it; then, when that misses, by the full rules.
        std::string_view listed;
        if (ResolveInSearchedDirectory(exact, listed) == ListedResolution::Listed)
            *std::copy(listed.begin(), listed.end(), name.data()) = '\0';
        const int hostError =
            OpenHostFileReading(directory, name.data(), file.host, buffer, count, hostReadError);
        if (hostError == 0) {
            readError = Mapped(hostReadError, HostOp::Read);
            return DosError{};
        }
        if (hostError == HostStop)
            return StopError();
        // The entry is there but will not open: the full rules would find it and fail alike.
        // Only a name that was not found is theirs to look for.
        const DosError failure = MapHostError(hostError, HostOp::Open, true);
        if (failure.code != DosFileNotFound && failure.code != DosPathNotFound &&
            !failure.badFileName)
            return failure;
    }
    // Anything else goes by the full rules.
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (resolved.image != nullptr) {
        if (const DosError error = OpenImageFile(resolved, DosAccess::ReadOnly, file);
            !Succeeded(error))
            return error;
        readError = ReadDosFile(file, buffer, count);
        return DosError{};
    }
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    const int hostError =
        OpenHostFileReading(nullptr, hostPath.c_str(), file.host, buffer, count, hostReadError);
    if (hostError != 0)
        return OpenFailure(hostError, hostPath);
    readError = Mapped(hostReadError, HostOp::Read);
    return DosError{};
}

DosError CreateOrOpenDosFile(std::string_view dosName, std::initializer_list<DosAccess> accesses,
                             bool flushAtClose, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (resolved.image != nullptr) {
        // An existing file of the image opens for reading when reading is among the accesses;
        // nothing is created on a CD.
        if (!Succeeded(resolved.error))
            return resolved.error.code == DosFileNotFound ? ReadOnlyMedium() : resolved.error;
        if (std::find(accesses.begin(), accesses.end(), DosAccess::ReadOnly) == accesses.end())
            return ReadOnlyMedium();
        return OpenImageFile(resolved, DosAccess::ReadOnly, file);
    }
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    const DosAccess first = *accesses.begin();
    int hostError = OpenHostFile(hostPath, HostAccessOf(first), file.host);
    if (IsMissingFile(hostError) && HostParentExists(hostPath)) {
        // Missing: create it empty, close it, and open it as any existing file.
        HostFile created;
        if (const int createError = CreateHostFile(hostPath, created); createError != 0)
            return createError == HostStop ? StopError()
                                           : MapHostError(createError, HostOp::Create);
        if (const int closeError = CloseHostFile(created); closeError != 0)
            return MapHostError(closeError, HostOp::Close);
        hostError = OpenHostFile(hostPath, HostAccessOf(first), file.host);
    }
    // Refused: lesser access may still do.
    for (auto next = accesses.begin() + 1; next != accesses.end(); ++next) {
        if (hostError == 0 || hostError == HostStop ||
            MapHostError(hostError, HostOp::Open).code != DosAccessDenied)
            break;
        hostError = OpenHostFile(hostPath, HostAccessOf(*next), file.host);
    }
    if (hostError != 0)
        return OpenFailure(hostError, hostPath);
    file.host.syncAtClose = flushAtClose;
    return DosError{};
}

DosError CreateNewDosFile(std::string_view dosName, bool flushAtClose, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (resolved.image != nullptr)
        return Succeeded(resolved.error) ? PlainDosError(DosFileExists) : ReadOnlyMedium();
    if (Succeeded(resolved.error))
        return PlainDosError(DosFileExists);
    std::string hostPath;
    DosError error;
    if (!HostPathOf(resolved, hostPath, error))
        return error;
    if (const int hostError = CreateNewHostFile(hostPath, file.host); hostError != 0) {
        if (hostError == HostStop)
            return StopError();
        if (IsExistingEntryError(hostError))
            return PlainDosError(DosFileExists);
        return MapHostError(hostError, HostOp::Create);
    }
    file.host.syncAtClose = flushAtClose;
    return DosError{};
}

DosError DeleteDosFile(std::string_view dosName) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (!Succeeded(resolved.error))
        return resolved.error;
    if (resolved.image != nullptr)
        return ReadOnlyMedium();
    if (const int hostError = RemoveHostFile(resolved.hostPath); hostError != 0)
        return MapHostError(hostError, HostOp::Create);
    return DosError{};
}

DosError ReadDosFile(DosFile& file, std::span<char> buffer, std::size_t& count) {
    if (file.image != nullptr) {
        const DosError error = ReadImageFile(file, file.imagePosition, buffer, count);
        file.imagePosition += count;
        return error;
    }
    return Mapped(ReadHostFile(file.host, buffer, count), HostOp::Read);
}

DosError ReadDosFileAt(DosFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count) {
    if (file.image != nullptr)
        return ReadImageFile(file, offset, buffer, count);
    return Mapped(ReadHostFileAt(file.host, offset, buffer, count), HostOp::Read);
}

DosError WriteDosFile(DosFile& file, std::span<const char> bytes) {
    if (file.image != nullptr)
        return ReadOnlyMedium();
    std::size_t written = 0;
    return Mapped(WriteHostFile(file.host, bytes, written), HostOp::Write);
}

DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes) {
    if (file.image != nullptr)
        return ReadOnlyMedium();
    std::size_t written = 0;
    return WriteDosFileAt(file, offset, bytes, written);
}

DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes,
                        std::size_t& count) {
    return Mapped(WriteHostFileAt(file.host, offset, bytes, count), HostOp::Write);
}

DosError TruncateDosFile(DosFile& file) {
    if (file.image != nullptr)
        return ReadOnlyMedium();
    return Mapped(TruncateHostFile(file.host), HostOp::Write);
}

DosError CutDosFile(DosFile& file, std::uint64_t length) {
    return Mapped(CutHostFile(file.host, length), HostOp::Write);
}

DosError DosFileLength(DosFile& file, std::uint64_t& length) {
    if (file.image != nullptr) {
        length = file.imageEntry->length;
        return DosError{};
    }
    return Mapped(HostFileLength(file.host, length), HostOp::Read);
}

namespace {

// The host path of a folder's file that a DOS name names (or would name, when missing); false
// with the error when the name reaches no folder of the host.
bool FolderFileOf(std::string_view dosName, std::string& hostPath, DosError& error) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (resolved.image != nullptr) {
        error = ReadOnlyMedium();
        return false;
    }
    return HostPathOf(resolved, hostPath, error);
}

}  // namespace

DosError LockDosFile(DosFile& file) {
    if (file.image != nullptr)
        return ReadOnlyMedium();
    return Mapped(LockHostFile(file.host), HostOp::Write);
}

DosError RemoveDosFile(std::string_view dosName) {
    std::string hostPath;
    DosError error;
    if (!FolderFileOf(dosName, hostPath, error))
        return error;
    return Mapped(RemoveHostFile(hostPath), HostOp::Create);
}

DosError ReplaceDosFile(std::string_view from, std::string_view to) {
    std::string fromPath;
    std::string toPath;
    DosError error;
    if (!FolderFileOf(from, fromPath, error) || !FolderFileOf(to, toPath, error))
        return error;
    return Mapped(RenameHostFileOver(fromPath, toPath), HostOp::Create);
}

DosError LinkDosFile(std::string_view existing, std::string_view newName) {
    std::string existingPath;
    std::string newPath;
    DosError error;
    if (!FolderFileOf(existing, existingPath, error) || !FolderFileOf(newName, newPath, error))
        return error;
    return Mapped(LinkHostFile(existingPath, newPath), HostOp::Create);
}

DosError CheckDosFileReplaceable(std::string_view dosName) {
    std::string hostPath;
    DosError error;
    if (!FolderFileOf(dosName, hostPath, error))
        return error;
    return Mapped(HostFileReplaceable(hostPath), HostOp::Open);
}

DosError TakeDosFileMode(DosFile& file, std::string_view modelDosName) {
    std::string modelPath;
    DosError error;
    if (file.image != nullptr)
        return ReadOnlyMedium();
    if (!FolderFileOf(modelDosName, modelPath, error))
        return error;
    return Mapped(TakeHostFileMode(file.host, modelPath), HostOp::Write);
}

DosError SyncDosDirectoryOf(std::string_view dosName) {
    std::string hostPath;
    DosError error;
    if (!FolderFileOf(dosName, hostPath, error))
        return error;
    return Mapped(SyncHostDirectoryOf(hostPath), HostOp::Write);
}

DosError CloseDosFile(DosFile& file) {
    if (file.image != nullptr) {
        file.image = nullptr;
        file.imageEntry = nullptr;
        file.imageDirectory = nullptr;
        file.imagePosition = 0;
        return DosError{};
    }
    return Mapped(CloseHostFile(file.host), HostOp::Close);
}

}  // namespace karvex
