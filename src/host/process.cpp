// The process's writes straight to its standard streams, the same on every host.
#include "host/process.h"

#include "host/host_file.h"
#include "host/signals.h"

namespace karvex {
namespace {

// Writes a line straight to a stream, waiting for it: once a stop signal has come, a short
// while only.
int WriteWaiting(int fd, std::string_view bytes) {
    std::size_t done = 0;
    if (PendingStopSignal() != 0)
        return WriteAllBytes(fd, bytes, nullptr, done, StreamWait::Limited,
                             EndingWriteMilliseconds);
    return WriteAllBytes(fd, bytes, nullptr, done, StreamWait::AsLongAsItTakes);
}

}  // namespace

bool WriteStraight(int fd, std::string_view bytes) {
    return WriteWaiting(fd, bytes) == 0;
}

bool WriteToOutputStream(std::string_view bytes) {
    std::size_t done = 0;
    return WriteAllBytes(1, bytes, nullptr, done, StreamWait::AsLongAsItTakes) == 0;
}

void WriteToErrorStream(std::string_view bytes) {
    WriteWaiting(2, bytes);
}

}  // namespace karvex
