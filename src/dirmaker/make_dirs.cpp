#include "dirmaker/make_dirs.h"

#include <algorithm>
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
#include "dosview/held_directories.h"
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

// The most that is set aside for a description file before it is read: a length beyond it is
// read as it comes.
constexpr std::uint64_t LargestReservation = std::uint64_t{1} << 30;

// A description file of a folder, read whole.
std::string ReadDescriptionFile(const std::string& dosName) {
    DosFile file;
    if (const DosError error = OpenDosFile(dosName, DosAccess::ReadOnly, file); !Succeeded(error))
        RaiseRunError(HostFailure(error, ErrorCode::FileNotFound), sites::OpenDescriptionFile);
    std::string bytes;
    // Room for the whole file at once, where its length can be had: no growing by doubling.
    std::uint64_t length = 0;
    if (Succeeded(DosFileLength(file, length)) && length <= LargestReservation)
        bytes.reserve(static_cast<std::size_t>(length));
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

// A folder's identity, to list it once however many paths lead to it.
using FolderIdentity = ListedDirectoryIdentity;

bool IdentityBefore(const FolderIdentity& a, const FolderIdentity& b) {
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

// One walk of the CD: counting the folders that get a DIR file, or writing them.
struct CdWalk {
    MakeDirsRun& run;
    const MakeDirsHost& host;
    bool writing = false;
    std::vector<FolderIdentity> listed;  // the folders listed so far, in order
    std::uint32_t dirFilesMet = 0;       // folders met that get a DIR file
};

// The entries between two looks at a stop signal, in a large folder.
constexpr std::size_t EntriesBetweenStopChecks = 256;

void EndIfStopAsked(const CdWalk& walk) {
    if (walk.host.stopAsked && walk.host.stopAsked())
        RaiseRunError(ErrorCode::Stop, sites::ListCdFolder);
}

void Warn(const CdWalk& walk, const std::string& warning) {
    if (walk.writing && walk.host.warn)
        walk.host.warn(warning);
}

// Whether the folder was listed before (through another path, a link, a shared extent); if not,
// it counts as listed now.
bool ListedBefore(CdWalk& walk, const FolderIdentity& identity) {
    if (identity == FolderIdentity{})
        return false;  // the host gives no identity: every path counts
    const auto at =
        std::lower_bound(walk.listed.begin(), walk.listed.end(), identity, IdentityBefore);
    if (at != walk.listed.end() && *at == identity)
        return true;
    walk.listed.insert(at, identity);
    return false;
}

// The area's description of a folder: from --areas, else from the description files of the
// folder above it, else its path on the CD.
std::string AreaDescription(MakeDirsRun& run, const std::string& boardPath,
                            const std::string& described) {
    run.areaUsed.resize(run.areas.areas.size(), false);
    if (const AreaLine* area = AreaOf(run.areas, boardPath)) {
        run.areaUsed[static_cast<std::size_t>(area - run.areas.areas.data())] = true;
        return area->description;
    }
    if (!described.empty())
        return described;
    return std::string(FolderPathOnCd(boardPath));
}

// Warns of the files whose line the board would take for an include line.
void WarnOfIncludeLines(const CdWalk& walk, const FolderContents& contents) {
    for (const FolderFile& file : contents.files) {
        if (!file.dosName.empty() && file.dosName.front() == '%')
            Warn(walk, ChildPath(contents.cdPath, file.dosName) +
                           ": its line begins with %, which the board takes for a file to show "
                           "in the line's place");
    }
}

// Reads the folder's description files. A failure fails the run where the folder gets a DIR
// file; else the folder's folders go undescribed, with a warning.
void ReadDescriptionFiles(const CdWalk& walk, FolderContents& contents, bool filesBbs,
                          bool descriptIon, bool holdsFiles) {
    const auto read = [&](std::string_view name, std::optional<std::string>& bytes) {
        try {
            bytes = ReadDescriptionFile(ChildPath(contents.cdPath, name));
        } catch (const RunFailure& failure) {
            if (holdsFiles || failure.code == ErrorCode::Stop)
                throw;
            Warn(walk, Joined({ChildPath(contents.cdPath, name),
                               ": cannot be read; the folders in its folder are not described"}));
        }
    };
    if (filesBbs)
        read(FilesBbsName, contents.filesBbs);
    if (descriptIon)
        read(DescriptIonName, contents.descriptIon);
}

// Lists a folder and, depth first, the folders below it; each one that holds files gets its DIR
// file (or is counted), in the order in which the search meets the folders. described: what the
// description files of the folder above say of it.
void WalkFolder(CdWalk& walk, const std::string& boardPath, const std::string& described) {
    EndIfStopAsked(walk);
    const bool pathFits = FolderPathOnCd(boardPath).size() <= MaxDirPathLength;
    std::shared_ptr<const DirectoryListing> listing;
    if (const DosError error = ListDosDirectory(boardPath, listing); !Succeeded(error)) {
        if (error.stop != 0)
            RaiseRunError(ErrorCode::Stop, sites::ListCdFolder);
        if (!pathFits) {
            Warn(walk, boardPath + ": too deep for a DIR file's PATH line: passed over");
            return;
        }
        RaiseRunError(HostFailure(error, ErrorCode::PathNotFound), sites::ListCdFolder);
    }
    if (ListedBefore(walk, IdentityOfListing(*listing)))
        return;

    FolderContents contents;
    contents.cdPath = boardPath;
    bool holdsFiles = false;
    bool hasFilesBbs = false;
    bool hasDescriptIon = false;
    for (std::size_t position = 0; position < SearchedEntryCount(*listing); ++position) {
        if (position % EntriesBetweenStopChecks == EntriesBetweenStopChecks - 1)
            EndIfStopAsked(walk);
        const std::uint32_t index = SearchedEntryAt(*listing, position);
        const std::string_view dosName = ListedDosName(*listing, index);
        ListedKind kind = ListedKindOf(*listing, index);
        DosEntryStatus status;
        // Counting needs no status where the listing tells the kind.
        if (walk.writing || kind == ListedKind::Unknown) {
            const DosError error = GetDosEntryStatus(*listing, index, status);
            if (error.code == DosFileNotFound && error.critical < 0 && error.stop == 0)
                continue;  // gone since the listing: the search would not meet it either
            if (error.stop != 0)
                RaiseRunError(ErrorCode::Stop, sites::CdEntryStatus);
            if (!Succeeded(error))
                RaiseRunError(HostFailure(error, ErrorCode::FileNotFound), sites::CdEntryStatus);
            kind = (status.attribute & AttributeDirectory) != 0 ? ListedKind::Directory
                                                                : ListedKind::File;
        }
        if (kind == ListedKind::Directory) {
            contents.folders.push_back(
                {std::string(dosName), std::string(ListedViewName(*listing, index))});
            continue;
        }
        const bool filesBbs = dosName == FilesBbsName;
        const bool descriptIon = dosName == DescriptIonName;
        if (!filesBbs && !descriptIon)
            holdsFiles = true;
        if (!walk.writing || !pathFits)
            continue;
        if (filesBbs) {
            hasFilesBbs = true;
        } else if (descriptIon) {
            hasDescriptIon = true;
        } else {
            contents.files.push_back({std::string(dosName),
                                      std::string(ListedViewName(*listing, index)), status.size,
                                      status.date});
        }
    }
    listing.reset();
    if (!pathFits) {
        // Its path does not fit line 3, nor do those of the folders in it.
        if (holdsFiles || !contents.folders.empty())
            Warn(walk, boardPath +
                           ": too deep for a DIR file's PATH line: passed over with the folders "
                           "in it");
        return;
    }
    std::vector<std::string> folderDescriptions(contents.folders.size());
    if (walk.writing) {
        // A folder without files reads its description files only for the folders in it: one
        // that cannot be read leaves them undescribed, but fails no DIR file.
        ReadDescriptionFiles(walk, contents, hasFilesBbs, hasDescriptIon, holdsFiles);
        DirFileTally tally = walk.run.tally;
        DirFileTally none;
        contents.description = AreaDescription(walk.run, boardPath, described);
        const std::string text =
            ComposeDirFile(contents, holdsFiles ? tally : none, folderDescriptions);
        contents.filesBbs.reset();
        contents.descriptIon.reset();
        if (holdsFiles) {
            WarnOfIncludeLines(walk, contents);
            const std::uint32_t count = std::max(walk.run.dirFilesDue, walk.run.dirFiles + 1);
            walk.host.writeDirFile(DirFileName(walk.run.dirFiles + 1, count), text);
            // The figures count once the DIR file is written and closed.
            walk.run.tally = tally;
            ++walk.run.dirFiles;
        }
        contents.files = {};
    } else if (holdsFiles) {
        ++walk.dirFilesMet;
    }
    for (std::size_t i = 0; i < contents.folders.size(); ++i)
        WalkFolder(walk, ChildPath(boardPath, contents.folders[i].dosName), folderDescriptions[i]);
}

}  // namespace

std::string DirFileName(std::uint32_t n, std::uint32_t count) {
    const std::string number = std::to_string(n);
    const std::size_t width = std::to_string(count).size();
    return "DIR" + std::string(width > number.size() ? width - number.size() : 0, '0') + number;
}

bool NamedLikeADirFile(std::string_view hostName) {
    while (!hostName.empty() && (hostName.front() == '.' || hostName.front() == ' '))
        hostName.remove_prefix(1);
    return EqualIgnoringCase(hostName.substr(0, 3), "DIR");
}

std::string CheckMakeDirsCd(MakeDirsRun& run) {
    if (!Succeeded(CheckDosDirectory(run.cdPath)))
        return OptionError("make-dirs",
                           Joined({"CDPATH ", Quoted(run.cdPath), " names no folder"}));
    run.cdBoardPath = BoardPathOf(run.cdPath);
    return {};
}

void CountDirFiles(MakeDirsRun& run, const MakeDirsHost& host) {
    // Each folder listed stays open while its entries are asked for their status.
    const HeldWorkingDirectoryScope workingDirectory;
    CdWalk walk{run, host, false, {}, 0};
    WalkFolder(walk, run.cdBoardPath, {});
    run.dirFilesDue = walk.dirFilesMet;
}

void WriteDirFiles(MakeDirsRun& run, const MakeDirsHost& host) {
    const HeldWorkingDirectoryScope workingDirectory;
    CdWalk walk{run, host, true, {}, 0};
    WalkFolder(walk, run.cdBoardPath, {});
}

}  // namespace karvex
