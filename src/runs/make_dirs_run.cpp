#include "runs/make_dirs_run.h"

#include <new>

#include "dos/call_sites.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/host_fs.h"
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

// Checks that DEST is a host folder holding no entry that would be taken for a DIR file; gives
// the usage error, or nothing. DEST is listed here once: the DIR files are created new in it,
// so that nothing else needs to be known of it.
std::string CheckDest(const std::string& dest) {
    const std::string destNamed = Joined({"DEST ", Quoted(dest)});
    std::string clash;
    HostEntryInfo info;
    bool haveInfo = false;
    bool opened = false;
    const int error = ListHostDirectory(
        dest,
        [&clash](std::string_view name, HostEntryKind) {
            if (clash.empty() && NamedLikeADirFile(name))
                clash = name;
        },
        info, haveInfo, opened);
    if (error != 0 && !opened)
        return OptionError("make-dirs", Joined({destNamed, " names no folder"}));
    if (error != 0)
        return OptionError("make-dirs",
                           Joined({destNamed, " cannot be listed: ", HostErrorText(error)}));
    if (!clash.empty())
        return OptionError("make-dirs", Joined({destNamed, " holds ", Quoted(clash),
                                                " already: nothing is overwritten"}));
    return {};
}

// Raises the failure of a host error of a DIR file's writing.
[[noreturn]] void RaiseHostFailure(int hostError, HostOp op, CallSite site) {
    if (hostError == HostStop)
        RaiseRunError(ErrorCode::Stop, site);
    RaiseRunError(HostFailure(MapHostError(hostError, op), ErrorCode::DeviceIoError), site);
}

// Writes one DIR file into DEST, new: an existing entry of its name is never touched. When the
// writing fails, the file is closed and removed, and the failure goes on.
void WriteNewDirFile(const std::string& dest, std::string_view name, std::string_view text) {
    const std::string path = JoinHostPath(dest, name);
    HostFile file;
    if (const int error = CreateNewHostFile(path, file); error != 0)
        RaiseHostFailure(error, HostOp::Create, sites::CreateDirFile);
    file.syncAtClose = true;
    int error = 0;
    bool full = false;  // the file took nothing more: no room is left
    CallSite site = sites::WriteDirFile;
    HostOp op = HostOp::Write;
    for (std::size_t done = 0; done < text.size() && error == 0 && !full;) {
        std::size_t count = 0;
        error = WriteHostFile(file, std::span<const char>(text.data() + done, text.size() - done),
                              count);
        full = error == 0 && count == 0;
        done += count;
    }
    if (error == 0 && !full) {
        error = CloseHostFile(file);
        site = sites::CloseMadeDirFile;
        op = HostOp::Close;
    }
    if (error != 0 || full) {
        CloseHostFile(file);
        RemoveHostFile(path);
        if (full)
            RaiseRunError(ErrorCode::DiskFull, site);
        RaiseHostFailure(error, op, site);
    }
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
        const std::uint32_t count = std::max(run.dirFilesDue, run.dirFiles);
        line += " in " + DirFileName(1, count);
        if (run.dirFiles > 1)
            line += " to " + DirFileName(run.dirFiles, count);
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
    std::string error = CheckMakeDirsCd(run);
    if (error.empty())
        error = CheckDest(run.dest);
    if (!error.empty()) {
        WriteToErrorStream(UsageErrorText(error));
        return ExitFailure;
    }
    InstallSignalHandling();
    int exitCode = ExitCompleted;
    std::string_view endedBy;
    MakeDirsHost host;
    // A stop signal is taken between two folders and between the entries of a large one, never
    // inside a DIR file's writing, so that none is left half written.
    host.stopAsked = [] { return PendingStopSignal() != 0; };
    host.writeDirFile = [&run](std::string_view name, std::string_view text) {
        WriteNewDirFile(run.dest, name, text);
    };
    host.warn = [](std::string_view warning) { WriteToErrorStream(WarningLine(warning)); };
    try {
        CountDirFiles(run, host);
        WriteDirFiles(run, host);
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
