// Host calls made again when a signal interrupted them.
//
// A call that failed with EINTR is repeated. A stop signal that interrupted it stays noted: the
// calls made this way (the status of an entry, a directory's names, the working directory)
// take no time worth cutting short, and the run ends at its next point where a stop is given
// back (a read, a wait for input or output).
#pragma once

#include <cerrno>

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
    }
}

}  // namespace karvex
