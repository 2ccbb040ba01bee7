// Host calls made again when a signal interrupted them.
//
// A call that failed with EINTR is repeated, except when the signal is one that ends the run:
// that is acted on first (ActOnStopSignal ends the run as a break), so that a slow file
// system or device cannot hold up the end.
#pragma once

#include <cerrno>

#include "platform/signals.h"

namespace karvex {

// Makes call() until it gives something other than failed, or fails for another reason than
// an interruption. errno is cleared before each try, for calls (readdir) whose failure value
// also means "nothing more".
template <typename Result, typename Call>
Result RetryInterrupted(Result failed, Call call) {
    for (;;) {
        errno = 0;
        const Result result = call();
        if (result != failed || errno != EINTR)
            return result;
        ActOnStopSignal();
    }
}

}  // namespace karvex
