// A FIFO that a test holds open and feeds, standing in for a DIR file that is slow to come.
#pragma once

#include <string_view>

namespace karvex::testing {

// Writes text into the FIFO that fd holds open for reading and writing, waits until the run
// has read all of it, then closes fd, so that the run's next read finds the FIFO's end. A FIFO
// keeps nothing while no end of it is open: closed at once, before the run has opened it, the
// text would be lost and the run would find an empty file. False when the text could not be
// written or was not read within a minute; fd is closed and set to -1 either way. Host code:
// held_fifo_posix.cpp.
bool FeedFifoAndClose(int& fd, std::string_view text);

}  // namespace karvex::testing
