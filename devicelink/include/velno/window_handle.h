// The window that the link reports to.
//
// The link posts numbered messages to a window; it never waits for one. A
// window of the program implements MessageWindow by queueing the message
// for its own thread, where it is handled in posting order.
#pragma once

#include <cstdint>

namespace velno {

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

class MessageWindow {
public:
    // Called from any thread. Must not block and must keep the order of the
    // messages posted by one thread.
    virtual void post(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageWindow() = default;
};

// A window handle: a window that outlives every link object posting to it,
// or null (messages to a null window are dropped).
using HWND = MessageWindow*;

}  // namespace velno
