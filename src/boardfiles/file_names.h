// From a DOS file name to the host file that it names.
#pragma once

#include <string>
#include <string_view>

#include "boardfiles/full_name.h"
#include "driver/run_error.h"

namespace karvex {

struct FileToOpen {
    ErrorCode failure = ErrorCode::None;  // the name cannot be used: "Bad file name" and the like
    FullName fullName;                    // the name in its full form
    std::string hostPath;                 // the host file to open
};

// Puts name through the full-name rule and finds the host file it names. The trailing blanks
// of a name part or an extension are filling: "DIR1        " opens DIR1.
FileToOpen NameFileToOpen(std::string_view name);

}  // namespace karvex
