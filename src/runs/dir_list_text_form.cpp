#include "runs/dir_list_text_form.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "boardfiles/dir_list_record.h"
#include "boardfiles/dir_list_text.h"
#include "dos/cp437.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "host/host_paths.h"
#include "host/host_replace.h"
#include "host/process.h"
#include "host/terminal.h"
#include "runs/termination.h"

namespace karvex {
namespace {

// An exit code of its own: the text does not give the file back as it is.
constexpr int ExitListingChanged = 1;

// The largest file either direction reads: far more than the 32,767 records a directory list
// can count, or their text.
constexpr std::size_t LargestFile = std::size_t{64} << 20;

// Bad lines named one by one before the rest are only counted.
constexpr std::size_t ErrorsShown = 20;

void Complain(std::string_view text) {
    WriteToErrorStream(MessageLine(text));
}

// How a file given on the command line is named in a message: "-" is standard input.
std::string Named(const std::string& path) {
    return path == "-" ? std::string("standard input") : Quoted(path);
}

// Reads a whole file for either direction, a pipe, a FIFO or standard input ("-") too; false,
// with the reason on standard error, when it cannot be had.
bool ReadWholeFile(const std::string& path, std::string& contents) {
    HostTextFile file = ReadHostInputFile(path, LargestFile);
    if (file.isFolder) {
        Complain(Named(path) + " is a folder");
        return false;
    }
    if (file.tooLarge) {
        Complain(Named(path) + " is larger than " + std::to_string(LargestFile >> 20) + " MiB");
        return false;
    }
    if (file.error != 0) {
        Complain("cannot read " + Named(path) + ": " + HostErrorText(file.error));
        return false;
    }
    contents = std::move(file.text);
    return true;
}

// The number of the first line that holds a byte beyond ASCII, when the whole text is UTF-8
// and holds one; 0 otherwise. Such text read under a locale that is not UTF-8 would have each
// byte of its characters stored as a character of its own.
std::size_t FirstUtf8LineBeyondAscii(std::string_view text) {
    std::size_t line = 1;
    std::size_t first = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            line += byte == '\n' ? 1 : 0;
            ++i;
            continue;
        }
        std::size_t length = 0;
        if (!DecodeUtf8Character(text.substr(i), length))
            return 0;
        if (first == 0)
            first = line;
        i += length;
    }
    return first;
}

std::string Plural(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int RunDirListListing(const CommandLine& options) {
    std::string bytes;
    if (!ReadWholeFile(options.listFile, bytes))
        return ExitFailure;
    const DirListListing listing = ListDirList(bytes, LocaleIsUtf8());
    if (!WriteToOutputStream(listing.text)) {
        Complain("cannot write the text of " + Quoted(options.listFile) + " to standard output");
        return ExitFailure;
    }
    int exitCode = ExitCompleted;
    if (listing.partBytes != 0) {
        Complain(Quoted(options.listFile) + ": the " + Plural(listing.partBytes, "byte", "bytes") +
                 " behind record " + std::to_string(listing.records) +
                 " are no whole record of 96 and are not listed");
        exitCode = ExitListingChanged;
    }
    if (listing.changedRecords != 0) {
        Complain(Quoted(options.listFile) + ": " +
                 Plural(listing.changedRecords, "record", "records") + " (the first: record " +
                 std::to_string(listing.firstChangedRecord) +
                 ") hold bytes the text cannot show as they are (a control or zero byte, a sort "
                 "byte of no kind): --from-text would not give them back");
        exitCode = ExitListingChanged;
    }
    return exitCode;
}

int RunDirListFromText(const CommandLine& options) {
    std::string text;
    if (!ReadWholeFile(options.textFile, text))
        return ExitFailure;
    // No line at all is most likely a text that went missing on its way (an edit cut short, a
    // pipe whose writer failed), not a wish to empty the list.
    if (text.empty()) {
        Complain(Named(options.textFile) + " holds no lines; " + Quoted(options.listFile) +
                 " is left as it was. To empty the list on purpose, make it an empty file (" +
                 EmptyFileCommand(options.listFile) + ") or run the CDs with --fresh");
        return ExitFailure;
    }
    const bool utf8 = LocaleIsUtf8();
    if (const std::size_t line = utf8 ? 0 : FirstUtf8LineBeyondAscii(text); line != 0) {
        Complain(Named(options.textFile) + ": line " + std::to_string(line) +
                 " holds UTF-8 characters, but the locale's character set is " +
                 Quoted(LocaleCharacterSet()) +
                 ", not UTF-8, so each of their bytes would be "
                 "stored as a character of its own; " +
                 Quoted(options.listFile) +
                 " is left as it was. Run it under a UTF-8 locale, the one --list wrote "
                 "the text under (LC_ALL=C.UTF-8 karvex --from-text ...)");
        return ExitFailure;
    }
    const DirListFromText records = ParseDirListText(text, utf8);
    if (!records.errors.empty()) {
        for (std::size_t i = 0; i < records.errors.size() && i < ErrorsShown; ++i)
            Complain(Named(options.textFile) + ": " + DescribeTextLineError(records.errors[i]));
        if (records.errors.size() > ErrorsShown)
            Complain(
                Named(options.textFile) + ": " +
                Plural(records.errors.size() - ErrorsShown, "further error", "further errors"));
        Complain(Quoted(options.listFile) + " is left as it was");
        return ExitFailure;
    }
    if (const int error = ReplaceHostFile(options.listFile, records.bytes); error != 0) {
        Complain("cannot write " + Quoted(options.listFile) + ": " + HostErrorText(error) +
                 "; it is left as it was");
        return ExitFailure;
    }
    Complain(Quoted(options.listFile) + ": " +
             Plural(records.bytes.size() / DirListRecordSize, "record", "records") +
             " written. DLPATH.LST and DIR are not rewritten: 'karvex --check' tells whether "
             "they still match it");
    return ExitCompleted;
}

}  // namespace karvex
