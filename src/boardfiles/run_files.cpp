#include "boardfiles/run_files.h"

namespace karvex {

bool IsFileOpen(const RunFiles& files, const FullName& fullName) {
    return (files.downloadPathList.open && files.downloadPathList.fullName.text == fullName.text) ||
           (files.dirList.open && files.dirList.fullName.text == fullName.text) ||
           (files.dirFile.open && files.dirFile.fullName.text == fullName.text) ||
           (files.summary.open && files.summary.fullName.text == fullName.text);
}

std::optional<ErrorCode> CloseAllFiles(RunFiles& files) {
    std::optional<ErrorCode> failure;
    const auto note = [&failure](ErrorCode code) {
        if (code != ErrorCode::None && !failure)
            failure = code;
    };
    note(CloseTextOutputFile(files.downloadPathList));
    note(CloseTextOutputFile(files.summary));
    note(CloseDirListFile(files.dirList));
    // A DIR file was only read: its handle is just given back.
    CloseTextInputFile(files.dirFile);
    return failure;
}

}  // namespace karvex
