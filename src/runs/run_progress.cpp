/*
 * Counts the CDs and DIR files read and shows them on standard error, as a line redrawn in place
 * and as a closing total. StartProgress comes first, since it takes the start time and decides
 * whether the line is drawn; the counting goes on either way, so the total holds without a line.
 * Drawing and erasing share drawnWidth, which tells how many blanks cover the text on the row.
 */
#include "runs/run_progress.h"

#include <cstdio>
#include <string_view>

#include "dos/messages.h"
#include "host/console_host.h"
#include "host/process.h"
#include "host/terminal.h"

namespace karvex {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// Draws the line in place of the one before: a carriage return, the text, and blanks over
// what is left of a longer earlier line. The cursor stays behind the text.
void Draw(RunProgress& progress) {
    std::string text = ProgressText(progress.cdNumber, progress.cdDirFiles, progress.cdTotal);
    // A line longer than the row would wrap, and the next carriage return would leave its
    // first part standing.
    if (progress.widthLimit > 0 && text.size() > progress.widthLimit)
        text.resize(progress.widthLimit);
    std::string bytes(1, '\r');
    bytes += text;
    // With 40 characters drawn before and 37 now, three blanks follow the text.
    if (progress.drawnWidth > text.size())
        bytes.append(progress.drawnWidth - text.size(), ' ');
    progress.drawnWidth = text.size();
    WriteToErrorStream(bytes);
    progress.lastDrawn = Clock::now();
}

// Appends a count and its noun, "1 CD" or "2 CDs".
void AppendCount(std::string& text, std::size_t count, std::string_view one,
                 std::string_view more) {
    text += std::to_string(count);
    text += ' ';
    text += count == 1 ? one : more;
}

}  // namespace

void StartProgress(RunProgress& progress, bool outputIsTerminal, bool summaryAsked) {
    progress.started = Clock::now();
    progress.summaryAsked = summaryAsked;
    progress.lineShown = !outputIsTerminal && StandardErrorIsTerminal();
    // A size that cannot be read leaves widthLimit at 0, and the line is then not cut. A row of 80
    // columns gives 79.
    if (TerminalSize size; progress.lineShown && ReadTerminalSize(2, size) && size.columns > 1)
        progress.widthLimit = static_cast<std::size_t>(size.columns - 1);
}

void BeginCdProgress(RunProgress& progress, std::int16_t cdNumber,
                     std::optional<std::size_t> total) {
    progress.cdNumber = cdNumber;
    progress.cdDirFiles = 0;
    progress.cdTotal = total;
    // Counted as the CD begins, so a CD whose reading is broken off is in the total too.
    ++progress.cdsRead;
    if (progress.lineShown)
        Draw(progress);
}

void CountDirFileRead(RunProgress& progress) {
    ++progress.cdDirFiles;
    ++progress.dirFiles;
    // The counts rise even when the drawing is skipped, so the line may lag behind them, also at a
    // CD's last file.
    if (progress.lineShown && Clock::now() - progress.lastDrawn >= RedrawInterval)
        Draw(progress);
}

std::string ProgressText(std::int16_t cdNumber, std::size_t read,
                         std::optional<std::size_t> total) {
    std::string text(ProgramPrefix);
    text += "CD ";
    text += std::to_string(cdNumber);
    text += ": ";
    text += std::to_string(read);
    if (total) {
        text += " of ";
        text += std::to_string(*total);
    }
    // The singular needs an unknown total: "1 DIR file read", but "1 of 1 DIR files read".
    text += read == 1 && !total ? " DIR file read" : " DIR files read";
    return text;
}

void EraseProgress(RunProgress& progress) {
    if (!progress.lineShown || progress.drawnWidth == 0)
        return;
    std::string bytes(1, '\r');
    bytes.append(progress.drawnWidth, ' ');
    bytes += '\r';
    WriteToErrorStream(bytes);
    // Zero makes a second call do nothing and the next drawing add no blanks.
    progress.drawnWidth = 0;
}

std::string SummaryText(std::size_t cds, std::size_t dirFiles, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    std::string text;
    AppendCount(text, cds, "CD", "CDs");
    text += ", ";
    AppendCount(text, dirFiles, "DIR file read", "DIR files read");
    text += ", ";
    // Each DIR file read stands for one record, so the same count serves both.
    AppendCount(text, dirFiles, "record", "records");
    text += " written in ";
    text += time;
    text += " s";
    return MessageLine(text);
}

void EndProgress(RunProgress& progress) {
    // Erased first, so that the total starts on an empty row.
    EraseProgress(progress);
    if (!progress.summaryAsked)
        return;
    const std::chrono::duration<double> elapsed = Clock::now() - progress.started;
    WriteToErrorStream(SummaryText(progress.cdsRead, progress.dirFiles, elapsed.count()));
}

}  // namespace karvex
