#include "boardfiles/list_check.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "boardfiles/board_lists.h"
#include "boardfiles/dir_list_file.h"
#include "boardfiles/dir_list_record.h"
#include "boardfiles/file_names.h"
#include "boardfiles/run_files.h"
#include "boardfiles/text_input_file.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dos/run_error.h"
#include "dosview/dos_file.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "dosview/held_directories.h"
#include "dosview/listing.h"

namespace karvex {
namespace {

std::string MessageOf(ErrorCode code) {
    return std::string(ErrorMessage(static_cast<std::uint16_t>(code)));
}

// A count and its noun: "1 record", "3 records".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return Joined({std::to_string(count), " ", count == 1 ? one : many});
}

// A whole file of the current directory, read through the DOS view; code 2 when it is missing.
DosError ReadWholeFile(std::string_view name, std::string& bytes) {
    DosFile file;
    if (const DosError error = OpenDosFile(name, DosAccess::ReadOnly, file); !Succeeded(error))
        return error;
    std::array<char, 65536> buffer{};
    for (;;) {
        std::size_t count = 0;
        if (const DosError error = ReadDosFile(file, buffer, count); !Succeeded(error))
            return error;
        // A successful read of zero bytes is the end of the file.
        if (count == 0)
            break;
        // The bytes are added to what the string already holds, so callers pass an empty one;
        // after a read error it keeps the part read so far.
        bytes.append(buffer.data(), count);
    }
    CloseDosFile(file);
    return DosError{};
}

// A text file's lines as the list files end them: carriage return and line feed (a carriage
// return alone ends one too); a last line without its end counts.
std::vector<std::string_view> LinesOf(std::string_view text) {
    // The lines are views into text, which must outlive them and stay unchanged. "A\r\nB" gives
    // "A" and "B", "A\r\n" gives just "A", and a line feed without a carriage return before it
    // stays inside its line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\r');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!text.empty() && text.front() == '\n')
            text.remove_prefix(1);
    }
    return lines;
}

// Tells a file that is simply not there from one that could not be reached: a not-found code with
// critical at zero or above does not count as missing.
bool IsMissing(const DosError& error) {
    return error.code == DosFileNotFound && error.critical < 0;
}

struct Checker {
    ListCheck check;
    // A directory a path passes through, listed once: its listing, and whether its DOS names
    // are their own upper-cased forms (the usual case), so that a name is found among them by
    // halving the search's order instead of comparing every one.
    struct Listed {
        std::shared_ptr<const DirectoryListing> listing;
        bool upperDosNames = false;
    };
    // By their DOS path upper-cased, and by the path as it was given (the same entries), so
    // that a path given again is found without an upper-cased copy.
    std::map<std::string, Listed> listings;
    std::map<std::string, const Listed*, std::less<>> byGivenPath;
    // The directory parts whose directories are listed already on the way (PrelistOnTheWay).
    std::set<std::string, std::less<>> prelisted;
    std::string wanted;  // a name looked for, upper-cased
    // The directory listed last, which the DOS view holds open for the names in it, and the
    // full names of the DIR files in it, made once for the directory.
    std::string searched;
    DirectoryNames dirFileNames;

    // The listing of a directory, listed once (nullptr when it cannot be listed). With hold,
    // the directory is listed again when another one was listed since, so that the DOS view
    // holds it for the names in it.
    const Listed& ListOnce(const std::string& directory, bool hold) {
        if (const auto given = byGivenPath.find(directory);
            given != byGivenPath.end() && (!hold || searched == directory))
            return *given->second;
        const Listed& listed = ListAgain(directory, hold);
        byGivenPath[directory] = &listed;
        return listed;
    }

    const Listed& ListAgain(const std::string& directory, bool hold) {
        const std::string key = UpperCased(directory);
        auto found = listings.find(key);
        if (found != listings.end() && (!hold || searched == directory))
            return found->second;
        Listed listed;
        searched = directory;
        if (!Succeeded(ListDosDirectory(directory, listed.listing)))
            listed.listing = nullptr;
        if (listed.listing != nullptr) {
            listed.upperDosNames = true;
            for (std::size_t i = 0; i < SearchedEntryCount(*listed.listing); ++i) {
                const std::string_view dosName =
                    ListedDosName(*listed.listing, SearchedEntryAt(*listed.listing, i));
                if (UpperCased(dosName) != dosName) {
                    listed.upperDosNames = false;
                    break;
                }
            }
        }
        if (found != listings.end()) {
            found->second = std::move(listed);
            return found->second;
        }
        return listings.emplace(key, std::move(listed)).first->second;
    }

