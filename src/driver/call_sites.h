// The failure locations of the run: one per call site that can fail.
//
// The report shows a location as SSSS:OOOO, the module's number and the call site's number,
// four upper-case hexadecimal digits each. The numbers never change once given out; the manual
// page lists them. New sites take the next free number of their module.
#pragma once

#include "driver/run_error.h"

namespace karvex::sites {

// Module numbers.
inline constexpr std::uint16_t MainFlow = 0x0001;
inline constexpr std::uint16_t Dialogue = 0x0002;
inline constexpr std::uint16_t BoardFiles = 0x0003;

// Console dialogue: reading an answer.
inline constexpr CallSite ReadAnswer{Dialogue, 0x0001};
// Console dialogue: writing to the screen or standard output.
inline constexpr CallSite WriteConsole{Dialogue, 0x0002};

}  // namespace karvex::sites
