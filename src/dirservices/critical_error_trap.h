// The critical-error trap of the directory services: for the length of one of their calls,
// every failure that DOS would have raised as a critical error comes here instead of ending
// the run. The search turns it into its result (the critical-error code plus 19); nothing is
// shown and no key is asked for.
#pragma once

#include <cstdint>

namespace karvex {

// Sets the trap's flag to 0 and takes critical errors until RemoveCriticalErrorTrap.
void InstallCriticalErrorTrap();

// The handler: notes the critical-error code (0 to 12) and answers "ignore", so the failing
// operation returns to the library with its failure. Gives the result of the call that the
// critical error now stands for.
std::int16_t TrapCriticalError(int criticalCode);

// The trap's flag: 0, or the critical-error code plus 1 of the last one reported.
std::uint8_t CriticalErrorTrapFlag();

// The result of a search call as the trap leaves it: the result of the critical error
// reported, when one was, else the call's own result.
std::int16_t TrappedResult(std::int16_t result);

// Ends the trap's window: nothing more is taken. The flag stays as the call left it.
void RemoveCriticalErrorTrap();

}  // namespace karvex
