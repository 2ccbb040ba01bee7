// The run's progress for whoever cannot see the dialogue: with standard output redirected (to a
// log, by cron) and standard error a terminal, one line on standard error tells which CD is
// being read and how many of its DIR files are done, redrawn in place at most ten times a
// second and erased when the run ends. On request (--summary) a one-line total of the run ends
// standard error. Neither touches the lists or standard output.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace karvex {

struct RunProgress {
    bool lineShown = false;     // the progress line is drawn on standard error
    bool summaryAsked = false;  // a total of the run ends standard error
    std::chrono::steady_clock::time_point started{};
    std::chrono::steady_clock::time_point lastDrawn{};
    std::size_t drawnWidth = 0;          // characters of the line on the terminal now
    std::size_t widthLimit = 0;          // characters the terminal's row holds, less one
    std::int16_t cdNumber = 0;           // the CD being read, 0 before the first
    std::size_t cdDirFiles = 0;          // DIR files of that CD read so far
    std::optional<std::size_t> cdTotal;  // that CD's DIR files in all, once known
    std::size_t cdsRead = 0;             // CDs whose DIR files were read, in all
    std::size_t dirFiles = 0;            // DIR files read in the run, one record each
};

// Decides what the run shows: the line where standard output is no terminal and standard error
// is one, the total when asked for.
void StartProgress(RunProgress& progress, bool outputIsTerminal, bool summaryAsked);

// The DIR files of a CD begin: its number and, when the search can tell it, their count.
void BeginCdProgress(RunProgress& progress, std::int16_t cdNumber,
                     std::optional<std::size_t> total);

// One DIR file of the CD is read; the line is redrawn when a tenth of a second has passed.
void CountDirFileRead(RunProgress& progress);

// The line as it stands for the counts given ("karvex: CD 2: 120 of 1000 DIR files read").
std::string ProgressText(std::int16_t cdNumber, std::size_t read, std::optional<std::size_t> total);

// Takes the line off the terminal, leaving its row empty for what follows.
void EraseProgress(RunProgress& progress);

// The run's total ("karvex: 2 CDs, 5 DIR files read, 5 records written in 0.04 s").
std::string SummaryText(std::size_t cds, std::size_t dirFiles, double seconds);

// Ends what the run showed: the line erased, the total written when asked for.
void EndProgress(RunProgress& progress);

}  // namespace karvex
