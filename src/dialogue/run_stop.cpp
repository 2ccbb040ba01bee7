/*
 * Turns a waiting stop signal into a thrown RunBreak; signal number 0 means none waits.
 */
#include "dialogue/run_stop.h"

#include "host/signals.h"

namespace karvex {

void RaiseBreak(int signalNumber) {
    throw RunBreak{signalNumber};
}

void ActOnStopSignal() {
    if (const int signalNumber = TakeStopSignal(); signalNumber != 0)
        RaiseBreak(signalNumber);
}

}  // namespace karvex
