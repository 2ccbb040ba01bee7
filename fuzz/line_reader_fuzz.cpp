// The DIR-file line reader against a simple reader: zero bytes dropped, the first Ctrl-Z
// ends the file, a carriage return ends a line (a line feed right behind it goes with it)
// unless a line feed stands right before it, the end of the file ends the last line.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "boardfiles/text_input_file.h"

namespace {

std::vector<std::string> ModelLines(const std::uint8_t* data, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
        if (data[i] != 0)
            bytes.push_back(static_cast<char>(data[i]));
    }
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::string line;
        char previous = 0;
        while (pos < bytes.size()) {
            const char ch = bytes[pos++];
            if (ch == '\r' && previous != '\n') {
                if (pos < bytes.size() && bytes[pos] == '\n')
                    ++pos;
                break;
            }
            line.push_back(ch);
            previous = ch;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("dirfile", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            std::abort();
        written += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    karvex::TextInputFile input;
    karvex::HostFile& host = std::get<karvex::HostFile>(input.file.open);
    host.fd = fd;
    host.regular = true;
    input.open = true;

    const std::vector<std::string> expected = ModelLines(data, size);
    std::string line;
    for (std::size_t i = 0;; ++i) {
        const karvex::ErrorCode failure = karvex::ReadTextLine(input, line, karvex::TextMemorySize);
        if (i == expected.size()) {
            if (failure != karvex::ErrorCode::InputPastEndOfFile)
                std::abort();
            break;
        }
        if (expected[i].size() > karvex::MaxTextLength) {
            if (failure != karvex::ErrorCode::IllegalFunctionCall &&
                failure != karvex::ErrorCode::OutOfStringSpace)
                std::abort();
            break;
        }
        if (failure != karvex::ErrorCode::None || line != expected[i])
            std::abort();
    }
    karvex::CloseTextInputFile(input);
    return 0;
}
