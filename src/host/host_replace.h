// A host file replaced as a whole: the new contents written under a temporary name beside it
// and renamed over it, so that the file holds either its old contents or all of the new ones.
// Host code: host_replace_posix.cpp, host_replace_win32.cpp.
#pragma once

#include <span>
#include <string>

namespace karvex {

// Puts bytes in place of the file at hostPath, which is created when it is missing: the bytes
// go to a new file in the same folder (named hostPath, a dot and a tag of this program's own),
// which is flushed to stable storage, takes the old file's permissions and is renamed over
// hostPath. A hostPath that is a symbolic link has the file it points to replaced. 0 or the
// host error; after an error the temporary file is gone and hostPath is as it was. On POSIX
// every stop signal (signals.h) waits until the temporary file is in place or gone, and a
// rename that a signal interrupted is made again.
int ReplaceHostFile(const std::string& hostPath, std::span<const char> bytes);

}  // namespace karvex
