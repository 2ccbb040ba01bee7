#include "boardfiles/text_input_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "dos/byte_scan.h"
#include "dos/dos_text.h"

namespace karvex {
namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = '\x1a';

// The next byte that counts (zero bytes are dropped), refilling the buffer when it is empty.
// Gives -1 at the end of the file or at a Ctrl-Z, which stays the end from then on.
ErrorCode PeekByte(TextInputFile& input, int& byte) {
    for (;;) {
        if (input.ended) {
            byte = -1;
            return ErrorCode::None;
        }
        if (input.position == input.count) {
            // The first read, made at the open, gave nothing or failed: that is its outcome.
            std::size_t got = 0;
            DosError error = input.readAheadError;
            if (!input.readAhead)
                error = ReadDosFile(input.file, input.buffer, got);
            input.readAhead = false;
            input.readAheadError = DosError{};
            if (!Succeeded(error))
                return HostFailure(error, ErrorCode::PathFileAccessError,
                                   IsCharacterDevice(input.file));
            input.position = 0;
            input.count = got;
            if (got == 0) {
                input.ended = true;
                continue;
            }
        }
        const char ch = input.buffer[input.position];
        if (ch == '\0') {
            ++input.position;
            continue;
        }
        if (ch == CtrlZ) {
            input.ended = true;
            continue;
        }
        byte = static_cast<unsigned char>(ch);
        return ErrorCode::None;
    }
}

// The bytes that a rule acts on within a line: a carriage return, a zero byte, a Ctrl-Z.
constexpr std::array<bool, 256> RunStops = [] {
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>(CarriageReturn)] = true;
    stops[0] = true;
    stops[static_cast<unsigned char>(CtrlZ)] = true;
    return stops;
}();

// The same bytes and the line feed: what ends the plain case of a line below.
constexpr std::array<bool, 256> PlainLineStops = [] {
    std::array<bool, 256> stops = RunStops;
    stops[static_cast<unsigned char>(LineFeed)] = true;
    return stops;
}();

// Where the first byte from position on that stops lies (end when none does). Every byte that
// stops is below a blank: eight bytes at a time, a word with none below a blank is passed
// whole, and at the first byte below a blank the table tells whether it stops (a tab, say,
// does not).
std::size_t StopAfter(const char* bytes, std::size_t position, std::size_t end,
                      const std::array<bool, 256>& stops) {
    if constexpr (std::endian::native == std::endian::little) {
        while (position + 8 <= end) {
            const std::uint64_t marks = BelowBlankMarks(bytes + position);
            if (marks == 0) {
                position += 8;
                continue;
            }
            position += FirstMarkedByte(marks);
            if (stops[static_cast<unsigned char>(bytes[position])])
                return position;
            ++position;
        }
    }
    while (position < end && !stops[static_cast<unsigned char>(bytes[position])])
        ++position;
    return position;
}

// Where the first byte from position on that ends the plain case of a line lies.
std::size_t PlainRunEnd(const char* bytes, std::size_t position, std::size_t end) {
    return StopAfter(bytes, position, end, PlainLineStops);
}

// Where the first byte from position on that a rule acts on within a line lies.
std::size_t RunEnd(const char* bytes, std::size_t position, std::size_t end) {
    return StopAfter(bytes, position, end, RunStops);
}

// The usual line, taken at once: it lies in the bytes read ahead, up to a carriage return with
// a byte other than zero behind it, holds no zero byte, Ctrl-Z or line feed, and is shorter
// than a piece.
// False, with nothing taken, for any other line.
bool TakePlainLine(TextInputFile& input, std::string& line, std::size_t textMemoryLeft) {
    if (input.ended || input.readAhead)
        return false;
    const char* const bytes = input.buffer.data();
    const std::size_t end = PlainRunEnd(bytes, input.position, input.count);
    const std::size_t length = end - input.position;
    // A zero byte behind the carriage return is dropped, and a line feed behind that still
    // belongs to it: such a line end is left to the general case.
    if (end + 1 >= input.count || bytes[end] != CarriageReturn || bytes[end + 1] == '\0' ||
        length >= TextPieceSize || length > textMemoryLeft)
        return false;
    AssignBytes(line, std::string_view(bytes + input.position, length));
    input.position = bytes[end + 1] == LineFeed ? end + 2 : end + 1;
    return true;
}

