// Ctrl-C and a request to terminate while a transfer runs: noted instead of
// ending the process at once, so that the transfer is broken off cleanly
// (the link closed, the progress line ended, no output file left) and the
// process ends with the status a shell expects (128 + the signal).
#pragma once

namespace velno::cli {

class InterruptWatch {
public:
    // Takes over Ctrl-C and the termination request until destroyed, with
    // nothing received yet; a second one ends the process at once.
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal that arrived while the last watch was in place (SIGINT,
    // SIGTERM), or 0.
    [[nodiscard]] static int Received();
};

}  // namespace velno::cli
