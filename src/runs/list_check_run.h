// --check: the board's lists of the current directory checked against the drive table set up
// from the options, each problem on standard output with its record or line number, then one
// summary line. Nothing is written to the board and nothing is asked.
#pragma once

namespace karvex {

// Exit 0 when there is nothing to report, 1 when problems were reported, 2 when a list could
// not be read or the report not written.
int RunListCheck();

}  // namespace karvex
