#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

namespace velno::cli {
namespace {

// Lock-free, so that the handler may touch it on any thread.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previousInt { };
struct sigaction previousTerm { };

extern "C" void NoteSignal(int signal)
{
    if (received.load() != 0) {
        // Asked twice: the user means it.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received.store(signal);
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    received.store(0);
    struct sigaction action { };
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

InterruptWatch::~InterruptWatch()
{
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int InterruptWatch::Received() { return received.load(); }

}  // namespace velno::cli
