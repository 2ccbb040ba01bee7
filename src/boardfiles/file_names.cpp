#include "boardfiles/file_names.h"

#include <optional>

#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"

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

namespace {

// Whether a name's last component can stand in for another's: one component, neither "." nor
// "..", which the rule takes as it stands.
bool IsPlainComponent(std::string_view component) {
    if (component.empty() || component == "." || component == "..")
        return false;
    for (const char ch : component) {
        if (IsPathSeparator(ch) || ch == ':')
            return false;
    }
    return true;
}

}  // namespace

ErrorCode QualifyInDirectory(DirectoryNames& names, std::string_view directory,
                             std::string_view component, const FullName*& fullName) {
    fullName = &names.fullName;
    // A device name is told by the first five characters: the directory holds them.
    const bool reusable =
        directory.size() >= 5 && IsPathSeparator(directory.back()) && IsPlainComponent(component);
    if (reusable && names.known && names.directory == directory) {
        FullName& full = names.fullName;
        NameComponent& last = full.components.back();
        AssignBytes(last.given, component);
        last.refused = !ApplyComponentRuleTo(component, last.dosForm);
        if (last.refused)
            last.dosForm.assign(UpperCased(component));
        last.end = directory.size() + component.size();
        full.text.resize(names.directoryText);
        full.text.append(last.dosForm);
        full.countedLength = names.directoryCounted + last.dosForm.size();
        return full.countedLength > MaxFullNameLength ? ErrorCode::BadFileName : ErrorCode::None;
    }
    names.known = false;
    std::string name(directory);
    name.append(component);
    QualifyResult qualified = QualifyFileName(name, CurrentNameContext(name));
    names.fullName = std::move(qualified.fullName);
    if (qualified.failure != ErrorCode::None || !reusable || names.fullName.components.empty())
        return qualified.failure;
    const std::size_t lastLength = names.fullName.components.back().dosForm.size();
    names.known = true;
    names.directory.assign(directory);
    names.directoryText = names.fullName.text.size() - lastLength;
    names.directoryCounted = names.fullName.countedLength - lastLength;
    return ErrorCode::None;
}

}  // namespace karvex
