// The process's writes straight to its standard streams, the same on every host.
#include "host/process.h"

#include "host/host_file.h"
#include "host/signals.h"

namespace karvex {
namespace {

// How long a line written straight to a stream may wait for it: once a stop signal has come,
// a short while only.
int EndingWait() {
    return PendingStopSignal() != 0 ? EndingWriteMilliseconds : AsLongAsItTakes;
}

}  // namespace

bool WriteStraight(int fd, std::string_view bytes) {
    std::size_t done = 0;
    return WriteAllBytes(fd, bytes, nullptr, done, EndingWait()) == 0;
}

bool WriteToOutputStream(std::string_view bytes) {
    std::size_t done = 0;
    return WriteAllBytes(1, bytes, nullptr, done, AsLongAsItTakes) == 0;
}

void WriteToErrorStream(std::string_view bytes) {
    std::size_t done = 0;
    WriteAllBytes(2, bytes, nullptr, done, EndingWait());
}

}  // namespace karvex
