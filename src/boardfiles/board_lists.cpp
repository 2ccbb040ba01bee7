#include "boardfiles/board_lists.h"

#include "boardfiles/file_names.h"
#include "dos/call_sites.h"
#include "dos/dos_text.h"
#include "platform/dos_fs.h"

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
void OpenListTextFile(RunFiles& files, TextOutputFile& output, std::string_view name,
                      CallSite site) {
    const FileToOpen target = NameOrFail(files, name, ErrorCode::TooManyFiles, site);
    RaiseOnFailure(OpenTextOutputFile(output, target.fullName, target.dosName), site);
}

void OpenDirListAt(RunFiles& files, CallSite site) {
    const FileToOpen target = NameOrFail(files, DirListName, ErrorCode::PathFileAccessError, site);
    RaiseOnFailure(OpenDirListFile(files.dirList, target.fullName, target.dosName), site);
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
    OpenListTextFile(files, files.downloadPathList, DownloadPathListName,
                     sites::OpenDownloadPathListAtStart);
}

void WriteDownloadPathLine(RunFiles& files, std::string_view downloadPath) {
    WriteLine(files.downloadPathList, WithTrailing(std::string(downloadPath), '\\'),
              sites::WriteDownloadPathListBlock);
}

void CloseDownloadPathList(RunFiles& files, CallSite site) {
    RaiseOnFailure(CloseTextOutputFile(files.downloadPathList), site);
}

void OpenDirList(RunFiles& files) {
    OpenDirListAt(files, sites::OpenDirListAtStart);
}

void AppendDirListRecord(RunFiles& files, const DirListRecord& record) {
    if (files.emptyDirListAtFirstRecord) {
        RaiseOnFailure(EmptyDirListFile(files.dirList), sites::EmptyDirListAtFirstRecord);
        files.emptyDirListAtFirstRecord = false;
    }
    RaiseOnFailure(AppendRecord(files.dirList, record), sites::AppendDirListRecordWrite);
}

void CloseDirList(RunFiles& files, CallSite site) {
    RaiseOnFailure(CloseDirListFile(files.dirList), site);
}

std::string ReadDirFileHeader(RunFiles& files, std::string_view dirFilesPath,
                              std::string_view entryName, std::string_view cdDrive,
                              DirListRecord& record) {
    const std::string name = std::string(dirFilesPath) + std::string(entryName);
    TextInputFile& input = files.dirFile;
    const FileToOpen target = NameOrFail(files, name, ErrorCode::FileNotFound, sites::OpenDirFile);
    RaiseOnFailure(OpenTextInputFile(input, target.fullName, target.dosName), sites::OpenDirFile);

    // The texts held beside the line being read take their part of the memory for text.
    const std::size_t held = dirFilesPath.size() + entryName.size() + cdDrive.size();
    const std::size_t memoryLeft = held < TextMemorySize ? TextMemorySize - held : 0;
    std::string headerLine;
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine1);
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine2);
    StoreField(record.description, headerLine);
    StoreField(record.dirFile, UpperCased(name));
    record.endByte = 0;
    RaiseOnFailure(ReadTextLine(input, headerLine, memoryLeft), sites::ReadDirFileLine3);

    // Everything behind the first blank: the whole line when it has none.
    const std::size_t firstBlank = headerLine.find(' ');
    const std::string_view path = firstBlank == std::string::npos
                                      ? std::string_view(headerLine)
                                      : std::string_view(headerLine).substr(firstBlank + 1);
    const std::string downloadPath(
        WithoutTrailingBlanks(UpperCased(std::string(cdDrive) + std::string(path))));
    StoreField(record.downloadPath, downloadPath);
    return downloadPath;
}

void CloseDirFile(RunFiles& files) {
    RaiseOnFailure(CloseTextInputFile(files.dirFile), sites::CloseDirFileHandle);
}

std::string SummaryLine(std::int32_t n, const DirListRecord& record) {
    std::string line(6, ' ');
    line += std::to_string(n);
    line.append(11, ' ');
    line += ReadField(record.description);
    return line;
}

void WriteDirectorySummary(RunFiles& files, DirListRecord& record) {
    CloseAllFilesAt(files, sites::SummaryCloseListFiles);
    OpenDirListAt(files, sites::SummaryReopenDirList);
    OpenListTextFile(files, files.summary, SummaryName, sites::SummaryOpenFile);

    TextOutputFile& summary = files.summary;
    WriteLine(summary, SummaryTitleLine, sites::SummaryWriteBanner);
    WriteLine(summary, CreditLine, sites::SummaryWriteBanner);
    WriteLine(summary, files.advertLine ? *files.advertLine : AdvertLine,
              sites::SummaryWriteBanner);
    WriteLine(summary, std::string(55, '-'), sites::SummaryWriteBanner);
    WriteLine(summary, "Directory #" + std::string(13, ' ') + "Contents",
              sites::SummaryWriteBanner);
    WriteLine(summary, "", sites::SummaryWriteBanner);

    std::int16_t recordCount = 0;
    RaiseOnFailure(CountDirListRecords(files.dirList, recordCount), sites::SummaryCountRecords);
    for (std::int32_t n = 1; n <= recordCount; ++n) {
        RaiseOnFailure(ReadDirListRecord(files.dirList, n, record), sites::SummaryReadRecord);
        WriteLine(summary, SummaryLine(n, record), sites::SummaryWriteLine);
    }
    CloseAllFilesAt(files, sites::SummaryCloseFiles);
}

}  // namespace karvex
