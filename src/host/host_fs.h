// The host file system as the DOS view of it needs it: the status of an entry, the names in a
// directory, the working directory, the local time. Host paths and host errors stay within the
// host; what a host error means in DOS terms, MapHostError (host_errors.h) says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_time.h"
#include "host/host_file.h"

namespace karvex {

// What the host keeps of an entry.
struct HostEntryInfo {
    bool directory = false;
    bool regular = false;
    bool symbolicLink = false;
    bool ownerMayWrite = false;
    std::uint64_t size = 0;
    std::uint64_t device = 0;  // device and inode (or file index): the entry's identity
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;  // last modification, since the epoch
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;  // last change of the entry or its status, since the epoch
    std::int64_t changedNanoseconds = 0;
};

// An entry's kind as a directory listing tells it, when it does.
enum class HostEntryKind { Unknown, File, Directory };

// The status of the entry at path, following a symbolic link or not. 0 or the host error.
int HostEntryStatus(const std::string& path, bool followLinks, HostEntryInfo& info);

// The status of the entry name in the folder at folderPath, as HostEntryStatus gives it: through
// folder, that folder held open, where one is given and the host looks names up in it, else by
// the joined path. 0 or the host error.
int HostEntryStatusIn(const HostDirectory* folder, const std::string& folderPath,
                      std::string_view name, bool followLinks, HostEntryInfo& info);

// Whether a host error says that the entry does not exist.
bool IsMissingEntryError(int hostError);

// Whether the directory at path can be entered (searched) by this process. 0 or the host
// error.
int HostDirectoryEnterable(const std::string& path);

// The names in the directory at path, but . and .., in the host's order, each handed to take
// with its kind, and the directory's own status as the open directory has it (haveInfo false
// when the host would not tell). With held given, the directory stays open in it. On failure
// the host error, and opened tells whether the directory could be opened at all.
int ListHostDirectory(const std::string& path,
                      const std::function<void(std::string_view, HostEntryKind)>& take,
                      HostEntryInfo& directory, bool& haveInfo, bool& opened,
                      HostDirectory* held = nullptr);

// The status of a directory held open. 0 or the host error.
int HostDirectoryStatus(const HostDirectory& directory, HostEntryInfo& info);

// Whether a host path of pathLength bytes still takes the longest name the host allows behind
// it within the host's limit for a path.
bool HostPathTakesName(std::size_t pathLength);

// The host's clock: seconds since the epoch and the nanoseconds beyond them.
void HostClock(std::int64_t& seconds, std::int64_t& nanoseconds);

// The process's working directory as a host path. 0 or the host error.
int HostWorkingDirectory(std::string& path);

// A host time (seconds since the epoch) in local time; false when the host cannot give it.
bool HostLocalTime(std::int64_t seconds, CalendarTime& local);

}  // namespace karvex
