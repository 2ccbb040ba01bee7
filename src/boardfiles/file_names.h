// From a DOS file name to the host file that it names.
#pragma once

#include <string>
#include <string_view>

#include "boardfiles/full_name.h"
#include "dos/run_error.h"
#include "platform/host_errors.h"

namespace karvex {

struct FileToOpen {
    ErrorCode failure = ErrorCode::None;  // the name breaks the full-name rule
    DosError hostError;    // why the host has no entry for it (a missing last name is no error)
    FullName fullName;     // the name in its full form
    std::string hostPath;  // the host file to open, or to create when it is missing
};

// Puts name through the full-name rule and finds the host file it names. The blanks at the end
// of a name part or an extension are filling: "DIR1        " opens DIR1. A component that the
// rule refuses is "Bad file name" only when no host entry answers to it, so an existing host
// directory can always be named.
FileToOpen NameFileToOpen(std::string_view name);

}  // namespace karvex