    // Whether an entry of the search's order has the name as its DOS name, ignoring case.
    bool SearchFinds(const Listed& listed, std::string_view name) {
        const DirectoryListing& listing = *listed.listing;
        const std::size_t count = SearchedEntryCount(listing);
        if (!listed.upperDosNames) {
            for (std::size_t i = 0; i < count; ++i) {
                if (EqualIgnoringCase(ListedDosName(listing, SearchedEntryAt(listing, i)), name))
                    return true;
            }
            return false;
        }
        // The search's order is the byte order of the DOS names.
        wanted.assign(name);
        for (char& ch : wanted)
            ch = UpperLetter(ch);
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (ListedDosName(listing, SearchedEntryAt(listing, middle)) < wanted)
                low = middle + 1;
            else
                high = middle;
        }
        return low < count && ListedDosName(listing, SearchedEntryAt(listing, low)) == wanted;
    }

    // The number counts from 1, as in "DIR.LST record 3: DIR-file path is empty".
    void Report(std::string_view where, std::size_t number, std::string_view what) {
        check.problems.push_back(Joined({where, " ", std::to_string(number), ": ", what}));
    }

    // Lists the directories that NameTheBoardLacks walks through for a path, before anything
    // else is looked up on the way: each directory is then listed once, by the check alone, and
    // the listings the DOS view keeps for resolving names are the same ones. Once per
    // directory part.
    void PrelistOnTheWay(std::string_view path) {
        if (path.size() < 3 || path[1] != ':' || !IsPathSeparator(path[2]) ||
            FindDosDrive(path[0]) == nullptr)
            return;
        const std::string_view part = path.substr(0, path.find_last_of("\\/") + 1);
        if (prelisted.find(part) != prelisted.end())
            return;
        prelisted.emplace(part);
        WalkComponents(path, [this](const std::string& directory, std::string_view) {
            return ListOnce(directory, false).listing != nullptr;
        });
    }

    // Walks the components of a path with a drive letter and a root ("E:\\..."), calling
    // each(directory, component) with the directory that holds the component (ending in a
    // backslash), until each gives false, a component is "." or "..", or the path ends.
    template <typename Each>
    static void WalkComponents(std::string_view path, Each each) {
        std::string directory(path.substr(0, 3));
        std::string_view rest = path.substr(3);
        while (!rest.empty()) {
            const std::size_t end = rest.find_first_of("\\/");
            const std::string_view component = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (component.empty())
                continue;
            if (component == "." || component == ".." || !each(directory, component))
                return;
            directory += component;
            directory += '\\';
        }
    }

    // The first component of a path with a drive letter that the board does not know by that
    // name: what to say about it, or nullopt when every component is a name the board sees
    // (or the path cannot be judged so: no drive, "." or "..", a directory that cannot be
    // listed, which the path's own lookup reports).
    std::optional<std::string> NameTheBoardLacks(std::string_view path) {
        if (path.size() < 3 || path[1] != ':' || !IsPathSeparator(path[2]))
            return std::nullopt;
        std::optional<std::string> lacking;
        WalkComponents(path, [&](const std::string& directory, std::string_view component) {
            const Listed& listed = ListOnce(directory, false);
            if (listed.listing == nullptr)
                return false;
            const DirectoryListing* listing = listed.listing.get();
            const std::string_view name = WithoutTrailingBlanks(component);
            if (SearchFinds(listed, name))
                return true;
            // The entry the name is the host name of (the last in the search's order), for the
            // message.
            std::string_view boardName;
            for (std::size_t i = 0; i < SearchedEntryCount(*listing); ++i) {
                const std::uint32_t index = SearchedEntryAt(*listing, i);
                if (EqualIgnoringCase(ListedHostName(*listing, index), name))
                    boardName = ListedDosName(*listing, index);
            }
            lacking = Joined({"'", component, "' is no name the board sees"});
            if (!boardName.empty())
                *lacking += Joined({" (it shows that entry as '", boardName, "')"});
            return false;
        });
        return lacking;
    }

    // The directories on the way to a download path (a line of DLPATH.LST with its backslash,
    // or a record's), when its check walks them.
    void PrelistDownloadPath(std::string_view path) {
        if (path.size() > 3 && path.back() == '\\')
            path.remove_suffix(1);
        if (path.find(' ') == std::string_view::npos)
            PrelistOnTheWay(path);
    }

    // A download path: its folder must exist under the names the board sees, with no blank in
    // it. One on a drive the table does not hold is counted only.
    void CheckDownloadPath(std::string_view where, std::size_t number, std::string_view path) {
        const std::string shown = Joined({"download path ", path});
        // This comes before the drive test, so a path with a blank is reported even when its drive
        // is not in the table.
        if (path.find(' ') != std::string_view::npos) {
            Report(where, number, shown + " holds a blank, which the board cannot take");
            return;
        }
        // An empty path, or one without a drive letter, is counted here as well.
        if (path.size() < 2 || path[1] != ':' || FindDosDrive(path[0]) == nullptr) {
            ++check.uncheckedPaths;
            return;
        }
        // The plain not-found codes need no further reason; another error adds its message in
        // parentheses, so that an unreadable drive is not taken for a missing folder.
        if (const DosError error = CheckDosDirectory(path); !Succeeded(error)) {
            Report(where, number,
                   shown + ": no such folder" +
                       (error.code == DosPathNotFound || error.code == DosFileNotFound
                            ? std::string()
                            : " (" + MessageOf(HostFailure(error, ErrorCode::PathNotFound)) + ")"));
            return;
        }
        // Reached once the folder is known to exist: the lookup may have succeeded by a name that
        // the board does not see.
        if (const auto lacking = NameTheBoardLacks(path))
            Report(where, number, Joined({shown, ": ", *lacking}));
    }

    // The DIR file a record names: it must open under the names the board sees, and its lines
    // 2 and 3 must still give the record's description and download path.
    void CheckDirFile(std::size_t n, const DirListRecord& record) {
        const std::string path(WithoutTrailingBlanks(FieldText(record.dirFile)));
        const std::string shown = Joined({"DIR file ", path});
        if (path.empty()) {
            Report("DIR.LST record", n, "DIR-file path is empty");
            return;
        }
        // The DIR files of a list lie in few directories, mostly one: its full name is made
        // once and it is held listed, so that each DIR file opens by its entry there. Only
        // when the open fails do the full rules say why.
        const std::string directory = path.substr(0, DirectoryPartLength(path));
        PrelistOnTheWay(path);
        if (directory.size() >= 3 && IsPathSeparator(directory.back()))
            ListOnce(directory, true);
        TextInputFile input;
        const FullName* fullName = nullptr;
        ErrorCode failure = QualifyInDirectory(
            dirFileNames, directory, std::string_view(path).substr(directory.size()), fullName);
        if (failure == ErrorCode::None)
            failure = OpenTextInputFile(input, *fullName, path);
        if (failure != ErrorCode::None) {
            FileToOpen target = NameFileToOpen(path);
            failure = target.failure;
            if (failure == ErrorCode::None && !Succeeded(target.nameError))
                failure = HostFailure(target.nameError, ErrorCode::FileNotFound);
            if (failure == ErrorCode::None)
                failure = OpenTextInputFile(input, target.fullName, target.dosName);
        }
        if (failure != ErrorCode::None) {
            Report("DIR.LST record", n, Joined({shown, " does not open: ", MessageOf(failure)}));
            return;
        }
        if (const auto lacking = NameTheBoardLacks(path)) {
            Report("DIR.LST record", n, Joined({shown, ": ", *lacking}));
            CloseTextInputFile(input);
            return;
        }
        std::array<std::string, 3> lines;
        for (std::string& line : lines) {
            failure = ReadTextLine(input, line, TextMemorySize);
            if (failure != ErrorCode::None)
                break;
        }
        CloseTextInputFile(input);
        if (failure != ErrorCode::None) {
            Report("DIR.LST record", n,
                   Joined({shown, " no longer gives the record (its first three lines: ",
                           MessageOf(failure), ")"}));
            return;
        }
        DirListRecord expected = record;
        StoreField(expected.description, lines[1]);
        if (FieldText(expected.description) != FieldText(record.description)) {
            Report("DIR.LST record", n,
                   Joined({"description '", WithoutTrailingBlanks(FieldText(record.description)),
                           "' is no longer line 2 of ", path, " ('", lines[1], "'): stale"}));
        }
        // The CD drive the record was made with: its download path up to its first colon.
        const std::string_view recorded = WithoutTrailingBlanks(FieldText(record.downloadPath));
        const std::size_t colon = recorded.find(':');
        const std::string_view cdDrive =
            colon == std::string_view::npos ? std::string_view() : recorded.substr(0, colon + 1);
        const std::string& line3 = lines[2];
        const std::size_t blank = line3.find(' ');
        const std::string_view cdPath = blank == std::string::npos
                                            ? std::string_view(line3)
                                            : std::string_view(line3).substr(blank + 1);
        const std::string downloadPath(
            WithoutTrailingBlanks(UpperCased(Joined({cdDrive, cdPath}))));
        StoreField(expected.downloadPath, downloadPath);
        if (FieldText(expected.downloadPath) != FieldText(record.downloadPath)) {
            Report("DIR.LST record", n,
                   Joined({"download path ", recorded, " is no longer what line 3 of ", path,
                           " gives (", downloadPath, "): stale"}));
        }
    }

    // DIR against what the summary of DIR.LST's records would be: the banner (its third line,
    // the advertisement, whatever it is) and one numbered line per record.
    void CheckSummary(std::string_view summary, std::string_view dirList) {
        const std::vector<std::string_view> lines = LinesOf(summary);
        check.summaryLines = lines.size();
        // The empty third entry only holds the advertisement's place, so that the indexes match
        // the line numbers; it is skipped below.
        const std::array<std::string, 6> banner = {
            std::string(SummaryTitleLine),
            std::string(CreditLine),
            "",
            std::string(55, '-'),
            "Directory #" + std::string(13, ' ') + "Contents",
            ""};
        for (std::size_t i = 0; i < banner.size(); ++i) {
            if (i == 2)
                continue;
            // One wrong banner line ends the summary check, since the record lines are found by
            // their distance from the banner.
            if (i >= lines.size() || lines[i] != banner[i]) {
                Report("DIR line", i + 1, "is not the banner of a directory summary");
                return;
            }
        }
        // The records as the summary reads them: the rounded count, a part record filled with
        // zero bytes.
        const std::uint64_t count = RoundedRecordCount(dirList.size());
        std::string line;
        for (std::uint64_t n = 1; n <= count; ++n) {
            DirListRecord record{};
            const std::size_t offset = static_cast<std::size_t>(n - 1) * DirListRecordSize;
            // The start is held to the list's size because substr throws beyond it. Record 3 of a
            // 250-byte list would start at 192 and get 58 bytes; the record was zeroed above, so
            // the rest stays zero.
            const std::string_view bytes =
                dirList.substr(std::min(offset, dirList.size()), DirListRecordSize);
            std::copy(bytes.begin(), bytes.end(), RecordBytes(record).begin());
            MakeSummaryLine(static_cast<std::int32_t>(n), record, line);
            const std::size_t at = banner.size() + static_cast<std::size_t>(n) - 1;
            // If this line is missing, so are those of all later records, so one report covers
            // them. The banner test has proved at least six lines, so the subtraction in the
            // message cannot wrap.
            if (at >= lines.size()) {
                Report("DIR line", at + 1,
                       Joined({"missing: DIR lists ",
                               Counted(lines.size() - banner.size(), "record", "records"),
                               ", DIR.LST holds ", std::to_string(count)}));
                return;
            }
            // A wrong line does not end the loop: the place of the next one depends on its number
            // alone.
            if (lines[at] != line) {
                Report("DIR line", at + 1,
                       Joined({"does not list DIR.LST record ", std::to_string(n), " ('",
                               WithoutTrailingBlanks(FieldText(record.description)), "')"}));
            }
        }
        // What follows the last record is surplus, except for a single empty line at the very end.
        for (std::size_t at = banner.size() + count; at < lines.size(); ++at) {
            if (at + 1 == lines.size() && lines[at].empty())
                break;
            Report("DIR line", at + 1, "lists a record that DIR.LST does not hold");
        }
    }
};

