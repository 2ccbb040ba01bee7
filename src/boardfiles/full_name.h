// The full-name rule: how every file name is completed (drive, current directory) and tested
// before the file is opened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/run_error.h"

namespace karvex {

// The longest full name the rule builds.
inline constexpr std::size_t MaxFullNameLength = 129;
// The most that DOS holds as a drive's current directory: a deeper host working directory
// counts as this long towards the limit, so that names in it stay usable.
inline constexpr std::size_t MaxCurrentDirectoryLength = 64;

// One component of a full name (a directory or the file's name).
struct NameComponent {
    std::string given;     // as the name gave it, case kept
    std::string dosForm;   // by the component rule: the 8.3 cut, blanks kept ("DIR1    .   ")
    bool refused = false;  // the rule refuses it; it counts only if no host entry has the name
    std::size_t end = 0;   // where it ends in the name given
};

// A name put into its full form.
struct FullName {
    char drive = 'C';
    // Leading components that are the drive's current directory, as the host holds it: the
    // first ones of currentDirectory that a ".." has not removed. 0 for a name from the root.
    std::size_t currentDirectoryKept = 0;
    bool fromCurrentDirectory = false;          // the name was completed by the current directory
    bool wholeCurrentDirectory = false;         // ... and none of its components was removed
    std::vector<std::string> currentDirectory;  // the drive's current directory's host names
    std::vector<NameComponent> components;      // the components the name itself gives
    std::string text;                           // the full name as DOS builds it
    std::size_t countedLength = 0;  // what the rule counts of text towards MaxFullNameLength
};

// The drive and current directory that complete a name.
struct NameContext {
    char currentDrive = 'C';
    char currentDirectoryDrive = 'C';  // the drive whose current directory is known
    bool currentDirectoryKnown = false;
    std::vector<std::string> currentDirectory;  // its components from the root, in DOS form
};

// The name given: the form above, or "Bad file name" / "Device unavailable" in failure.
struct QualifyResult {
    ErrorCode failure = ErrorCode::None;
    FullName fullName;
};

// Applies the full-name rule to name.
QualifyResult QualifyFileName(std::string_view name, const NameContext& context);

// The component rule alone: the DOS form of one name, and whether the rule refuses it (its
// DOS form is then the name upper-cased, which only counts towards the length).
NameComponent DosComponent(std::string_view name);

}  // namespace karvex
