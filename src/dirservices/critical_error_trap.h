// The critical-error trap of the directory services: for the length of one of their calls,
// every failure that DOS would have raised as a critical error comes here instead of ending
// the run. The search turns it into its result (the critical-error code plus 19); nothing is
// shown and no key is asked for.
#pragma once

#include <cstdint>

namespace karvex {

struct CriticalErrorTrapState {
    std::uint8_t trapFlag = 0;  // 0, or the critical-error code plus 1 of the last one reported
    bool installed = false;     // within a call of the directory services
};

// The library's own trap, zero at program start.
extern CriticalErrorTrapState CriticalErrorTrap;

// Sets trapFlag to 0 and takes critical errors until RemoveCriticalErrorTrap.
void InstallCriticalErrorTrap();

// The handler: notes the critical-error code (0 to 12) in trapFlag and answers "ignore", so
// the failing operation returns to the library with its failure.
void TrapCriticalError(int criticalCode);

// The result of a search call as the trap leaves it: trapFlag + 18 when a critical error was
// reported, else the call's own result.
std::int16_t TrappedResult(std::int16_t result);

void RemoveCriticalErrorTrap();

}  // namespace karvex
