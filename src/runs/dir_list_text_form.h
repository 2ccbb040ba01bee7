// The text form of the directory list, as the command line asks for it: --list writes a
// DIR.LST's records as text on standard output, --from-text writes a DIR.LST from such text.
// Neither touches any other file of the board.
#pragma once

#include "setup/command_line.h"

namespace karvex {

// --list [FILE]: the records of options.listFile as text on standard output. Exit 0 when the
// text gives the file back as it is; 1 when it does not (a part record at the end, which is
// not listed, or records whose bytes the text cannot show), with a warning on standard error;
// 2 when the file cannot be read or the text not written.
int RunDirListListing(const CommandLine& options);

// --from-text TEXT [FILE]: options.listFile replaced by the records of options.textFile, only
// when every line is good; otherwise each bad line is named on standard error and the file is
// left as it was. Exit 0 when the file was written, 2 otherwise.
int RunDirListFromText(const CommandLine& options);

}  // namespace karvex
