#include "held_fifo.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace karvex::testing {

bool FeedFifoAndClose(int& fd, std::string_view text) {
    bool read = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Only the run reads the FIFO: what is left in it is what the run has not taken yet.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (read) {
        int left = 0;
        if (ioctl(fd, FIONREAD, &left) != 0) {
            read = false;
            break;
        }
        if (left == 0)
            break;
        if (std::chrono::steady_clock::now() > limit) {
            read = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    close(fd);
    fd = -1;
    return read;
}

}  // namespace karvex::testing
