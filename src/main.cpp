// KARVEX: builds a PCBoard board's list files for a CD-ROM set.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/drive_setup.h"
#include "driver/termination.h"
#include "platform/terminal.h"

namespace {

// Writes text to stream; false when it could not all be written.
bool WriteAll(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const karvex::CommandLine options = karvex::ParseCommandLine(args, karvex::LocaleIsUtf8());
    switch (options.action) {
        case karvex::CommandAction::Help:
            return WriteAll(stdout, karvex::HelpText()) ? 0 : karvex::ExitFailure;
        case karvex::CommandAction::Version:
            return WriteAll(stdout, karvex::VersionText()) ? 0 : karvex::ExitFailure;
        case karvex::CommandAction::UsageError:
            WriteAll(stderr, karvex::UsageErrorText(options.error));
            return karvex::ExitFailure;
        case karvex::CommandAction::Run:
            break;
    }
    // The drives, before anything of the board is touched: a mapping that cannot be made is a
    // usage error like the others.
    if (const std::string error =
            karvex::SetUpDosView(options.drives, options.dosbox, karvex::LocaleIsUtf8());
        !error.empty()) {
        WriteAll(stderr, karvex::UsageErrorText(error));
        return karvex::ExitFailure;
    }
    return karvex::RunProgram(options);
}
