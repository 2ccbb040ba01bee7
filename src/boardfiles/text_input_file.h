// A text file read line by line: the DIR files.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "boardfiles/full_name.h"
#include "dos/run_error.h"
#include "dosview/dos_file.h"

namespace karvex {

inline constexpr std::size_t TextBufferSize = 512;
// The longest text the run can hold.
inline constexpr std::size_t MaxTextLength = 32767;
// The memory for the run's texts. A line is gathered in pieces of TextPieceSize characters;
// joining a piece makes the longer text while the shorter one still exists, so a line of L
// characters needs about twice L of it. With the few short texts of a run beside it, a line
// reaches MaxTextLength first; long typed paths leave less room.
inline constexpr std::size_t TextMemorySize = 65536;
inline constexpr std::size_t TextPieceSize = 255;

struct TextInputFile {
    bool open = false;
    // The text of its full name as it was opened: all that tells whether it is open already.
    std::string fullName;
    DosFile file;                               // opened for reading only
    std::array<char, TextBufferSize> buffer{};  // bytes read ahead
    std::size_t count = 0;                      // bytes in buffer
    std::size_t position = 0;                   // next unread byte of buffer
    bool ended = false;  // the end of the file or a Ctrl-Z was met: nothing more is read
    // The first block is read when the file is opened; when it gave nothing or failed, that
    // outcome counts when the reader first needs bytes.
    bool readAhead = false;
    DosError readAheadError;
    std::string line;  // the line being read, kept from file to file so no new memory is needed
};

// Opens the file that dosName names, fullName in its full form, for reading, and reads its
// first block. "File not found" stands for every refusal that has no failure of its own.
ErrorCode OpenTextInputFile(TextInputFile& input, const FullName& fullName,
                            std::string_view dosName);

// Closes the file; nothing is written to it.
ErrorCode CloseTextInputFile(TextInputFile& input);

// Reads the next line into line. A carriage return ends it (with a line feed right behind
// it), the end of the file or a Ctrl-Z ends it too; zero bytes are dropped; a line feed alone
// is an ordinary character. textMemoryLeft is what the run's other texts leave of
// TextMemorySize. Fails with "Input past end of file" when nothing is left to read, "Illegal
// function call" for a line longer than MaxTextLength and "Out of string space" when the
// memory left cannot hold it; a refused read gives its transfer failure.
ErrorCode ReadTextLine(TextInputFile& input, std::string& line, std::size_t textMemoryLeft);

}  // namespace karvex