// The working directory held for the length of a check, which changes nothing in it, and the
// directories it lists taken as they were listed: the check reports the state it found.
struct CheckScope {
    const HeldWorkingDirectoryScope workingDirectory;
    CheckScope() { KeepListingsAsListed(true); }
    ~CheckScope() { KeepListingsAsListed(false); }
    CheckScope(const CheckScope&) = delete;
    CheckScope& operator=(const CheckScope&) = delete;
};

}  // namespace

ListCheck CheckBoardLists() {
    const CheckScope held;
    Checker checker;
    ListCheck& check = checker.check;
    std::string dirList;
    std::string downloadPaths;
    for (const auto& [name, bytes] :
         {std::pair{DirListName, &dirList}, std::pair{DownloadPathListName, &downloadPaths}}) {
        if (const DosError error = ReadWholeFile(name, *bytes); !Succeeded(error)) {
            check.failure = Joined({"cannot read ", name, ": ",
                                    MessageOf(HostFailure(error, ErrorCode::FileNotFound))});
            return check;
        }
    }
    std::string summary;
    const DosError summaryError = ReadWholeFile(SummaryName, summary);
    if (!Succeeded(summaryError) && !IsMissing(summaryError)) {
        check.failure = Joined({"cannot read ", SummaryName, ": ",
                                MessageOf(HostFailure(summaryError, ErrorCode::FileNotFound))});
        return check;
    }
    check.summaryPresent = Succeeded(summaryError);

    check.records = dirList.size() / DirListRecordSize;
    if (const std::size_t part = dirList.size() % DirListRecordSize; part != 0) {
        checker.Report(
            "DIR.LST record", check.records + 1,
            Joined({"cut to ", std::to_string(part), " of its 96 bytes: DIR.LST has ",
                    std::to_string(dirList.size()), " bytes, not a whole number of records"}));
    }
    const std::vector<std::string_view> lines = LinesOf(downloadPaths);
    check.downloadLines = lines.size();
    for (std::size_t n = 1; n <= std::max(check.records, lines.size()); ++n) {
        DirListRecord record{};
        const bool haveRecord = n <= check.records;
        if (haveRecord) {
            const std::string_view bytes =
                std::string_view(dirList).substr((n - 1) * DirListRecordSize, DirListRecordSize);
            std::copy(bytes.begin(), bytes.end(), RecordBytes(record).begin());
            if (record.endByte > HighestSortByte)
                checker.Report("DIR.LST record", n,
                               Joined({"sort byte ", std::to_string(record.endByte),
                                       " is none that PCBoard knows (0 none, 1 name, 2 date, "
                                       "3 name-desc, 4 date-desc)"}));
            // The directories of the download paths listed before the DIR file's, which the
            // DOS view then holds for its open.
            if (n <= lines.size())
                checker.PrelistDownloadPath(lines[n - 1]);
            checker.PrelistDownloadPath(WithoutTrailingBlanks(FieldText(record.downloadPath)));
            checker.CheckDirFile(n, record);
        }
        const std::string_view recorded =
            haveRecord ? WithoutTrailingBlanks(FieldText(record.downloadPath)) : "";
        if (n > lines.size()) {
            checker.CheckDownloadPath("DIR.LST record", n, recorded);
            continue;
        }
        // Line n of DLPATH.LST is the download path of record n, with its backslash.
        std::string_view line = lines[n - 1];
        std::string_view path = line;
        if (path.size() > 3 && path.back() == '\\')
            path.remove_suffix(1);
        checker.CheckDownloadPath("DLPATH.LST line", n, path);
        if (!haveRecord) {
            checker.Report("DLPATH.LST line", n,
                           Joined({line, " belongs to no record of DIR.LST"}));
            continue;
        }
        DirListRecord fromLine{};
        StoreField(fromLine.downloadPath, path);
        if (FieldText(fromLine.downloadPath) != FieldText(record.downloadPath)) {
            checker.Report("DLPATH.LST line", n,
                           Joined({line, " is not the download path of DIR.LST record ",
                                   std::to_string(n), " (", recorded, ")"}));
            checker.CheckDownloadPath("DIR.LST record", n, recorded);
        }
    }
    if (check.summaryPresent)
        checker.CheckSummary(summary, dirList);
    return check;
}

// Two records, one line, no DIR and nothing found give "Checked 2 records of DIR.LST, 1 line of
// DLPATH.LST and no DIR: 0 problems." The failure text is not looked at here.
std::string ListCheckSummary(const ListCheck& check) {
    const auto counted = Counted;
    std::string line =
        Joined({"Checked ", counted(check.records, "record", "records"), " of DIR.LST, ",
                counted(check.downloadLines, "line", "lines"), " of DLPATH.LST and "});
    line += check.summaryPresent ? counted(check.summaryLines, "line", "lines") + " of DIR"
                                 : std::string("no DIR");
    line += Joined({": ", counted(check.problems.size(), "problem", "problems")});
    // Paths that could not be judged are named apart from the problems, so that a count of 0
    // problems does not seem to cover them.
    if (check.uncheckedPaths > 0)
        line += Joined({"; ", counted(check.uncheckedPaths, "download path", "download paths"),
                        " on drives the drive table does not hold not checked"});
    return line + ".";
}

}  // namespace karvex
