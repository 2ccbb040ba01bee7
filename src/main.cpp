// KARVEX: builds a PCBoard board's list files for a CD-ROM set.
#include <string>
#include <string_view>
#include <vector>

#include "host/process.h"
#include "host/terminal.h"
#include "runs/dir_list_text_form.h"
#include "runs/list_check_run.h"
#include "runs/make_dirs_run.h"
#include "runs/run_program.h"
#include "runs/termination.h"
#include "setup/cd_answers.h"
#include "setup/command_line.h"
#include "setup/drive_setup.h"

// Turns the command line into one set of options and hands it to a single run, whose result
// becomes the exit status. Help, version, usage errors, List and FromText return from the switch
// before this function sets up the drives. Run and Check go on to two preparations in a fixed
// order: the drives, then the --cd paths that depend on them. An error from either ends the
// program before a run starts.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments = karvex::ProgramArguments(argc, argv);
    // These views point into the strings of arguments, which must stay alive and unchanged while
    // args is used.
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const karvex::CommandLine options = karvex::ParseCommandLine(args, karvex::LocaleIsUtf8());
    switch (options.action) {
        case karvex::CommandAction::Help:
            // A failed write gives a failure status, so a caller that redirects the text can tell
            // it was not delivered.
            return karvex::WriteToOutputStream(karvex::HelpText()) ? 0 : karvex::ExitFailure;
        case karvex::CommandAction::Version:
            return karvex::WriteToOutputStream(karvex::VersionText(karvex::LicensePlace()))
                       ? 0
                       : karvex::ExitFailure;
        case karvex::CommandAction::UsageError:
            karvex::WriteToErrorStream(karvex::UsageErrorText(options.error));
            return karvex::ExitFailure;
        case karvex::CommandAction::List:
            return karvex::RunDirListListing(options);
        case karvex::CommandAction::FromText:
            return karvex::RunDirListFromText(options);
        case karvex::CommandAction::Run:
        case karvex::CommandAction::Check:
            break;
    }
    // The drives, before anything of the board is touched: a mapping that cannot be made is a
    // usage error like the others.
    std::string notes;
    if (const std::string error = karvex::SetUpDosView(options.drives, options.dosbox,
                                                       options.dosboxCwd, karvex::LocaleIsUtf8(),
                                                       notes, options.emulator, !options.makeDirs);
        !error.empty()) {
        karvex::WriteToErrorStream(karvex::UsageErrorText(error));
        return karvex::ExitFailure;
    }
    // Reached only once the drives are set up: after a failure the error alone is written, without
    // the notes.
    if (!notes.empty())
        karvex::WriteToErrorStream(notes);
    // The answers of --cd name their directories through the drives just set up.
    if (const std::string error = karvex::CheckCdPaths(options.cds); !error.empty()) {
        karvex::WriteToErrorStream(karvex::UsageErrorText(error));
        return karvex::ExitFailure;
    }
    // Tested before the action, so makeDirs takes precedence even when the action is Check.
    if (options.makeDirs)
        return karvex::RunMakeDirs(options);
    if (options.action == karvex::CommandAction::Check)
        return karvex::RunListCheck();
    return karvex::RunProgram(options);
}
