#include "platform/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "platform/dos_text.h"
#include "platform/host_retry.h"

namespace karvex {
namespace {

constexpr std::array<DosDrive, 1> DriveTable = {{{'C', "/"}}};

// How many directory listings are kept. A path is resolved component by component, each
// through its own directory, so this is more than the deepest path that is resolved again and
// again (a name of at most 129 characters has at most 64 components).
constexpr std::size_t KeptListingLimit = 64;

// A directory whose last change lies this close before its listing was taken may have
// changed again within the same tick of the file system's clock without its time showing it.
constexpr std::int64_t RacySeconds = 2;

std::vector<std::shared_ptr<const DirectoryListing>> keptListings;
std::uint64_t scansMade = 0;

timespec ModifiedTime(const struct stat& status) {
#if defined(__APPLE__)
    return status.st_mtimespec;
#else
    return status.st_mtim;
#endif
}

DosError Plain(std::uint16_t code) {
    DosError error;
    error.code = code;
    error.extended = code;
    return error;
}

bool RefusedCharacter(unsigned char ch, bool wildcards) {
    if (ch < 0x20)
        return true;
    if (ch == '*' || ch == '?')
        return !wildcards;
    return std::string_view("\"+,:;<=>[]|\\/").find(static_cast<char>(ch)) !=
           std::string_view::npos;
}

std::string JoinHost(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

// The components of a DOS name, split at both separators, empty ones left out.
std::vector<std::string_view> SplitComponents(std::string_view text) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsPathSeparator(text[i])) {
            if (i > start)
                components.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperLetter(a[i]) != UpperLetter(b[i]))
            return false;
    }
    return true;
}

// The process's working directory as a host path.
bool HostWorkingDirectory(std::string& path, int& hostErrno) {
    std::vector<char> buffer(256);
    for (;;) {
        if (RetryInterrupted<char*>(
                nullptr, [&] { return getcwd(buffer.data(), buffer.size()); }) != nullptr) {
            path = buffer.data();
            return true;
        }
        if (errno != ERANGE) {
            hostErrno = errno;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The working directory's DOS form, as GetDosCurrentDirectory gives it, from its host path.
std::string DosFormOfHostPath(std::string_view hostPath) {
    std::string dosForm;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= hostPath.size(); ++i) {
        if (i == hostPath.size() || hostPath[i] == '/') {
            if (i > start) {
                const std::string_view component = hostPath.substr(start, i - start);
                const std::optional<std::string> dosName = DosNameOf(component);
                if (!dosForm.empty())
                    dosForm.push_back('\\');
                dosForm += dosName ? *dosName : UpperCased(component);
            }
            start = i + 1;
        }
    }
    return dosForm;
}

std::shared_ptr<const DirectoryListing> ScanDirectory(const std::string& hostDirectory,
                                                      DosError& error) {
    timespec started{};
    clock_gettime(CLOCK_REALTIME, &started);
    ++scansMade;
    DIR* directory =
        RetryInterrupted<DIR*>(nullptr, [&] { return opendir(hostDirectory.c_str()); });
    if (directory == nullptr) {
        error = MapHostError(errno, HostOp::Search, false);
        return nullptr;
    }
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = hostDirectory;
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return fstat(dirfd(directory), &status); }) == 0) {
        listing->device = static_cast<std::uint64_t>(status.st_dev);
        listing->inode = static_cast<std::uint64_t>(status.st_ino);
        const timespec modified = ModifiedTime(status);
        listing->modifiedSeconds = modified.tv_sec;
        listing->modifiedNanoseconds = modified.tv_nsec;
        listing->racy = modified.tv_sec >= started.tv_sec - RacySeconds;
    }
    for (;;) {
        const dirent* entry =
            RetryInterrupted<dirent*>(nullptr, [&] { return readdir(directory); });
        if (entry == nullptr) {
            if (errno != 0) {
                error = MapHostError(errno, HostOp::Search, true);
                closedir(directory);
                return nullptr;
            }
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        listing->entries.push_back(ListedEntry{std::string(name), {}});
    }
    closedir(directory);

    std::vector<ListedEntry>& entries = listing->entries;
    std::sort(entries.begin(), entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.hostName < b.hostName; });
    listing->byUpperName.reserve(entries.size());
    listing->byDosName.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        listing->byUpperName.try_emplace(UpperCased(entries[i].hostName), i);
        if (std::optional<std::string> dosName = DosNameOf(entries[i].hostName)) {
            entries[i].dosName = std::move(*dosName);
            listing->byDosName.try_emplace(entries[i].dosName, i);
        }
    }
    // Each DOS name once, as the entry that resolving it finds.
    listing->dosOrder.reserve(listing->byDosName.size());
    for (const auto& [dosName, first] : listing->byDosName) {
        const auto exact = std::lower_bound(entries.begin(), entries.end(), dosName,
                                            [](const ListedEntry& entry, const std::string& name) {
                                                return entry.hostName < name;
                                            });
        if (exact != entries.end() && exact->hostName == dosName) {
            listing->dosOrder.push_back(static_cast<std::uint32_t>(exact - entries.begin()));
            continue;
        }
        const auto sameLetters = listing->byUpperName.find(dosName);
        listing->dosOrder.push_back(sameLetters != listing->byUpperName.end() ? sameLetters->second
                                                                              : first);
    }
    std::sort(listing->dosOrder.begin(), listing->dosOrder.end(),
              [&entries](std::uint32_t a, std::uint32_t b) {
                  return entries[a].dosName < entries[b].dosName;
              });
    return listing;
}

