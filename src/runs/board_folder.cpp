/*
 * Builds the texts and answers a run needs about the board folder. The folder questions go through
 * ListDosDirectory, where the empty path stands for the board folder; the text functions touch no
 * disk and work only on what they are handed. SecurityLevelSummaries gathers the names that
 * SecurityLevelWarning puts into words, and ReadBackWarnings does the same for records collected
 * elsewhere. Nothing is kept between calls, and a function with nothing to tell returns an empty
 * result, so its text can be appended unconditionally.
 */
#include "runs/board_folder.h"

#include <memory>

#include "boardfiles/dir_list_record.h"
#include "boardfiles/run_files.h"
#include "dos/cp437.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"
#include "dosview/listing.h"

namespace karvex {
namespace {

// Names listed one by one before the rest are only counted.
constexpr std::size_t NamesShown = 10;

// "A", "A and B", "A, B and C".
std::string Enumerated(std::span<const std::string> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The word "and" goes before the last name only: for three names, i = 1 adds a comma and i
        // = 2 adds " and ".
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

bool IsOwnSummaryName(std::string_view entryName) {
    // Directory entries may carry their names filled up with blanks, which would make an exact
    // comparison fail.
    const std::string_view name = WithoutTrailingBlanks(entryName);
    return name == SummaryName || name == GraphicsSummaryName;
}

bool IsBoardFolder(std::string_view dirFilesPath) {
    std::shared_ptr<const DirectoryListing> searched;
    std::shared_ptr<const DirectoryListing> board;
    if (!Succeeded(ListDosDirectory(dirFilesPath, searched)) ||
        !Succeeded(ListDosDirectory("", board)) || searched == nullptr || board == nullptr)
        return false;
    const ListedDirectoryIdentity identity = IdentityOfListing(*searched);
    // Two listings without an identity would compare equal, so the empty identity is ruled out;
    // otherwise unrelated folders would pass as the same one.
    return identity == IdentityOfListing(*board) && !(identity == ListedDirectoryIdentity{});
}

std::string ReadBackWarnings(std::span<const SummaryReadBack> readBack, bool utf8) {
    std::string lines;
    // Takes one CD per pass and relies on its entries standing next to each other: CD numbers 1,
    // 1, 2 give the ranges 0 to 2 and 2 to 3, thus two lines. A CD that came back later would get
    // a second line.
    for (std::size_t first = 0; first < readBack.size();) {
        std::size_t end = first;
        while (end < readBack.size() && readBack[end].cdNumber == readBack[first].cdNumber)
            ++end;
        std::string warning = "CD " + std::to_string(readBack[first].cdNumber) + ", path ";
        for (const char ch : readBack[first].dirFilesPath)
            AppendGlyph(warning, static_cast<unsigned char>(ch), utf8);
        warning += " is the folder the lists are written into: ";
        for (std::size_t i = first; i < end; ++i) {
            if (i > first)
                warning += i + 1 == end ? " and " : ", ";
            warning += readBack[i].name;
            warning += " (DIR.LST record ";
            warning += std::to_string(readBack[i].record);
            warning += ')';
        }
        warning += end - first == 1 ? ", a summary" : ", summaries";
        warning +=
            " of an earlier run, were read as DIR files; keep the DIR files in a folder of "
            "their own";
        lines += WarningLine(warning);
        first = end;
    }
    return lines;
}

std::vector<std::string> SecurityLevelSummaries() {
    std::vector<std::string> names;
    std::shared_ptr<const DirectoryListing> listing;
    if (!Succeeded(ListDosDirectory("", listing)) || listing == nullptr)
        return names;
    for (std::size_t i = 0; i < SearchedEntryCount(*listing); ++i) {
        const std::uint32_t index = SearchedEntryAt(*listing, i);
        const std::string_view name = ListedDosName(*listing, index);
        // A name no longer than the prefix is dropped first, so the number below has at least one
        // character and front() is valid.
        if (name.size() <= SummaryName.size() || !name.starts_with(SummaryName) ||
            ListedKindOf(*listing, index) == ListedKind::Directory)
            continue;
        // The board adds a caller's security level, 0 to 255, in decimal: DIR07 or DIR300
        // is shown to no one.
        const std::string_view number = name.substr(SummaryName.size());
        // A leading zero is allowed only for "0" itself. "07" fails here, while "300" passes and
        // is turned away by the limit of 255.
        bool level = number.size() <= 3 && (number.size() == 1 || number.front() != '0');
        unsigned value = 0;
        for (const char ch : number) {
            level = level && ch >= '0' && ch <= '9';
            // The value means something only while level holds; for other characters the unsigned
            // arithmetic merely wraps.
            value = value * 10 + static_cast<unsigned>(ch - '0');
        }
        if (level && value <= 255)
            names.emplace_back(name);
    }
    return names;
}

std::string SecurityLevelWarning(std::span<const std::string> names) {
    if (names.empty())
        return {};
    const bool cut = names.size() > NamesShown;
    // Twelve names give ten in full, followed by " and 2 more such files".
    const std::span<const std::string> shown = names.first(cut ? NamesShown : names.size());
    std::string warning = "the board folder holds " + Enumerated(shown);
    if (cut)
        warning += " and " + std::to_string(names.size() - NamesShown) + " more such files";
    warning += " beside the summary DIR: PCBoard shows ";
    warning += names.size() == 1 ? "it" : "each";
    warning += " to callers of its security level (";
    warning += names.front();
    warning += " to level ";
    // The first name serves as the example: DIR10 gives "DIR10 to level 10". It must begin with
    // the summary's name, as those from SecurityLevelSummaries do.
    warning += names.front().substr(SummaryName.size());
    warning += ") in place of DIR";
    return WarningLine(warning);
}

std::string PartRecordWarning(std::uint64_t length) {
    // An empty file leaves no remainder and so gets no warning.
    const std::uint64_t part = length % DirListRecordSize;
    if (part == 0)
        return {};
    return WarningLine(
        "DIR.LST ends in a part record: its " + std::to_string(length) + " bytes are " +
        std::to_string(length / DirListRecordSize) + " records and " + std::to_string(part) +
        " bytes, and a PCBoard-compatible board refuses the whole file (the conference has no "
        "file areas); --fresh writes it anew with the run's records only, --check shows the "
        "cut record");
}

}  // namespace karvex
