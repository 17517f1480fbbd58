// The output side of an open keypad: its writes run on a thread of their own.
//
// The platform's write can block far longer than a keypad is given to take a
// report (hidapi's is a plain blocking write on Linux), yet a sender must
// never wait longer than its limit. So each write is handed to the writer's
// thread and waited for at most that long; a write that is still pending
// then goes on in the background and keeps the device until it returns.
#pragma once

#include "devicelink/src/hid_backend.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace velno::hid {

class ReportWriter {
public:
    // Writes one frame; true when the device took all of it. Called on the
    // writer's thread only, one frame at a time.
    using WriteFunction = std::function<bool(const Frame&)>;
    // Releases the device. Called once, on the writer's thread, when no
    // write can follow.
    using ReleaseFunction = std::function<void()>;

    // Starts the writer's thread; throws std::system_error when it cannot
    // (then `release` is never called).
    ReportWriter(WriteFunction write, ReleaseFunction release);
    // Never waits for a pending write: its thread is left to finish it, then
    // releases the device and ends. Without one, the device is released
    // before this returns. No Send may be running.
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Writes `frame` and waits at most `limit` for it, counting the wait for
    // a write still pending from an earlier Send. True only when the write
    // has ended within `limit` and the device took the whole frame.
    // Thread-safe.
    [[nodiscard]] bool Send(const Frame& frame, std::chrono::milliseconds limit);

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the thread, which may outlive this object.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace velno::hid
