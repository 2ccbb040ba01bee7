#include "boardfiles/file_names.h"

#include "platform/host_file.h"

namespace karvex {
namespace {

constexpr char HostDrive = 'C';

std::string HostName(const NameComponent& component) {
    std::string name = component.given;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

}  // namespace

FileToOpen NameFileToOpen(std::string_view name) {
    FileToOpen result;
    NameContext context;
    context.currentDrive = HostDrive;
    context.currentDirectoryDrive = HostDrive;
    context.currentDirectoryKnown = HostWorkingDirectory(context.currentDirectory);
    QualifyResult qualified = QualifyFileName(name, context);
    if (qualified.failure != ErrorCode::None) {
        result.failure = qualified.failure;
        return result;
    }
    result.fullName = std::move(qualified.fullName);
    const FullName& full = result.fullName;
    if (full.drive != HostDrive) {
        result.failure = ErrorCode::PathNotFound;
        return result;
    }
    std::string path;
    if (full.wholeCurrentDirectory) {
        path = ".";
    } else {
        for (std::size_t i = 0; i < full.currentDirectoryKept; ++i)
            path += "/" + full.currentDirectory[i];
    }
    for (const NameComponent& component : full.components) {
        path += "/" + HostName(component);
        if (component.refused && !HostEntryExists(path)) {
            result.failure = ErrorCode::BadFileName;
            return result;
        }
    }
    if (path.empty())
        path = "/";
    result.hostPath = path;
    return result;
}

}  // namespace karvex
