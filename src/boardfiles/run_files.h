// The files of a run, owned by the main flow's run state: at most three open at once.
#pragma once

#include <optional>

#include "driver/run_error.h"

namespace karvex {

struct RunFiles {};

// Closes every open file, text files with their buffered output first. When writing out a
// file's last output fails, that file is dropped, the others are still closed, and the
// failure is given back so that it can be reported.
std::optional<ErrorCode> CloseAllFiles(RunFiles& files);

}  // namespace karvex
