#include "dirmaker/make_dirs.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_lines.h"
#include "dos/call_sites.h"
#include "dos/dos_attributes.h"
#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_file.h"
#include "dosview/dos_fs.h"
#include "dosview/entry_status.h"
#include "dosview/listing.h"

namespace karvex {
namespace {

// A name joined to a folder's DOS path: "E:\" + "UTILS", "E:\UTILS" + "DOC".
std::string ChildPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || !IsPathSeparator(path.back()))
        path += '\\';
    path += name;
    return path;
}

// The entry of a listing that a typed component finds: the one of that host name, else the one
// whose DOS name is the component's, else the first whose host name equals it ignoring case.
std::optional<std::uint32_t> EntryFor(const DirectoryListing& listing, std::string_view typed) {
    const std::optional<std::string> ruled = ApplyComponentRule(typed);
    const std::string dosForm = ruled ? WithoutFilling(*ruled) : std::string();
    std::optional<std::uint32_t> byDosName;
    std::optional<std::uint32_t> byCase;
    for (std::size_t position = 0; position < SearchedEntryCount(listing); ++position) {
        const std::uint32_t i = SearchedEntryAt(listing, position);
        const std::string_view host = ListedHostName(listing, i);
        if (host == typed)
            return i;
        if (!byDosName && !dosForm.empty() && ListedDosName(listing, i) == dosForm)
            byDosName = i;
        if (!byCase && EqualIgnoringCase(host, typed))
            byCase = i;
    }
    return byDosName ? byDosName : byCase;
}

// The CD path as the board names it: its drive, and each folder on the way by the DOS name of
// the entry that the typed name finds (by its host name upper-cased where it has none).
std::string BoardPathOf(std::string_view typed) {
    const char drive = HasDriveLetter(typed) ? UpperLetter(typed[0]) : CurrentDosDrive();
    const std::string_view rest = WithoutDriveLetter(typed);
    std::vector<std::string> components;
    if (rest.empty() || !IsPathSeparator(rest.front())) {
        const DosCurrentDirectory current = GetDosCurrentDirectory(drive);
        for (const std::string_view component : SplitComponents(current.path))
            components.emplace_back(component);
    }
    for (const std::string_view component : SplitComponents(rest)) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.emplace_back(component);
    }
    std::string board{drive, ':', '\\'};
    std::string listed = board;  // the same folder, named as typed
    for (const std::string& component : components) {
        std::shared_ptr<const DirectoryListing> listing;
        std::string name = UpperCased(component);
        if (Succeeded(ListDosDirectory(listed, listing))) {
            if (const std::optional<std::uint32_t> entry = EntryFor(*listing, component)) {
                if (const std::string_view dos = ListedDosName(*listing, *entry); !dos.empty())
                    name = dos;
            }
        }
        board = ChildPath(board, name);
        listed = ChildPath(listed, component);
    }
    return board;
}

// A description file of a folder, read whole.
std::string ReadDescriptionFile(const std::string& dosName) {
    DosFile file;
    if (const DosError error = OpenDosFile(dosName, DosAccess::ReadOnly, file); !Succeeded(error))
        RaiseRunError(HostFailure(error, ErrorCode::FileNotFound), sites::OpenDescriptionFile);
    std::string bytes;
    std::array<char, 16384> buffer;
    for (;;) {
        std::size_t count = 0;
        if (const DosError error = ReadDosFile(file, buffer, count); !Succeeded(error))
            RaiseRunError(HostFailure(error, ErrorCode::PathFileAccessError),
                          sites::ReadDescriptionFile);
        if (count == 0)
            break;
        bytes.append(buffer.data(), count);
    }
    CloseDosFile(file);  // read only: nothing of the file is lost when its close fails
    return bytes;
}

// A folder that leads back to one above it (through a link of the host) has been listed
// already and is not entered again.
using FolderIdentity = ListedDirectoryIdentity;