void Keep(std::shared_ptr<const DirectoryListing> listing) {
    std::erase_if(keptListings, [&listing](const auto& kept) {
        return kept->hostDirectory == listing->hostDirectory;
    });
    keptListings.insert(keptListings.begin(), std::move(listing));
    if (keptListings.size() > KeptListingLimit)
        keptListings.pop_back();
}

// The kept listing of a host directory while the directory is unchanged, else a fresh one.
std::shared_ptr<const DirectoryListing> ListingOf(const std::string& hostDirectory,
                                                  DosError& error) {
    const auto kept = std::find_if(
        keptListings.begin(), keptListings.end(),
        [&hostDirectory](const auto& listing) { return listing->hostDirectory == hostDirectory; });
    if (kept != keptListings.end()) {
        struct stat status {};
        if (RetryInterrupted(-1, [&] { return stat(hostDirectory.c_str(), &status); }) == 0 &&
            static_cast<std::uint64_t>(status.st_dev) == (*kept)->device &&
            static_cast<std::uint64_t>(status.st_ino) == (*kept)->inode &&
            ModifiedTime(status).tv_sec == (*kept)->modifiedSeconds &&
            ModifiedTime(status).tv_nsec == (*kept)->modifiedNanoseconds) {
            std::rotate(keptListings.begin(), kept, kept + 1);
            return keptListings.front();
        }
        keptListings.erase(kept);
    }
    std::shared_ptr<const DirectoryListing> listing = ScanDirectory(hostDirectory, error);
    if (listing != nullptr)
        Keep(listing);
    return listing;
}

// The entry a component names in a listing, by the three rules in their order.
std::optional<std::uint32_t> LookUp(const DirectoryListing& listing, std::string_view name) {
    const auto& entries = listing.entries;
    const auto exact = std::lower_bound(
        entries.begin(), entries.end(), name,
        [](const ListedEntry& entry, std::string_view wanted) { return entry.hostName < wanted; });
    if (exact != entries.end() && exact->hostName == name)
        return static_cast<std::uint32_t>(exact - entries.begin());
    if (const auto found = listing.byUpperName.find(UpperCased(name));
        found != listing.byUpperName.end())
        return found->second;
    if (const std::optional<std::string> dosName = DosNameOf(name)) {
        if (const auto found = listing.byDosName.find(*dosName); found != listing.byDosName.end())
            return found->second;
    }
    return std::nullopt;
}

enum class Lookup { Found, Missing, Failed };

