/*
 * Treats the run's five files as one group, to find a name among the open ones and to close them
 * all in a fixed order, the DIR file last.
 */
#include "boardfiles/run_files.h"

namespace karvex {

// The open flag is tested first because a closed file can keep its old name. Names are compared
// byte for byte, so both must be in full form.
bool IsFileOpen(const RunFiles& files, const FullName& fullName) {
    return (files.downloadPathList.open && files.downloadPathList.fullName.text == fullName.text) ||
           (files.dirList.open && files.dirList.fullName.text == fullName.text) ||
           (files.dirFile.open && files.dirFile.fullName == fullName.text) ||
           (files.summary.open && files.summary.fullName.text == fullName.text) ||
           (files.graphicsSummary.open && files.graphicsSummary.fullName.text == fullName.text);
}

std::optional<ErrorCode> CloseAllFiles(RunFiles& files) {
    for (TextOutputFile* output :
         {&files.downloadPathList, &files.summary, &files.graphicsSummary}) {
        if (const ErrorCode failure = CloseTextOutputFile(*output); failure != ErrorCode::None)
            return failure;
    }
    if (const ErrorCode failure = CloseDirListFile(files.dirList); failure != ErrorCode::None)
        return failure;
    // A DIR file was only read: giving its handle back cannot lose anything.
    CloseTextInputFile(files.dirFile);
    return std::nullopt;
}

}  // namespace karvex