// Lists a folder and, depth first, the folders below it: each one that holds files adds its
// contents, in the order in which the search meets the folders.
void WalkFolder(const std::string& boardPath, std::vector<FolderContents>& folders,
                std::vector<FolderIdentity>& above) {
    if (FolderPathOnCd(boardPath).size() > MaxDirPathLength)
        RaiseRunError(ErrorCode::BadFileName, sites::NameCdFolder);
    std::shared_ptr<const DirectoryListing> listing;
    if (const DosError error = ListDosDirectory(boardPath, listing); !Succeeded(error))
        RaiseRunError(HostFailure(error, ErrorCode::PathNotFound), sites::ListCdFolder);
    const FolderIdentity identity = IdentityOfListing(*listing);
    const bool known = identity != FolderIdentity{};
    for (const FolderIdentity& folder : above) {
        if (known && folder == identity)
            return;
    }

    FolderContents contents;
    contents.cdPath = boardPath;
    std::vector<std::string> subfolders;
    for (std::size_t position = 0; position < SearchedEntryCount(*listing); ++position) {
        const std::uint32_t index = SearchedEntryAt(*listing, position);
        const std::string_view dosName = ListedDosName(*listing, index);
        DosEntryStatus status;
        const DosError error = GetDosEntryStatus(*listing, index, status);
        if (error.code == DosFileNotFound && error.critical < 0 && error.stop == 0)
            continue;  // gone since the listing: the search would not meet it either
        if (!Succeeded(error))
            RaiseRunError(HostFailure(error, ErrorCode::FileNotFound), sites::CdEntryStatus);
        if ((status.attribute & AttributeDirectory) != 0) {
            subfolders.emplace_back(dosName);
        } else if (dosName == FilesBbsName) {
            contents.filesBbs = ReadDescriptionFile(ChildPath(boardPath, dosName));
        } else if (dosName == DescriptIonName) {
            contents.descriptIon = ReadDescriptionFile(ChildPath(boardPath, dosName));
        } else {
            contents.files.push_back({std::string(dosName),
                                      std::string(ListedViewName(*listing, index)), status.size,
                                      status.date});
        }
    }
    listing.reset();
    if (!contents.files.empty())
        folders.push_back(std::move(contents));
    above.push_back(identity);
    for (const std::string& subfolder : subfolders)
        WalkFolder(ChildPath(boardPath, subfolder), folders, above);
    above.pop_back();
}

// Writes one DIR file, new: an existing file of its name is never touched. When the writing
// fails, the file is closed and removed, and the failure goes on.
void WriteNewDirFile(const std::string& dosName, std::string_view text) {
    DosFile file;
    if (const DosError error = CreateNewDosFile(dosName, true, file); !Succeeded(error))
        RaiseRunError(HostFailure(error, ErrorCode::PathFileAccessError), sites::CreateDirFile);
    DosError error = WriteDosFile(file, std::span<const char>(text.data(), text.size()));
    CallSite site = sites::WriteDirFile;
    if (Succeeded(error)) {
        error = CloseDosFile(file);
        site = sites::CloseMadeDirFile;
    }
    if (!Succeeded(error)) {
        CloseDosFile(file);
        DeleteDosFile(dosName);
        RaiseRunError(HostFailure(error, ErrorCode::DeviceIoError), site);
    }
}

}  // namespace

std::string DirFileName(std::uint32_t n) {
    return "DIR" + std::to_string(n);
}

std::string CheckMakeDirsPaths(MakeDirsRun& run) {
    if (!Succeeded(CheckDosDirectory(run.cdPath)))
        return OptionError("make-dirs",
                           Joined({"CDPATH ", Quoted(run.cdPath), " names no folder"}));
    std::shared_ptr<const DirectoryListing> listing;
    if (!Succeeded(CheckDosDirectory(run.dest)) || !Succeeded(ListDosDirectory(run.dest, listing)))
        return OptionError("make-dirs", Joined({"DEST ", Quoted(run.dest), " names no folder"}));
    for (std::size_t position = 0; position < SearchedEntryCount(*listing); ++position) {
        const std::uint32_t i = SearchedEntryAt(*listing, position);
        const std::string_view host = ListedHostName(*listing, i);
        const std::string_view dos = ListedDosName(*listing, i);
        if (EqualIgnoringCase(host.substr(0, 3), "DIR") ||
            EqualIgnoringCase(dos.substr(0, 3), "DIR"))
            return OptionError("make-dirs",
                               Joined({"DEST ", Quoted(run.dest), " holds ", Quoted(host),
                                       " already: nothing is overwritten"}));
    }
    run.cdBoardPath = BoardPathOf(run.cdPath);
    return {};
}

std::vector<FolderContents> ListCdFolders(const MakeDirsRun& run) {
    std::vector<FolderContents> folders;
    std::vector<FolderIdentity> above;
    WalkFolder(run.cdBoardPath, folders, above);
    return folders;
}

void WriteNextDirFile(MakeDirsRun& run, FolderContents& folder) {
    run.areaUsed.resize(run.areas.areas.size(), false);
    if (const AreaLine* area = AreaOf(run.areas, folder.cdPath)) {
        folder.description = area->description;
        run.areaUsed[static_cast<std::size_t>(area - run.areas.areas.data())] = true;
    } else {
        folder.description = FolderPathOnCd(folder.cdPath);
    }
    // The figures count once the DIR file is written and closed.
    DirFileTally tally = run.tally;
    const std::string text = ComposeDirFile(folder, tally);
    WriteNewDirFile(ChildPath(run.dest, DirFileName(run.dirFiles + 1)), text);
    run.tally = tally;
    ++run.dirFiles;
}

}  // namespace karvex
