// The names of DOS: the component rule that makes a DOS name of a name, the drive letter in
// front of a path, and a path's components.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// The component rule of the full-name rule: letters a to z upper-cased; the first dot starts
// the extension; a name part that reaches a ninth character without a dot gets a dot after
// its eighth and the rest becomes the extension; an extension keeps its first three
// characters. Blanks are ordinary characters and stay. A leading dot, a second dot, a
// character below 0x20, the double quote, one of +,:;<=>[]|, a backslash or a slash refuse
// the component (nullopt); so do the wildcards * and ? unless wildcards is true. An empty
// component is refused.
std::optional<std::string> ApplyComponentRule(std::string_view component, bool wildcards = false);
// The same into ruled, whose memory is used again; false when the rule refuses the component
// (ruled is then left as it was).
bool ApplyComponentRuleTo(std::string_view component, std::string& ruled, bool wildcards = false);

// A component with its filling removed: the blanks at the end of its name part and of its
// extension, and the dot of an extension left empty. "DIR1    .   " gives "DIR1".
std::string WithoutFilling(std::string_view component);

// The DOS name of a host entry: its name through the component rule, without filling.
// nullopt when the rule refuses it or nothing is left: the entry is then invisible to the
// search (it can still be reached by its exact name).
std::optional<std::string> DosNameOf(std::string_view hostName);

// Whether a name begins with a drive letter and its colon ("C:", "d:\\PCB").
inline bool HasDriveLetter(std::string_view name) {
    return name.size() >= 2 && name[1] == ':';
}

// The name without its drive letter and colon, when it has them.
inline std::string_view WithoutDriveLetter(std::string_view name) {
    return HasDriveLetter(name) ? name.substr(2) : name;
}

// The components of a path, split at each of the separator bytes given, empty ones left out.
std::vector<std::string_view> SplitComponentsAt(std::string_view text, std::string_view separators);

// The components of a DOS name, split at both separators, empty ones left out.
std::vector<std::string_view> SplitComponents(std::string_view text);

// Where the directory part of a path ends: behind its last separator, else behind a drive
// letter alone, else at 0. "C:\\PCB\\DIR*" splits behind the second backslash.
std::size_t DirectoryPartLength(std::string_view path);

}  // namespace karvex
