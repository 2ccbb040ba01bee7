#include "driver/run_stop.h"

#include "dos/run_error.h"
#include "platform/signals.h"

namespace karvex {

void ActOnStopSignal() {
    if (const int signalNumber = TakeStopSignal(); signalNumber != 0)
        RaiseBreak(signalNumber);
}

}  // namespace karvex
