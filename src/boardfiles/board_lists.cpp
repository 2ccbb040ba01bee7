#include "boardfiles/board_lists.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "boardfiles/file_names.h"
#include "dos/call_sites.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"

namespace karvex {
namespace {

void RaiseOnFailure(ErrorCode failure, CallSite site) {
    if (failure != ErrorCode::None)
        RaiseRunError(failure, site);
}

// Names the file to open: a name the rule refuses, or one whose directory the host does not
// have, ends the run; otherFailure is this kind of file's failure for the remaining causes.
FileToOpen NameOrFail(RunFiles& files, std::string_view name, ErrorCode otherFailure,
                      CallSite site) {
    FileToOpen target = NameFileToOpen(name);
    RaiseOnFailure(target.failure, site);
    if (!Succeeded(target.nameError))
        RaiseRunError(HostFailure(target.nameError, otherFailure), site);
    if (IsFileOpen(files, target.fullName))
        RaiseRunError(ErrorCode::FileAlreadyOpen, site);
    return target;
}

// Names a list file in the current directory and opens it for text output.
// In an all-or-nothing run, the new version that the list of this name is written to.
const ReplacedFile* ReplacementOf(const RunFiles& files, std::string_view name) {
    if (!files.allOrNothing)
        return nullptr;
    for (const ReplacedFile& file : files.replacement.files) {
        if (file.dosName == name)
            return &file;
    }
    return nullptr;
}

void OpenListTextFile(RunFiles& files, TextOutputFile& output, std::string_view name,
                      CallSite site) {
    const FileToOpen target = NameOrFail(files, name, ErrorCode::TooManyFiles, site);
    RaiseOnFailure(
        OpenTextOutputFile(output, target.fullName, target.dosName, ReplacementOf(files, name)),
        site);
}

void OpenDirListAt(RunFiles& files, CallSite site) {
    const FileToOpen target =
        NameOrFail(files, files.names.dirList, ErrorCode::PathFileAccessError, site);
    RaiseOnFailure(OpenDirListFile(files.dirList, target.fullName, target.dosName,
                                   ReplacementOf(files, files.names.dirList)),
                   site);
}

void WriteLine(TextOutputFile& output, std::string_view text, CallSite site) {
    RaiseOnFailure(WriteText(output, text), site);
    RaiseOnFailure(WriteLineEnd(output), site);
}

// Closes all files; the first failure ends the run, which closes the rest on its way out.
void CloseAllFilesAt(RunFiles& files, CallSite site) {
    if (const auto failure = CloseAllFiles(files))
        RaiseRunError(*failure, site);
}

}  // namespace

void OpenDownloadPathList(RunFiles& files) {
    OpenListTextFile(files, files.downloadPathList, files.names.downloadPathList,
                     sites::OpenDownloadPathListAtStart);
}

void WriteDownloadPathLine(RunFiles& files, std::string_view downloadPath) {
    TextOutputFile& list = files.downloadPathList;
    RaiseOnFailure(WriteText(list, downloadPath), sites::WriteDownloadPathListBlock);
    if (downloadPath.empty() || downloadPath.back() != '\\')
        RaiseOnFailure(WriteText(list, "\\"), sites::WriteDownloadPathListBlock);
    RaiseOnFailure(WriteLineEnd(list), sites::WriteDownloadPathListBlock);
}

void CloseDownloadPathList(RunFiles& files, CallSite site) {
    RaiseOnFailure(CloseTextOutputFile(files.downloadPathList), site);
}

void OpenDirList(RunFiles& files) {
    OpenDirListAt(files, sites::OpenDirListAtStart);
}

void AppendDirListRecord(RunFiles& files, const DirListRecord& record) {
    if (files.emptyDirListAtFirstRecord) {
        RaiseOnFailure(ReplaceRecordsWith(files.dirList, record), sites::EmptyDirListAtFirstRecord);
        files.emptyDirListAtFirstRecord = false;
        return;
    }
    RaiseOnFailure(AppendRecord(files.dirList, record), sites::AppendDirListRecordWrite);
}

void CloseDirList(RunFiles& files, CallSite site) {
    RaiseOnFailure(CloseDirListFile(files.dirList), site);
}

void ReadDirFileHeader(RunFiles& files, std::string_view dirFilesPath, std::string_view entryName,
                       std::string_view cdDrive, DirListRecord& record, std::string& downloadPath) {
    std::string& name = files.dirFileName;
    AssignBytes(name, dirFilesPath);
    name.append(entryName);
    TextInputFile& input = files.dirFile;
    // The full-name rule first, as for every file; then the open itself tells whether the
    // file is there. Only when it is not do the full rules say why.
    const FullName* fullName = nullptr;
    RaiseOnFailure(QualifyInDirectory(files.dirFileNames, dirFilesPath, entryName, fullName),
                   sites::OpenDirFile);
    if (IsFileOpen(files, *fullName))
        NameOrFail(files, name, ErrorCode::FileNotFound, sites::OpenDirFile);
    if (const ErrorCode failure = OpenTextInputFile(input, *fullName, name);
        failure != ErrorCode::None) {
        // What the name itself is at fault for comes first, as when it is checked before any
        // open; otherwise the open's failure stands.
        NameOrFail(files, name, ErrorCode::FileNotFound, sites::OpenDirFile);
        RaiseRunError(failure, sites::OpenDirFile);
    }

    // The texts held beside the line being read take their part of the memory for text.
    const std::size_t held = dirFilesPath.size() + entryName.size() + cdDrive.size();
    const std::size_t memoryLeft = held < TextMemorySize ? TextMemorySize - held : 0;
    std::string& headerLine = input.line;
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine1);
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine2);
    StoreField(record.description, headerLine);
    StoreField(record.dirFile, name);
    for (char& ch : record.dirFile)
        ch = UpperLetter(ch);
    record.endByte = files.sortByte;
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine3);

    // Everything behind the first blank: the whole line when it has none.
    const std::size_t firstBlank = headerLine.find(' ');
    const std::string_view path = firstBlank == std::string::npos
                                      ? std::string_view(headerLine)
                                      : std::string_view(headerLine).substr(firstBlank + 1);
    AssignBytes(downloadPath, cdDrive);
    downloadPath.append(path);
    for (char& ch : downloadPath)
        ch = UpperLetter(ch);
    downloadPath.resize(WithoutTrailingBlanks(downloadPath).size());
    StoreField(record.downloadPath, downloadPath);
}