// Finds one component (filling already removed) in a host directory.
Lookup FindComponent(const std::string& hostDirectory, std::string_view name, std::string& hostName,
                     DosError& error) {
    if (name.find('\0') != std::string_view::npos)
        return Lookup::Missing;
    const std::string path = JoinHost(hostDirectory, name);
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return lstat(path.c_str(), &status); }) == 0) {
        hostName = name;
        return Lookup::Found;
    }
    if (errno != ENOENT) {
        error = MapHostError(errno, HostOp::Open, false);
        return Lookup::Failed;
    }
    std::shared_ptr<const DirectoryListing> listing = ListingOf(hostDirectory, error);
    if (listing == nullptr)
        return Lookup::Failed;
    std::optional<std::uint32_t> index = LookUp(*listing, name);
    if (!index && listing->racy) {
        // The listing may predate a change that its directory's time does not show.
        listing = ScanDirectory(hostDirectory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        Keep(listing);
        index = LookUp(*listing, name);
    }
    if (!index)
        return Lookup::Missing;
    hostName = listing->entries[*index].hostName;
    return Lookup::Found;
}

}  // namespace

std::span<const DosDrive> DosDrives() {
    return DriveTable;
}

const DosDrive* FindDosDrive(char letter) {
    const char upper = UpperLetter(letter);
    for (const DosDrive& drive : DriveTable) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

char CurrentDosDrive() {
    return 'C';
}

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter) {
    DosCurrentDirectory current;
    const DosDrive* drive = FindDosDrive(driveLetter);
    if (drive == nullptr) {
        current.error = Plain(DosInvalidDrive);
        return current;
    }
    if (drive->letter != CurrentDosDrive())
        return current;  // a drive other than the current one stands at its root
    std::string hostPath;
    int hostErrno = 0;
    if (!HostWorkingDirectory(hostPath, hostErrno)) {
        current.error = MapHostError(hostErrno, HostOp::ChangeDirectory, false);
        return current;
    }
    current.path = DosFormOfHostPath(hostPath);
    return current;
}

std::optional<std::string> ApplyComponentRule(std::string_view component, bool wildcards) {
    if (component.empty() || component.front() == '.')
        return std::nullopt;
    std::string result;
    bool inExtension = false;
    std::size_t nameLength = 0;
    std::size_t extensionLength = 0;
    for (const char ch : component) {
        if (RefusedCharacter(static_cast<unsigned char>(ch), wildcards))
            return std::nullopt;
        if (ch == '.') {
            if (inExtension)
                return std::nullopt;
            inExtension = true;
            result.push_back('.');
            continue;
        }
        if (!inExtension) {
            if (nameLength < 8) {
                result.push_back(UpperLetter(ch));
                ++nameLength;
                continue;
            }
            inExtension = true;
            result.push_back('.');
        }
        if (extensionLength < 3) {
            result.push_back(UpperLetter(ch));
            ++extensionLength;
        }
    }
    return result;
}

std::string WithoutFilling(std::string_view component) {
    const std::size_t dot = component.find('.');
    std::string result(WithoutTrailingBlanks(component.substr(0, dot)));
    if (dot != std::string_view::npos) {
        const std::string_view extension = WithoutTrailingBlanks(component.substr(dot + 1));
        if (!extension.empty()) {
            result.push_back('.');
            result.append(extension);
        }
    }
    return result;
}

std::optional<std::string> DosNameOf(std::string_view hostName) {
    const std::optional<std::string> ruled = ApplyComponentRule(hostName);
    if (!ruled)
        return std::nullopt;
    std::string dosName = WithoutFilling(*ruled);
    if (dosName.empty() || dosName.front() == '.')
        return std::nullopt;
    return dosName;
}

