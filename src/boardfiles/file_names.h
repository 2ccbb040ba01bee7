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

}  // namespace karvex
