#include "dirservices/critical_error_trap.h"

#include "dos/dos_errors.h"

namespace karvex {
namespace {

struct CriticalErrorTrapState {
    std::uint8_t trapFlag = 0;  // 0, or the critical-error code plus 1 of the last one reported
    std::int16_t result = 0;    // the search result of that critical error
};

// The library's own trap, zero at program start.
CriticalErrorTrapState trap;

}  // namespace

void InstallCriticalErrorTrap() {
    trap = CriticalErrorTrapState{};
}

std::int16_t TrapCriticalError(int criticalCode) {
    // The flag is one byte, as DOS passes the code in one.
    trap.trapFlag = static_cast<std::uint8_t>(criticalCode + 1);
    trap.result = CriticalErrorResult(criticalCode);
    return trap.result;
}

std::uint8_t CriticalErrorTrapFlag() {
    return trap.trapFlag;
}

std::int16_t TrappedResult(std::int16_t result) {
    return trap.trapFlag != 0 ? trap.result : result;
}

void RemoveCriticalErrorTrap() {}

}  // namespace karvex