void CloseDirFile(RunFiles& files) {
    RaiseOnFailure(CloseTextInputFile(files.dirFile), sites::CloseDirFileHandle);
}

void MakeSummaryLine(std::int32_t n, const DirListRecord& record, std::string& line) {
    // Six blanks, the number, eleven blanks: put together in place, then the description.
    std::array<char, 6 + 11 + 11> head;
    std::fill_n(head.begin(), 6, ' ');
    char* end = std::to_chars(head.data() + 6, head.data() + 6 + 11, n).ptr;
    end = std::fill_n(end, 11, ' ');
    line.assign(head.data(), end);
    line.append(FieldText(record.description));
}

std::size_t ColourResetPosition(std::string_view text) {
    const auto isHexDigit = [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F');
    };
    // Only the text's last word can join the reset: a blank ends every @ code and macro. In
    // it, an "@" other than that of a whole colour code could begin a macro that the reset's
    // "@" would close, whichever names a board knows and however it reads on behind a word it
    // does not know. The reset goes before the first such "@"; what stands before it is free
    // of any "@" but the colour codes', which every reader takes as codes.
    const std::size_t lastBlank = text.rfind(' ');
    std::size_t at = lastBlank == std::string_view::npos ? 0 : lastBlank + 1;
    while ((at = text.find('@', at)) != std::string_view::npos) {
        if (at + 3 < text.size() && text[at + 1] == 'X' && isHexDigit(text[at + 2]) &&
            isHexDigit(text[at + 3])) {
            at += 4;
            continue;
        }
        return at;
    }
    return text.size();
}

void AppendInColour(std::string& line, std::string_view colour, std::string_view text) {
    const std::size_t reset = ColourResetPosition(text);
    line.append(colour);
    line.append(text.substr(0, reset));
    line.append(ColourReset);
    line.append(text.substr(reset));
}

void MakeGraphicsSummaryLine(std::int32_t n, const DirListRecord& record, std::string& line) {
    line.assign(6, ' ');
    line.append(NumberColour);
    std::array<char, 12> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), n);
    line.append(digits.data(), written.ptr);
    line.append(11, ' ');
    AppendInColour(line, DescriptionColour, FieldText(record.description));
}

void WriteDirectorySummary(RunFiles& files, DirListRecord& record) {
    CloseAllFilesAt(files, sites::SummaryCloseListFiles);
    OpenDirListAt(files, sites::SummaryReopenDirList);
    files.dirListLength = files.dirList.lengthAtOpen;
    // DIRG, when asked for, is written beside DIR line for line, each line with the same text.
    // It is opened first: a DIRG that cannot be opened leaves DIR as it was, since an opened
    // text file is emptied when it is closed.
    const bool graphics = files.writeGraphicsSummary;
    if (graphics)
        OpenListTextFile(files, files.graphicsSummary, files.names.graphicsSummary,
                         sites::GraphicsSummaryOpenFile);
    OpenListTextFile(files, files.summary, files.names.summary, sites::SummaryOpenFile);

    TextOutputFile& summary = files.summary;
    const std::string rule(55, '-');
    const std::string heading = "Directory #" + std::string(13, ' ') + "Contents";
    const struct {
        std::string_view text;
        std::string_view colour;
    } banner[] = {
        {SummaryTitleLine, BannerColour},
        {CreditLine, BannerColour},
        {files.advertLine ? std::string_view(*files.advertLine) : AdvertLine, BannerColour},
        {rule, RuleColour},
        {heading, BannerColour},
        {"", ""},
    };
    std::string line;
    for (const auto& [text, colour] : banner) {
        WriteLine(summary, text, sites::SummaryWriteBanner);
        if (graphics) {
            line.clear();
            AppendInColour(line, colour, text);
            WriteLine(files.graphicsSummary, line, sites::GraphicsSummaryWriteBanner);
        }
    }

    std::int16_t recordCount = 0;
    RaiseOnFailure(CountDirListRecords(files.dirList, recordCount), sites::SummaryCountRecords);
    for (std::int32_t n = 1; n <= recordCount; ++n) {
        RaiseOnFailure(ReadDirListRecord(files.dirList, n, record), sites::SummaryReadRecord);
        MakeSummaryLine(n, record, line);
        WriteLine(summary, line, sites::SummaryWriteLine);
        if (graphics) {
            MakeGraphicsSummaryLine(n, record, line);
            WriteLine(files.graphicsSummary, line, sites::GraphicsSummaryWriteLine);
        }
    }
    // DIRG's close, with its last lines, has its own location; every file still open after a
    // failure here is closed on the way out as always.
    if (graphics)
        RaiseOnFailure(CloseTextOutputFile(files.graphicsSummary), sites::GraphicsSummaryCloseFile);
    CloseAllFilesAt(files, sites::SummaryCloseFiles);
}

}  // namespace karvex
