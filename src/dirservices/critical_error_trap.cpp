#include "dirservices/critical_error_trap.h"

namespace karvex {

CriticalErrorTrapState CriticalErrorTrap;

void InstallCriticalErrorTrap() {
    CriticalErrorTrap.trapFlag = 0;
    CriticalErrorTrap.installed = true;
}

void TrapCriticalError(int criticalCode) {
    // The flag is one byte, as DOS passes the code in one.
    CriticalErrorTrap.trapFlag = static_cast<std::uint8_t>(criticalCode + 1);
}

std::int16_t TrappedResult(std::int16_t result) {
    if (CriticalErrorTrap.trapFlag != 0)
        return static_cast<std::int16_t>(CriticalErrorTrap.trapFlag + 18);
    return result;
}

void RemoveCriticalErrorTrap() {
    CriticalErrorTrap.installed = false;
}

}  // namespace karvex
