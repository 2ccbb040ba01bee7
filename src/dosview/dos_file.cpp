#include "dosview/dos_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>

#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_ops.h"
#include "dosview/held_directories.h"
#include "host/host_errors.h"
#include "host/host_file.h"

// Each operation resolves its name, or takes its open file, and hands it to the operations of
// its drive's kind (drive_ops.h).
namespace karvex {

bool IsCharacterDevice(const DosFile& file) {
    return std::visit([](const auto& open) { return IsDevice(open); }, file.open);
}

bool IsWriteOnly(const DosFile& file) {
    return std::visit([](const auto& open) { return IsOpenedWriteOnly(open); }, file.open);
}

DosError OpenDosFile(std::string_view dosName, DosAccess access, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    return std::visit(
        [&](const auto& location) { return OpenByName(location, resolved, access, file); },
        resolved.location);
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
        const int hostError = OpenHostFileReading(directory, name.data(), HostFileOf(file), buffer,
                                                  count, hostReadError);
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
    return std::visit(
        [&](const auto& location) {
            return OpenByNameReading(location, resolved, file, buffer, count, readError);
        },
        resolved.location);
}

DosError CreateOrOpenDosFile(std::string_view dosName, std::initializer_list<DosAccess> accesses,
                             bool flushAtClose, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    return std::visit(
        [&](const auto& location) {
            return CreateOrOpenByName(location, resolved, accesses, flushAtClose, file);
        },
        resolved.location);
}

namespace {

// The host path of a host folder's file that a resolved name names (or would name, when
// missing): the error when the name reaches no folder of the host, or lies on a CD image.
DosError FolderFileOf(const ResolvedPath& resolved, std::string& hostPath) {
    return std::visit(
        [&](const auto& location) { return FolderFilePath(location, resolved, hostPath); },
        resolved.location);
}

bool FolderFileOf(std::string_view dosName, std::string& hostPath, DosError& error) {
    error = FolderFileOf(ResolveDosPath(dosName), hostPath);
    return Succeeded(error);
}

// The host file that an operation changes, or nullptr with the error: a CD image's file is
// never written.
HostFile* FileToChange(DosFile& file, DosError& error) {
    return std::visit([&error](auto& open) { return FileToChange(open, error); }, file.open);
}

}  // namespace

DosError CreateNewDosFile(std::string_view dosName, bool flushAtClose, DosFile& file) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (Succeeded(resolved.error))
        return PlainDosError(DosFileExists);
    std::string hostPath;
    if (const DosError error = FolderFileOf(resolved, hostPath); !Succeeded(error))
        return error;
    HostFile& host = HostFileOf(file);
    if (const int hostError = CreateNewHostFile(hostPath, host); hostError != 0) {
        if (hostError == HostStop)
            return StopError();
        if (IsExistingEntryError(hostError))
            return PlainDosError(DosFileExists);
        return MapHostError(hostError, HostOp::Create);
    }
    host.syncAtClose = flushAtClose;
    return DosError{};
}

DosError DeleteDosFile(std::string_view dosName) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (!Succeeded(resolved.error))
        return resolved.error;
    std::string hostPath;
    if (const DosError error = FolderFileOf(resolved, hostPath); !Succeeded(error))
        return error;
    if (const int hostError = RemoveHostFile(hostPath); hostError != 0)
        return MapHostError(hostError, HostOp::Create);
    return DosError{};
}

DosError ReadDosFile(DosFile& file, std::span<char> buffer, std::size_t& count) {
    return std::visit([&](auto& open) { return ReadOpen(open, buffer, count); }, file.open);
}

DosError ReadDosFileAt(DosFile& file, std::uint64_t offset, std::span<char> buffer,
                       std::size_t& count) {
    return std::visit([&](auto& open) { return ReadOpenAt(open, offset, buffer, count); },
                      file.open);
}

DosError WriteDosFile(DosFile& file, std::span<const char> bytes) {
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    std::size_t written = 0;
    return Mapped(WriteHostFile(*host, bytes, written), HostOp::Write);
}

DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes) {
    std::size_t written = 0;
    return WriteDosFileAt(file, offset, bytes, written);
}

DosError WriteDosFileAt(DosFile& file, std::uint64_t offset, std::span<const char> bytes,
                        std::size_t& count) {
    count = 0;
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    return Mapped(WriteHostFileAt(*host, offset, bytes, count), HostOp::Write);
}

DosError TruncateDosFile(DosFile& file) {
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    return Mapped(TruncateHostFile(*host), HostOp::Write);
}

DosError CutDosFile(DosFile& file, std::uint64_t length) {
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    return Mapped(CutHostFile(*host, length), HostOp::Write);
}

DosError DosFileLength(DosFile& file, std::uint64_t& length) {
    return std::visit([&length](auto& open) { return LengthOf(open, length); }, file.open);
}

DosError LockDosFile(DosFile& file) {
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    return Mapped(LockHostFile(*host), HostOp::Write);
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
    DosError error;
    HostFile* const host = FileToChange(file, error);
    if (host == nullptr)
        return error;
    std::string modelPath;
    if (!FolderFileOf(modelDosName, modelPath, error))
        return error;
    return Mapped(TakeHostFileMode(*host, modelPath), HostOp::Write);
}

DosError SyncDosDirectoryOf(std::string_view dosName) {
    std::string hostPath;
    DosError error;
    if (!FolderFileOf(dosName, hostPath, error))
        return error;
    return Mapped(SyncHostDirectoryOf(hostPath), HostOp::Write);
}

DosError CloseDosFile(DosFile& file) {
    const DosError error = std::visit([](auto& open) { return CloseOpen(open); }, file.open);
    // A file that is closed is a closed handle, whichever kind of file it was.
    file.open = HostFile{};
    return error;
}

}  // namespace karvex
