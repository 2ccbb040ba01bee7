#include "boardfiles/file_names.h"

#include "dos/dos_text.h"
#include "platform/dos_fs.h"

namespace karvex {
namespace {

// The current drive and, when the name needs it, the current directory of the name's drive:
// the working directory on the current drive, the root on every other drive.
NameContext CurrentNameContext(std::string_view name) {
    NameContext context;
    // A name with its own drive letter needs no current drive (the host is not asked).
    context.currentDrive = HasDriveLetter(name) ? UpperLetter(name[0]) : CurrentDosDrive();
    context.currentDirectoryDrive = context.currentDrive;
    const std::string_view path = WithoutDriveLetter(name);
    if (!path.empty() && IsPathSeparator(path.front()))
        return context;  // from the root: no current directory goes into it
    const DosCurrentDirectory current = GetDosCurrentDirectory(context.currentDirectoryDrive);
    context.currentDirectoryKnown = Succeeded(current.error);
    if (context.currentDirectoryKnown) {
        for (const std::string_view component : SplitComponents(current.path))
            context.currentDirectory.emplace_back(component);
    }
    return context;
}

bool IsMissing(const DosError& error) {
    return error.code == DosFileNotFound || error.code == DosPathNotFound;
}

}  // namespace

FileToOpen NameFileToOpen(std::string_view name) {
    FileToOpen result;
    QualifyResult qualified = QualifyFileName(name, CurrentNameContext(name));
    if (qualified.failure != ErrorCode::None) {
        result.failure = qualified.failure;
        return result;
    }
    result.fullName = std::move(qualified.fullName);
    const DosNameLookup resolved = LookUpDosName(name);
    if (IsMissing(resolved.error)) {
        // A refused component that no host entry answers to is the name's fault.
        for (const NameComponent& component : result.fullName.components) {
            if (component.refused &&
                IsMissing(LookUpDosName(name.substr(0, component.end)).error)) {
                result.failure = ErrorCode::BadFileName;
                return result;
            }
        }
    }
    if (resolved.error.code == DosFileNotFound && resolved.parentExists) {
        result.dosName = name;
    } else if (!Succeeded(resolved.error)) {
        result.nameError = resolved.error;
    } else {
        result.dosName = name;
    }
    return result;
}

}  // namespace karvex
