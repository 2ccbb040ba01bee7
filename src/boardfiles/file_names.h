// From a DOS file name to the file that it names.
#pragma once

#include <string>
#include <string_view>

#include "boardfiles/full_name.h"
#include "dos/dos_errors.h"
#include "dos/run_error.h"

namespace karvex {

struct FileToOpen {
    ErrorCode failure = ErrorCode::None;  // the name breaks the full-name rule
    DosError nameError;   // why the name reaches no file (a missing last name is no error)
    FullName fullName;    // the name in its full form
    std::string dosName;  // the name to open the file by, or to create it by when it is missing
};

// Puts name through the full-name rule and finds the file it names. The blanks at the end
// of a name part or an extension are filling: "DIR1        " opens DIR1. A component that the
// rule refuses is "Bad file name" only when no host entry answers to it, so an existing host
// directory can always be named.
FileToOpen NameFileToOpen(std::string_view name);

// The files of one directory named one after another: what the full-name rule makes of the
// directory is worked out once, and each further name costs only its last component.
struct DirectoryNames {
    bool known = false;
    std::string directory;             // the directory as given, ending in a separator
    FullName fullName;                 // the full form of the last name
    std::size_t directoryText = 0;     // characters of fullName.text before the last component
    std::size_t directoryCounted = 0;  // what the rule counts of them
};

// The full form of directory + component, as QualifyFileName gives it for the two joined,
// and the rule's failure ("Bad file name", "Device unavailable") or None. The form stays in
// names until the next call.
ErrorCode QualifyInDirectory(DirectoryNames& names, std::string_view directory,
                             std::string_view component, const FullName*& fullName);

}  // namespace karvex