ResolvedPath ResolveDosPath(std::string_view dosName) {
    ResolvedPath resolved;
    std::string_view rest = dosName;
    const DosDrive* drive = FindDosDrive(CurrentDosDrive());
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = FindDosDrive(rest[0]);
        rest.remove_prefix(2);
        if (drive == nullptr) {
            resolved.error = Plain(DosPathNotFound);
            return resolved;
        }
    }
    const bool onCurrentDrive = drive->letter == CurrentDosDrive();

    // The working directory, when the name is on the current drive.
    std::string workingHost;
    std::vector<std::string_view> workingComponents;
    std::string workingDos;
    bool haveWorking = false;
    if (onCurrentDrive) {
        int hostErrno = 0;
        haveWorking = HostWorkingDirectory(workingHost, hostErrno);
        const bool relative = rest.empty() || !IsPathSeparator(rest.front());
        if (!haveWorking && relative) {
            resolved.error = MapHostError(hostErrno, HostOp::ChangeDirectory, false);
            return resolved;
        }
        if (haveWorking) {
            workingDos = DosFormOfHostPath(workingHost);
            workingComponents = SplitComponents(workingDos);
        }
    }

    // The components of the full name, "." and ".." applied: each as written and without
    // its filling.
    struct Component {
        std::string written;
        std::string name;
        std::string hostName;  // for a component of the working directory: its host name
    };
    std::vector<Component> components;
    if (rest.empty() || !IsPathSeparator(rest.front())) {
        std::vector<std::string_view> hostNames;
        for (std::size_t start = 0, i = 0; i <= workingHost.size(); ++i) {
            if (i == workingHost.size() || workingHost[i] == '/') {
                if (i > start)
                    hostNames.push_back(std::string_view(workingHost).substr(start, i - start));
                start = i + 1;
            }
        }
        const bool paired = hostNames.size() == workingComponents.size();
        for (std::size_t i = 0; i < workingComponents.size(); ++i) {
            const std::string_view component = workingComponents[i];
            components.push_back({std::string(component), WithoutFilling(component),
                                  paired ? std::string(hostNames[i]) : std::string()});
        }
    }
    for (const std::string_view component : SplitComponents(rest)) {
        const std::string_view trimmed = WithoutTrailingBlanks(component);
        if (trimmed == ".")
            continue;
        if (trimmed == "..") {
            if (components.empty()) {
                resolved.error = Plain(DosPathNotFound);
                return resolved;
            }
            components.pop_back();
            continue;
        }
        components.push_back({std::string(component), WithoutFilling(component), std::string()});
    }

    // A name that begins with the working directory's DOS form resolves into it.
    std::size_t first = 0;
    std::string hostPath(drive->hostRoot);
    if (haveWorking && components.size() >= workingComponents.size() &&
        std::equal(workingComponents.begin(), workingComponents.end(), components.begin(),
                   [](std::string_view working, const Component& component) {
                       return EqualIgnoringCase(WithoutFilling(working), component.name);
                   })) {
        first = workingComponents.size();
        // A working directory too deep for the host to take its path with a name behind it
        // is named relative to itself: the list files are written there whatever its depth.
        hostPath = workingHost.size() + NAME_MAX + 1 < PATH_MAX ? workingHost : std::string(".");
    } else {
        // What ".." left of the working directory keeps its host names: a DOS form that a
        // neighbouring directory shares would otherwise lead into the neighbour.
        while (first < components.size() && !components[first].hostName.empty()) {
            hostPath = JoinHost(hostPath, components[first].hostName);
            ++first;
        }
    }

    for (std::size_t i = first; i < components.size(); ++i) {
        const Component& component = components[i];
        std::string hostName;
        Lookup found = FindComponent(hostPath, component.name, hostName, resolved.error);
        if (found == Lookup::Missing && component.written != component.name) {
            // A host name that ends in blanks, and has no DOS name to be found by, as written.
            found = FindComponent(hostPath, component.written, hostName, resolved.error);
        }
        if (found == Lookup::Failed)
            return resolved;
        const bool last = i + 1 == components.size();
        if (found == Lookup::Missing) {
            if (last) {
                resolved.error = Plain(DosFileNotFound);
                resolved.parentExists = true;
                resolved.hostPath = JoinHost(hostPath, component.name);
            } else {
                resolved.error = Plain(DosPathNotFound);
            }
            return resolved;
        }
        hostPath = JoinHost(hostPath, hostName);
    }
    resolved.parentExists = true;
    resolved.hostPath = std::move(hostPath);
    return resolved;
}

