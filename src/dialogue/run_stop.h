// The one place where a stop request becomes a break: the layers below give a stop signal
// back as a value (a DOS error with its stop set, the failure Stop, a Stop key), and the
// run ends here.
#pragma once

namespace karvex {

// A break: Ctrl-C typed at an answer (signalNumber 0), or a signal that ends the run. Thrown
// by RaiseBreak, caught by the main flow only.
struct RunBreak {
    int signalNumber;
};

[[noreturn]] void RaiseBreak(int signalNumber);

// Ends the run as a break (raises RunBreak) when a stop signal has been received. The signal
// counts as acted on: a further one is news again.
void ActOnStopSignal();

}  // namespace karvex
