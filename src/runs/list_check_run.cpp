#include "runs/list_check_run.h"

#include <string>
#include <string_view>

#include "boardfiles/list_check.h"
#include "dos/cp437.h"
#include "dos/messages.h"
#include "host/process.h"
#include "host/terminal.h"
#include "runs/termination.h"

namespace karvex {
namespace {

// The report's exit code when it has problems to tell.
constexpr int ExitProblemsFound = 1;

// A line of the report in the terminal's form: code page 437 text as UTF-8 under a UTF-8
// locale, otherwise its bytes as they stand; control bytes never reach the output as such.
void AppendReportLine(std::string& out, std::string_view line, bool utf8) {
    for (const char ch : line) {
        const auto byte = static_cast<unsigned char>(ch);
        if (utf8)
            AppendGlyph(out, byte, true);
        else
            out.push_back(byte < 32 || byte == 127 ? '?' : ch);
    }
    out.push_back('\n');
}

}  // namespace

int RunListCheck() {
    const ListCheck check = CheckBoardLists();
    if (!check.failure.empty()) {
        WriteToErrorStream(MessageLine(check.failure));
        return ExitFailure;
    }
    const bool utf8 = LocaleIsUtf8();
    std::string report;
    for (const std::string& problem : check.problems)
        AppendReportLine(report, problem, utf8);
    AppendReportLine(report, ListCheckSummary(check), utf8);
    if (!WriteToOutputStream(report))
        return ExitFailure;
    return check.problems.empty() ? ExitCompleted : ExitProblemsFound;
}

}  // namespace karvex
