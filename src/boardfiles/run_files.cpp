#include "boardfiles/run_files.h"

namespace karvex {

std::optional<ErrorCode> CloseAllFiles(RunFiles&) {
    return std::nullopt;
}

}  // namespace karvex
