/*
 * Turns SIGINT, SIGTERM and SIGHUP into a noted number, which ordinary code later polls or turns
 * into a break.
 */
#include "platform/signals.h"

#include <csignal>

#include "driver/run_error.h"

namespace karvex {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;

extern "C" void NoteStopSignal(int signalNumber) {
    // The first signal stays: after SIGINT (2), a later SIGTERM (15) changes nothing.
    if (pendingSignal == 0)
        pendingSignal = signalNumber;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

int PendingStopSignal() {
    return pendingSignal;
}

void ActOnStopSignal() {
    if (pendingSignal != 0)
        RaiseBreak(pendingSignal);
}

}  // namespace karvex
