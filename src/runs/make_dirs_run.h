// The run of --make-dirs: DIR files made for a CD that has none, in place of the dialogue and
// the lists. It asks nothing and reads no standard input.
#pragma once

#include <string>
#include <string_view>

#include "dirmaker/make_dirs.h"
#include "setup/command_line.h"

namespace karvex {

// The summary line for standard error: the folders and DIR files, the files, the descriptions
// found and missing, the names without a file, the sizes wider than their columns. endedBy: what
// ended the making early ("the failure", "the stop"), empty when nothing did; the figures are
// then those of the DIR files written before it.
std::string MakeDirsSummary(const MakeDirsRun& run, std::string_view endedBy);

// Makes the DIR files that the command line asks for, on the drive table set up from it, and
// gives the exit code: 0 when DIR files were made, 1 when no folder held files, 2 after a
// failure (its message line on standard output, as a usual run reports it) or a refusal (a
// usage error on standard error, nothing written), 130 or 128 + n after a stop signal.
int RunMakeDirs(const CommandLine& options);

}  // namespace karvex
