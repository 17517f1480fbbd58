// Windows: Ctrl-C, Ctrl-Break and closing the console window, reported as
// the signals a POSIX shell would name (SIGINT, SIGTERM).
#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::cli {
namespace {

std::atomic<int> received{0};

BOOL WINAPI NoteControl(DWORD type)
{
    const int signal = type == CTRL_C_EVENT ? SIGINT : SIGTERM;
    int expected = 0;
    // A second request is left to the system, which ends the process.
    return received.compare_exchange_strong(expected, signal) ? TRUE : FALSE;
}

// raise() and the C library's own delivery come as C signals. The library
// restores the default after one: a second one ends the process.
extern "C" void NoteSignal(int signal)
{
    int expected = 0;
    received.compare_exchange_strong(expected, signal);
}

}  // namespace

InterruptWatch::InterruptWatch()
{
    received.store(0);
    std::signal(SIGINT, NoteSignal);
    std::signal(SIGTERM, NoteSignal);
    SetConsoleCtrlHandler(NoteControl, TRUE);
}

InterruptWatch::~InterruptWatch()
{
    SetConsoleCtrlHandler(NoteControl, FALSE);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int InterruptWatch::Received() { return received.load(); }

}  // namespace velno::cli
