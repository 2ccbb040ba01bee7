#include "runs/make_dirs_run.h"

#include <new>

#include "dos/call_sites.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "host/host_paths.h"
#include "host/process.h"
#include "host/signals.h"
#include "runs/termination.h"

namespace karvex {
namespace {

// The largest areas file taken: far more than any CD's folders need.
constexpr std::size_t LargestAreasFile = 4 * 1024 * 1024;

std::string Counted(std::uint32_t count, std::string_view one, std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

// Reads the areas file into the run; gives the usage error when it cannot be taken.
std::string ReadAreas(const std::string& path, MakeDirsRun& run) {
    const HostTextFile file = ReadHostInputFile(path, LargestAreasFile);
    if (file.isFolder)
        return OptionError("areas", Joined({Quoted(path), " is a folder, not a file"}));
    if (file.tooLarge)
        return OptionError("areas", Joined({Quoted(path), " is larger than 4 MiB"}));
    if (file.error != 0)
        return OptionError("areas",
                           Joined({Quoted(path), " cannot be read: ", HostErrorText(file.error)}));
    run.areas = ReadAreaList(file.text);
    if (!run.areas.error.empty())
        return OptionError(
            "areas",
            Joined({path, ":",
                    std::string_view(run.areas.error).substr(run.areas.error.find(' ') + 1)}));
    return {};
}

// The areas of the file that named no folder of the CD: a mistyped path is worth a word.
void WarnOfUnusedAreas(const MakeDirsRun& run, const std::string& path) {
    std::string warnings;
    for (std::size_t i = 0; i < run.areaUsed.size(); ++i) {
        if (run.areaUsed[i])
            continue;
        const AreaLine& area = run.areas.areas[i];
        warnings += WarningLine(Joined({path, ":", std::to_string(area.line), ": ", area.path,
                                        " is no folder of the CD with files"}));
    }
    if (!warnings.empty())
        WriteToErrorStream(warnings);
}

}  // namespace

std::string MakeDirsSummary(const MakeDirsRun& run, std::string_view endedBy) {
    const bool failed = !endedBy.empty();
    const DirFileTally& tally = run.tally;
    std::string line;
    if (run.dirFiles == 0) {
        line += failed ? "no DIR file made before " + std::string(endedBy)
                       : "no folder of " + run.cdBoardPath + " holds files: no DIR file made";
    } else {
        line += Counted(run.dirFiles, "folder", "folders");
        line += run.dirFiles == 1 ? " in DIR1" : " in DIR1 to " + DirFileName(run.dirFiles);
        if (failed) {
            line += " before ";
            line += endedBy;
        }
        line += ", " + Counted(tally.files, "file", "files");
        line += ", " + Counted(tally.descriptionsFound, "description", "descriptions") + " found";
        line += ", " + std::to_string(tally.descriptionsMissing) + " missing";
        line += ", " + Counted(tally.namesWithoutFile, "name", "names") + " without a file";
        if (tally.sizesTooLarge != 0)
            line += ", " + Counted(tally.sizesTooLarge, "size", "sizes") + " wider than its column";
    }
    return MessageLine(line);
}

int RunMakeDirs(const CommandLine& options) {
    OpenClosedStandardStreams();
    MakeDirsRun run;
    run.cdPath = options.makeDirsCd;
    run.dest = options.makeDirsDest;
    if (options.areas) {
        if (const std::string error = ReadAreas(*options.areas, run); !error.empty()) {
            WriteToErrorStream(UsageErrorText(error));
            return ExitFailure;
        }
    }
    if (const std::string error = CheckMakeDirsPaths(run); !error.empty()) {
        WriteToErrorStream(UsageErrorText(error));
        return ExitFailure;
    }
    InstallSignalHandling();
    int exitCode = ExitCompleted;
    std::string_view endedBy;
    try {
        // A stop signal ends the run between two DIR files, so that none is left half written.
        std::vector<FolderContents> folders = ListCdFolders(run);
        for (FolderContents& folder : folders) {
            if (PendingStopSignal() != 0)
                RaiseRunError(ErrorCode::Stop, sites::WriteDirFile);
            WriteNextDirFile(run, folder);
        }
        exitCode = run.dirFiles == 0 ? ExitEndedEarly : ExitCompleted;
    } catch (const RunFailure& failure) {
        endedBy = "the failure";
        if (failure.code == ErrorCode::Stop) {
            endedBy = "the stop";
            const int signalNumber = TakeStopSignal();
            exitCode =
                IsInterruptSignal(signalNumber) ? ExitBreak : ExitSignalOffset + signalNumber;
        } else {
            const std::string report = FailureReport(failure.code, failure.site);
            if (!WriteToOutputStream(report))
                WriteToErrorStream(report);
            exitCode = ExitFailure;
        }
    } catch (const std::bad_alloc&) {
        endedBy = "the failure";
        WriteToOutputStream(FailureReport(ErrorCode::OutOfMemory, sites::RunOutOfMemory));
        exitCode = ExitFailure;
    }
    RestoreSignalHandling();
    WriteToErrorStream(MakeDirsSummary(run, endedBy));
    if (options.areas && endedBy.empty())
        WarnOfUnusedAreas(run, *options.areas);
    return exitCode;
}

}  // namespace karvex
