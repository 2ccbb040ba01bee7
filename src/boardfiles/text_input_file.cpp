#include "boardfiles/text_input_file.h"

#include <algorithm>
#include <string_view>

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
            std::size_t got = 0;
            const DosError error = ReadDosFile(input.file, input.buffer, got);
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

// Whether the memory left holds the line after its last piece was joined to it.
bool JoinFits(std::size_t lengthAfter, std::size_t pieceLength, std::size_t textMemoryLeft) {
    const std::size_t before = lengthAfter - pieceLength;
    return before + lengthAfter <= textMemoryLeft;
}

}  // namespace

ErrorCode OpenTextInputFile(TextInputFile& input, const FullName& fullName,
                            const std::string& dosName) {
    input = TextInputFile{};
    if (const DosError error = OpenDosFile(dosName, DosAccess::ReadOnly, input.file);
        !Succeeded(error))
        return HostFailure(error, ErrorCode::FileNotFound);
    input.fullName = fullName;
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
        std::size_t stop = input.position + 1;
        while (stop < input.count && bytes[stop] != CarriageReturn && bytes[stop] != '\0' &&
               bytes[stop] != CtrlZ) {
            ++stop;
        }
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