// Whether the memory left holds the line after its last piece was joined to it.
bool JoinFits(std::size_t lengthAfter, std::size_t pieceLength, std::size_t textMemoryLeft) {
    const std::size_t before = lengthAfter - pieceLength;
    return before + lengthAfter <= textMemoryLeft;
}

}  // namespace

ErrorCode OpenTextInputFile(TextInputFile& input, const FullName& fullName,
                            std::string_view dosName) {
    // The fields one by one, so that the memory of the names and the line is used again.
    input.open = false;
    input.position = 0;
    input.count = 0;
    input.ended = false;
    input.readAhead = false;
    input.readAheadError = DosError{};
    std::size_t got = 0;
    DosError readError;
    if (const DosError error =
            OpenDosFileReading(dosName, input.file, input.buffer, got, readError);
        !Succeeded(error))
        return HostFailure(error, ErrorCode::FileNotFound);
    input.count = got;
    input.readAhead = got == 0;
    input.readAheadError = readError;
    input.fullName.assign(fullName.text);
    input.open = true;
    return ErrorCode::None;
}

ErrorCode CloseTextInputFile(TextInputFile& input) {
    if (!input.open)
        return ErrorCode::None;
    const DosError error = CloseDosFile(input.file);
    input.open = false;
    if (!Succeeded(error))
        return HostFailure(error, ErrorCode::PathFileAccessError);
    return ErrorCode::None;
}

ErrorCode ReadTextLine(TextInputFile& input, std::string& line, std::size_t textMemoryLeft) {
    if (TakePlainLine(input, line, textMemoryLeft))
        return ErrorCode::None;
    line.clear();
    int byte = 0;
    if (const ErrorCode failure = PeekByte(input, byte); failure != ErrorCode::None)
        return failure;
    if (byte < 0)
        return ErrorCode::InputPastEndOfFile;

    std::size_t piece = 0;  // characters gathered since the last join
    bool afterLoneLineFeed = false;
    for (;;) {
        if (const ErrorCode failure = PeekByte(input, byte); failure != ErrorCode::None)
            return failure;
        if (byte < 0)
            break;
        if (byte == CarriageReturn && !afterLoneLineFeed) {
            ++input.position;
            if (const ErrorCode failure = PeekByte(input, byte); failure != ErrorCode::None)
                return failure;
            if (byte == LineFeed)
                ++input.position;
            break;
        }
        // The ordinary characters from here up to the next byte that a rule acts on (a
        // carriage return, a zero byte, a Ctrl-Z) or the end of what was read; the first one
        // is ordinary even when it is a carriage return behind a lone line feed.
        const char* const bytes = input.buffer.data();
        const std::size_t stop = RunEnd(bytes, input.position + 1, input.count);
        std::string_view run(bytes + input.position, stop - input.position);
        afterLoneLineFeed = run.back() == LineFeed;
        while (!run.empty()) {
            if (line.size() == MaxTextLength)
                return ErrorCode::IllegalFunctionCall;
            const std::size_t taken =
                std::min({run.size(), TextPieceSize - piece, MaxTextLength - line.size()});
            line.append(run.substr(0, taken));
            input.position += taken;
            run.remove_prefix(taken);
            piece += taken;
            if (piece == TextPieceSize) {
                if (!JoinFits(line.size(), piece, textMemoryLeft))
                    return ErrorCode::OutOfStringSpace;
                piece = 0;
            }
        }
    }
    if (piece > 0 && !JoinFits(line.size(), piece, textMemoryLeft))
        return ErrorCode::OutOfStringSpace;
    return ErrorCode::None;
}

}  // namespace karvex
