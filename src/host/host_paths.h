// The host as the drive table needs it: the drives the host has of its own, host paths (their
// form: absolute, joined, one folder holding another; their real form), the home folder, and a
// host text file read whole. What a host error means, HostErrorText says in the host's words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// One drive the host has without any mapping: its letter and the host folder of its root.
struct HostDrive {
    char letter = 0;  // upper case
    std::string root;
};

// The host's own drives, by letter: on a host without drive letters, C: is the root folder.
std::vector<HostDrive> HostDrives();

// Whether a host path is absolute, not taken from the working directory.
bool HostPathIsAbsolute(std::string_view path);

// A name joined to a host folder.
std::string JoinHostPath(std::string_view folder, std::string_view name);

// Whether a host folder holds a host path (the folder itself or anything below it), both real
// paths.
bool HostFolderHolds(std::string_view folder, std::string_view path);

// The names of the components of path below folder, which holds it.
std::vector<std::string> HostComponentsBelow(std::string_view folder, std::string_view path);

// The folder that holds a host file named by path ("." for a bare file name).
std::string HostFolderOf(std::string_view path);

// The home folder of the user, empty when none is known.
std::string HostHomeFolder();

// The real path of an existing folder: absolute, symbolic links resolved. 0 or the host error.
int HostRealPath(const std::string& path, std::string& real);

// Whether this process may list and enter the folder at path. 0 or the host error.
int HostFolderReadable(const std::string& path);

// Whether a host error says that an entry of the path does not exist (the entry or a folder on
// the way to it).
bool IsMissingPathError(int hostError);

// A host error in the host's own words ("No such file or directory").
std::string HostErrorText(int hostError);

// A host file read whole, at most limit bytes; the file is opened for reading only, without
// waiting (a FIFO or a device is refused, never read).
struct HostTextFile {
    int error = 0;            // 0 or the host error of opening or reading it
    bool isFolder = false;    // the path names a folder
    bool notRegular = false;  // the path names something else than a regular file
    bool tooLarge = false;    // it holds more than limit bytes
    std::string text;
};
HostTextFile ReadHostTextFile(const std::string& path, std::size_t limit);

// A file given on the command line to read whole, at most limit bytes: a regular file as
// ReadHostTextFile reads it, and also a pipe, a FIFO or a device such as /dev/stdin, read to
// its end (a FIFO's open waits for its writer); "-" is standard input.
HostTextFile ReadHostInputFile(const std::string& path, std::size_t limit);

}  // namespace karvex
