// Windows: Ctrl-C, Ctrl-Break and closing the console window, reported as
// the signals a POSIX shell would name (SIGINT, SIGTERM).
#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

#define NOMINMAX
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

}  // namespace

InterruptWatch::InterruptWatch()
{
    received.store(0);
    SetConsoleCtrlHandler(NoteControl, TRUE);
}

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(NoteControl, FALSE); }

int InterruptWatch::Received() { return received.load(); }

}  // namespace velno::cli
