#include "driver/termination.h"

#include <unistd.h>

#include <cstdio>
#include "platform/signals.h"

namespace karvex {
namespace {

constexpr std::string_view ModuleName = "KARVEX  ";

void WriteDirect(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string FailureReport(ErrorCode code, CallSite site) {
    char location[10];
    std::snprintf(location, sizeof location, "%04X:%04X", site.module, site.offset);
    std::string line = "\r\n";
    line += ErrorMessage(static_cast<std::uint16_t>(code));
    line += " in module ";
    line += ModuleName;
    line += " at address ";
    line += location;
    line += "\r\n";
    return line;
}

int RunProgram() {
    RunState run;
    OpenConsole(run.console);
    InstallStopSignals();
    try {
        const RunOutcome outcome = RunMainFlow(run);
        return outcome == RunOutcome::Completed ? ExitCompleted : ExitEndedEarly;
    } catch (const RunFailure& failure) {
        DeviceFlush(run.console.device);
        WriteDirect(FailureReport(failure.code, failure.site));
        return ExitFailure;
    } catch (const RunBreak& brk) {
        DeviceFlush(run.console.device);
        return brk.signalNumber == 0 ? ExitBreak : 128 + brk.signalNumber;
    }
}

}  // namespace karvex
