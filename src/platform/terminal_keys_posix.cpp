#include "platform/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace karvex {
namespace {

// Waits until standard input has a byte, at most the given time; false when none came.
bool WaitForByte(int fd, int milliseconds) {
    if (fd < 0)
        return false;
    pollfd wanted{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&wanted, 1, milliseconds);
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR || PendingStopSignal() != 0)
            return true;  // let the read report the trouble, or the stop
    }
}

enum class ReadResult {
    Read,           // bytes appended
    Ended,          // the end of input, or an error
    Stopped,        // a stop signal came first
    ScreenChanged,  // a resize or a continue came first
};

// Appends what standard input has.
ReadResult ReadMore(ConsoleDevice& device) {
    char chunk[4096];
    for (;;) {
        // A stop signal received just before the read must not wait for the next key.
        const InputWait wait = AwaitInputOrScreenChange(device.inFd, -1);
        if (wait == InputWait::Stopped)
            return ReadResult::Stopped;
        if (wait == InputWait::Redraw)
            return ReadResult::ScreenChanged;
        const ssize_t n = read(device.inFd, chunk, sizeof chunk);
        if (n > 0) {
            device.inBuffer.append(chunk, static_cast<std::size_t>(n));
            return ReadResult::Read;
        }
        if (n < 0 && errno == EINTR) {
            // A signal that ends the run also ends the wait for a key.
            if (PendingStopSignal() != 0)
                return ReadResult::Stopped;
            continue;
        }
        return ReadResult::Ended;
    }
}

}  // namespace

bool KeysArriving(ConsoleDevice& device) {
    if (device.inPos < device.inBuffer.size())
        return true;
    if (device.inEnded || device.inFd < 0)
        return false;
    // An interrupted wait counts as arriving: the read that follows acts on the signal.
    pollfd wanted{device.inFd, POLLIN, 0};
    return poll(&wanted, 1, KeyRestMilliseconds) != 0;
}

Key ReadKey(ConsoleDevice& device) {
    if (device.inPos >= device.inBuffer.size()) {
        device.inBuffer.clear();
        device.inPos = 0;
    }
    for (;;) {
        if (device.inPos < device.inBuffer.size()) {
            const std::string_view rest = std::string_view(device.inBuffer).substr(device.inPos);
            DecodedKey decoded = DecodeKey(rest, device.utf8, false);
            if (decoded.length == 0 && !WaitForByte(device.inFd, KeyRestMilliseconds))
                decoded = DecodeKey(rest, device.utf8, true);
            if (decoded.length > 0) {
                device.inPos += decoded.length;
                return decoded.key;
            }
        } else {
            DeviceFlush(device);
        }
        const ReadResult read = device.inEnded ? ReadResult::Ended : ReadMore(device);
        if (read == ReadResult::Stopped)
            return {KeyKind::Stop, 0};
        if (read == ReadResult::ScreenChanged)
            return {KeyKind::Redraw, 0};
        if (read == ReadResult::Ended) {
            device.inEnded = true;
            // What is left of a sequence at the end is dropped.
            device.inBuffer.clear();
            device.inPos = 0;
            return {KeyKind::EndOfInput, 0};
        }
    }
}

}  // namespace karvex
