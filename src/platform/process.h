// The process at the end of a run: output written straight to a standard stream, and the key
// wait on the console.
#pragma once

#include <cstddef>
#include <string_view>

namespace karvex {

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, before the
// run opens any file: a list file must never take the place of a standard stream. A closed
// standard input then reads as its end, a closed standard output takes the console's output.
void OpenClosedStandardStreams();

// Whether standard output was closed when the run started (it is /dev/null now): a report
// written there would be lost, so it goes to standard error.
bool StandardOutputWasClosed();

// How a write to a standard stream ended.
enum class StreamWrite {
    Written,   // every byte
    Refused,   // the host refused the write (errno tells why)
    Stopped,   // a stop signal came while the stream would not take the bytes
    TimedOut,  // the stream did not take the bytes within the time given
};

// Writes bytes to fd, done telling how many were written. A stream that cannot take more (a
// pipe whose reader does not read, a stream left non-blocking) is waited on, for as long as it
// takes when limitMs is negative, else for at most limitMs milliseconds in all. A stop signal
// received while it waits ends the wait without a limit (Stopped); with a limit it is left to
// the limit, so that the last output of a run ending by a signal still gets its chance.
StreamWrite WriteToStream(int fd, std::string_view bytes, int limitMs, std::size_t& done);

// How long the output of a run that a signal ends may wait for its stream.
inline constexpr int EndingWriteMilliseconds = 500;

// Writes all of bytes to fd, going on after partial writes and interrupted calls. Returns
// false when the host refused the write (a closed pipe, a full disk, a terminal gone), or when
// the stream would not take it and a stop signal came: once a stop signal is pending the
// stream is given EndingWriteMilliseconds at most.
bool WriteStraight(int fd, std::string_view bytes);

// The wait for one key at the terminal on inFd: a pause of about a third of a second, then
// the type-ahead is emptied and one key is read without being shown. A key typed before the
// call or during the pause does not end the wait; the rest of a key that sends several bytes
// (an arrow, a function key) is swallowed with it. A stop signal, a hang-up or an error of the
// terminal ends the wait too. The terminal's modes are left as they were found.
void WaitForKey(int inFd);

}  // namespace karvex
