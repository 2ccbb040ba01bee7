// The one place where a stop request becomes a break: the layers below give a stop signal
// back as a value (a DOS error with its stop set, the failure Stopped, a Stop key), and the
// driver ends the run here.
#pragma once

namespace karvex {

// Ends the run as a break (raises RunBreak) when a stop signal has been received. The signal
// counts as acted on: a further one is news again.
void ActOnStopSignal();

}  // namespace karvex
