/*
 * Gathers text in a buffer and writes it out when more text finds the buffer full, or at the
 * close. Opening leaves the old content alone: the file is cut only at the first write-out, so a
 * caller must close it to get both the cut and the last bytes. A failed write-out closes the file
 * and drops what was buffered.
 */
#include "boardfiles/text_output_file.h"

#include <algorithm>

namespace karvex {
namespace {

// Closes the file after a failed write, keeping what reached it; the failure stands.
ErrorCode DropAfter(TextOutputFile& output, ErrorCode failure) {
    output.count = 0;
    CloseDosFile(output.file);
    output.open = false;
    return failure;
}

ErrorCode WriteBuffer(TextOutputFile& output) {
    // This stands before the test for an empty buffer, so a file that is opened and closed with no
    // text is still emptied.
    if (output.truncationPending) {
        output.truncationPending = false;
        if (const DosError error = TruncateDosFile(output.file); !Succeeded(error)) {
            // HostFailure's arguments are worked out before DropAfter runs, so the device question
            // is asked while the file is still open.
            return DropAfter(output, HostFailure(error, ErrorCode::PathFileAccessError,
                                                 IsCharacterDevice(output.file)));
        }
    }
    if (output.count == 0)
        return ErrorCode::None;
    const DosError error =
        WriteDosFile(output.file, std::span<const char>(output.buffer.data(), output.count));
    if (!Succeeded(error)) {
        return DropAfter(output, HostFailure(error, ErrorCode::PathFileAccessError,
                                             IsCharacterDevice(output.file)));
    }
    output.count = 0;
    return ErrorCode::None;
}

}  // namespace

ErrorCode OpenTextOutputFile(TextOutputFile& output, const FullName& fullName,
                             const std::string& dosName, const ReplacedFile* replacement) {
    output = TextOutputFile{};
    const DosError error =
        replacement != nullptr
            ? OpenReplacementFile(*replacement, DosAccess::WriteOnly, true, output.file)
            : CreateOrOpenDosFile(dosName, {DosAccess::WriteOnly}, true, output.file);
    if (!Succeeded(error))
        return HostFailure(error, ErrorCode::TooManyFiles);
    output.fullName = fullName;
    output.open = true;
    output.truncationPending = true;
    return ErrorCode::None;
}

ErrorCode WriteText(TextOutputFile& output, std::string_view text) {
    while (!text.empty()) {
        if (output.count == output.buffer.size()) {
            if (const ErrorCode failure = WriteBuffer(output); failure != ErrorCode::None)
                return failure;
        }
        // With room for 10 bytes, a text of 25 gives 10 now; the next pass writes the full buffer
        // out and goes on with the other 15. A buffer filled exactly by the end of a text waits
        // for the next text or the close.
        const std::size_t taken = std::min(text.size(), output.buffer.size() - output.count);
        std::copy_n(text.data(), taken, output.buffer.data() + output.count);
        output.count += taken;
        text.remove_prefix(taken);
    }
    return ErrorCode::None;
}

ErrorCode WriteLineEnd(TextOutputFile& output) {
    return WriteText(output, "\r\n");
}

ErrorCode CloseTextOutputFile(TextOutputFile& output) {
    if (!output.open)
        return ErrorCode::None;
    if (const ErrorCode failure = WriteBuffer(output); failure != ErrorCode::None)
        return failure;
    const DosError error = CloseDosFile(output.file);
    // Cleared whether or not the close succeeded, so a second call returns at once and does not
    // close the handle again.
    output.open = false;
    if (!Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError, false);
    return ErrorCode::None;
}

}  // namespace karvex