DosError CheckDosDirectory(std::string_view dosName) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? Plain(DosPathNotFound) : resolved.error;
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return stat(resolved.hostPath.c_str(), &status); }) != 0)
        return MapHostError(errno, HostOp::ChangeDirectory, false);
    if (!S_ISDIR(status.st_mode))
        return Plain(DosPathNotFound);
    if (RetryInterrupted(-1, [&] {
            return faccessat(AT_FDCWD, resolved.hostPath.c_str(), X_OK, AT_EACCESS);
        }) != 0)
        return MapHostError(errno, HostOp::ChangeDirectory, true);
    return DosError{};
}

DosError ListDosDirectory(std::string_view dosDirectory,
                          std::shared_ptr<const DirectoryListing>& listing) {
    const ResolvedPath resolved = ResolveDosPath(dosDirectory);
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? Plain(DosPathNotFound) : resolved.error;
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return stat(resolved.hostPath.c_str(), &status); }) != 0)
        return MapHostError(errno, HostOp::Search, false);
    if (!S_ISDIR(status.st_mode))
        return Plain(DosPathNotFound);
    DosError error;
    std::shared_ptr<const DirectoryListing> fresh = ScanDirectory(resolved.hostPath, error);
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? Plain(DosPathNotFound) : error;
    Keep(fresh);
    listing = std::move(fresh);
    return DosError{};
}

void ForgetDirectoryListings() {
    keptListings.clear();
}

std::uint64_t DirectoryScans() {
    return scansMade;
}

DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status) {
    const std::string path = JoinHost(listing.hostDirectory, listing.entries.at(index).hostName);
    struct stat host {};
    if (RetryInterrupted(-1, [&] { return stat(path.c_str(), &host); }) != 0) {
        const int statErrno = errno;
        // A symbolic link whose target cannot be had is still an entry of the directory, as
        // DOS would list it: it shows as itself, and opening it fails as its target does.
        if (RetryInterrupted(-1, [&] { return lstat(path.c_str(), &host); }) != 0 ||
            !S_ISLNK(host.st_mode))
            return MapHostError(statErrno, HostOp::Search, true);
        host.st_size = 0;
    }
    status.attribute = 0;
    if (S_ISDIR(host.st_mode))
        status.attribute |= 16;
    if (S_ISREG(host.st_mode))
        status.attribute |= 32;
    if ((host.st_mode & S_IWUSR) == 0)
        status.attribute |= 1;
    PackDosTimestamp(ModifiedTime(host).tv_sec, status.time, status.date);
    constexpr std::uint64_t LargestSize = 0xFFFFFFFFu;
    const std::uint64_t size = host.st_size < 0 ? 0 : static_cast<std::uint64_t>(host.st_size);
    status.size = static_cast<std::uint32_t>(std::min(size, LargestSize));
    return DosError{};
}

void PackDosTimestamp(std::int64_t hostSeconds, std::uint16_t& time, std::uint16_t& date) {
    constexpr std::uint16_t EarliestTime = 0;
    constexpr std::uint16_t EarliestDate = (0 << 9) | (1 << 5) | 1;
    constexpr std::uint16_t LatestTime = (23 << 11) | (59 << 5) | 29;
    constexpr std::uint16_t LatestDate = (127 << 9) | (12 << 5) | 31;
    std::tm local{};
    const std::time_t seconds = static_cast<std::time_t>(hostSeconds);
    if (static_cast<std::int64_t>(seconds) != hostSeconds ||
        localtime_r(&seconds, &local) == nullptr) {
        const bool early = hostSeconds < 0;
        time = early ? EarliestTime : LatestTime;
        date = early ? EarliestDate : LatestDate;
        return;
    }
    const int year = local.tm_year + 1900;
    if (year < 1980) {
        time = EarliestTime;
        date = EarliestDate;
        return;
    }
    if (year > 2107) {
        time = LatestTime;
        date = LatestDate;
        return;
    }
    time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                      (std::min(local.tm_sec, 59) / 2));
    date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) |
                                      local.tm_mday);
}

}  // namespace karvex
