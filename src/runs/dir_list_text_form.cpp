#include "runs/dir_list_text_form.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "boardfiles/dir_list_record.h"
#include "boardfiles/dir_list_text.h"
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

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

void Complain(std::string_view text) {
    std::string line = "karvex: ";
    line += text;
    line += '\n';
    WriteToErrorStream(line);
}

// Reads a whole file for either direction; false, with the reason on standard error, when it
// cannot be had.
bool ReadWholeFile(const std::string& path, std::string& contents) {
    HostTextFile file = ReadHostTextFile(path, LargestFile);
    if (file.isFolder) {
        Complain(Quoted(path) + " is a folder");
        return false;
    }
    if (file.tooLarge) {
        Complain(Quoted(path) + " is larger than " + std::to_string(LargestFile >> 20) + " MiB");
        return false;
    }
    if (file.error != 0) {
        Complain("cannot read " + Quoted(path) + ": " + HostErrorText(file.error));
        return false;
    }
    contents = std::move(file.text);
    return true;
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
                 ") hold bytes the text cannot show as they are (a control or zero byte, an end "
                 "byte other than 0): --from-text would not give them back");
        exitCode = ExitListingChanged;
    }
    return exitCode;
}

int RunDirListFromText(const CommandLine& options) {
    std::string text;
    if (!ReadWholeFile(options.textFile, text))
        return ExitFailure;
    const DirListFromText records = ParseDirListText(text, LocaleIsUtf8());
    if (!records.errors.empty()) {
        for (std::size_t i = 0; i < records.errors.size() && i < ErrorsShown; ++i)
            Complain(Quoted(options.textFile) + ": " + DescribeTextLineError(records.errors[i]));
        if (records.errors.size() > ErrorsShown)
            Complain(
                Quoted(options.textFile) + ": " +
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
