#include "boardfiles/text_output_file.h"

#include <cerrno>

#include "platform/host_errors.h"

namespace karvex {
namespace {

// Closes the file after a failed write, keeping what reached it; the failure stands.
ErrorCode DropAfter(TextOutputFile& output, ErrorCode failure) {
    output.count = 0;
    CloseHostFile(output.file);
    output.open = false;
    return failure;
}

ErrorCode WriteBuffer(TextOutputFile& output) {
    if (output.truncationPending) {
        output.truncationPending = false;
        if (const int error = TruncateHostFile(output.file); error != 0) {
            return DropAfter(output,
                             HostFailure(MapHostError(error, HostOp::Write),
                                         ErrorCode::PathFileAccessError, !output.file.regular));
        }
    }
    if (output.count == 0)
        return ErrorCode::None;
    std::size_t written = 0;
    const int error = WriteHostFile(
        output.file, std::span<const char>(output.buffer.data(), output.count), written);
    if (error != 0 || written < output.count) {
        const DosError dos = MapHostError(error != 0 ? error : ENOSPC, HostOp::Write);
        return DropAfter(output,
                         HostFailure(dos, ErrorCode::PathFileAccessError, !output.file.regular));
    }
    output.count = 0;
    return ErrorCode::None;
}

}  // namespace

ErrorCode OpenTextOutputFile(TextOutputFile& output, const FullName& fullName,
                             const std::string& hostPath) {
    output = TextOutputFile{};
    int error = OpenHostFile(hostPath, HostAccess::WriteOnly, output.file);
    if (error == ENOENT && HostParentExists(hostPath)) {
        // Missing: create it empty, close it, and open it as any existing file.
        HostFile created;
        error = CreateHostFile(hostPath, created);
        if (error != 0)
            return HostFailure(MapHostError(error, HostOp::Create), ErrorCode::TooManyFiles);
        if (const int closeError = CloseHostFile(created); closeError != 0)
            return HostFailure(MapHostError(closeError, HostOp::Close), ErrorCode::TooManyFiles);
        error = OpenHostFile(hostPath, HostAccess::WriteOnly, output.file);
    }
    if (error != 0) {
        return HostFailure(
            MapHostError(error, HostOp::Open, error != ENOENT || HostParentExists(hostPath)),
            ErrorCode::TooManyFiles);
    }
    output.file.syncAtClose = true;
    output.fullName = fullName;
    output.open = true;
    output.truncationPending = true;
    return ErrorCode::None;
}

ErrorCode WriteText(TextOutputFile& output, std::string_view text) {
    for (const char ch : text) {
        if (output.count == output.buffer.size()) {
            if (const ErrorCode failure = WriteBuffer(output); failure != ErrorCode::None)
                return failure;
        }
        output.buffer[output.count++] = ch;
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
    const int error = CloseHostFile(output.file);
    output.open = false;
    if (error != 0)
        return HostFailure(MapHostError(error, HostOp::Close), ErrorCode::PathFileAccessError,
                           false);
    return ErrorCode::None;
}

}  // namespace karvex
