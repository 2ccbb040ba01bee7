// Buffered text output: the download path list "DLPATH.LST" and the summary "DIR".
//
// Lines end in carriage return and line feed; nothing is translated and no end-of-file byte is
// written. Output reaches the file in blocks of 512 bytes and at close. An existing file keeps
// its old contents until the first block (or the close) is written: then it is cut to length
// 0 first.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "boardfiles/full_name.h"
#include "dos/run_error.h"
#include "dosview/dos_file.h"
#include "dosview/replace_set.h"

namespace karvex {

inline constexpr std::size_t TextOutputBufferSize = 512;

struct TextOutputFile {
    bool open = false;
    FullName fullName;                                // fixed when the file is opened
    DosFile file;                                     // opened for writing only
    std::array<char, TextOutputBufferSize> buffer{};  // output not yet written
    std::size_t count = 0;                            // bytes in buffer, 0 to 512
    bool truncationPending = false;                   // the old contents are still to be discarded
};

// Opens (creating when missing) the file that dosName names, fullName in its full form, for
// output. Its old contents stay until
// the first block is written. With replacement, the file opened is that file's new version in
// an all-or-nothing run, by its own name.
ErrorCode OpenTextOutputFile(TextOutputFile& output, const FullName& fullName,
                             const std::string& dosName, const ReplacedFile* replacement = nullptr);

// Writes the characters of text as they stand.
ErrorCode WriteText(TextOutputFile& output, std::string_view text);

// Writes a line end: carriage return, line feed.
ErrorCode WriteLineEnd(TextOutputFile& output);

// Writes out what the buffer holds and closes the file. After a failure the file is closed
// all the same, with what reached it, and the failure is given back.
ErrorCode CloseTextOutputFile(TextOutputFile& output);

}  // namespace karvex
