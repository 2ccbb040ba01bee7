// The process at the end of a run: output written straight to a standard stream, and the key
// wait on the console.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, before the
// run opens any file: a list file must never take the place of a standard stream. A closed
// standard input then reads as its end, a closed standard output takes the console's output.
void OpenClosedStandardStreams();

// Whether standard output was closed when the run started (it is /dev/null now): a report
// written there would be lost, so it goes to standard error.
bool StandardOutputWasClosed();

// How long the output of a run that a signal ends may wait for its stream.
inline constexpr int EndingWriteMilliseconds = 500;

// Writes all of bytes to the console's standard output on fd, past the console's buffer, going on
// after partial writes and interrupted calls, and waiting for a stream that does not take them yet.
// Returns false when the host refused the write (a closed pipe, a full disk, a terminal gone, a
// write that takes nothing), or when the stream would not take it and a stop signal came: once
// a stop signal is pending the stream is given EndingWriteMilliseconds at most.
bool WriteStraight(int fd, std::string_view bytes);

// The program's arguments, its name left out, in the host's bytes: on Windows, whose command
// line is Unicode, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Writes all of bytes to standard output as they stand, before the console is set up (the help
// and the version). Returns false when the host refused the write.
bool WriteToOutputStream(std::string_view bytes);

// Writes all of bytes to standard error, as far as it takes them: the last resort of a report.
// It waits for the stream as WriteStraight does.
void WriteToErrorStream(std::string_view bytes);

// The wait for one key at the console's terminal on inFd: a pause of about a third of a second,
// then the type-ahead is emptied and one key is read without being shown. A key typed before the
// call or during the pause does not end the wait; the rest of a key that sends several bytes
// (an arrow, a function key) is swallowed with it. A stop signal, a hang-up or an error of the
// terminal ends the wait too. The terminal's modes are left as they were found. After a stop
// and the continue, the prompt is shown again on outFd, on a row of its own: the shell has
// written on the terminal meanwhile.
void WaitForKey(int inFd, int outFd, std::string_view prompt);

// Where the full documentation is on this host, as --help names it: the manual page on POSIX
// hosts, the files beside karvex.exe on Windows.
std::string_view DocumentationPlace();

// The command of the host's own shell that makes file an empty file, for a message that tells
// how: ": > DIR.LST" in a POSIX shell, "type nul > DIR.LST" in the Command Prompt of Windows.
std::string EmptyFileCommand(std::string_view file);

// Where the license of the program lies as it is installed: the copyright file of its
// documentation folder (Debian's place, share/doc/karvex/copyright beside the program's bin
// folder), or LICENSE.txt beside karvex.exe on Windows; "the LICENSE file of its source" when
// the program runs where neither is, such as from its build folder.
std::string LicensePlace();

}  // namespace karvex
