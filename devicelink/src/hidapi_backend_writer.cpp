#include "devicelink/src/hidapi_backend_writer.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace velno::hid {

namespace {

// One frame handed to the thread, and what became of it. Each Send keeps its
// own, so a result is never read by the wrong sender.
struct Job {
    Frame frame{};
    bool done = false;
    bool taken = false;  // the device took the whole frame
};

}  // namespace

struct ReportWriter::State {
    State(WriteFunction writeFunction, ReleaseFunction releaseFunction)
        : write(std::move(writeFunction))
        , release(std::move(releaseFunction))
    {
    }

    const WriteFunction write;
    const ReleaseFunction release;

    std::mutex mutex;
    std::condition_variable changed;
    // The frame being written or about to be; null when the device is free.
    // There is never more than one, so writes never overlap on the device.
    std::shared_ptr<Job> pending;
    bool writing = false;  // the thread is inside `write`
    bool stopping = false;
};

ReportWriter::ReportWriter(WriteFunction write, ReleaseFunction release)
    : m_state(std::make_shared<State>(std::move(write), std::move(release)))
    , m_thread(Run, m_state)
{
}

ReportWriter::~ReportWriter()
{
    bool writing = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        writing = m_state->writing;
    }
    m_state->changed.notify_all();
    // A pending write may block for seconds, or for good if the keypad hangs;
    // the thread owns the device from here and releases it when the write
    // returns. Otherwise it ends at once and is joined.
    if (writing)
        m_thread.detach();
    else
        m_thread.join();
}

bool ReportWriter::Send(const Frame& frame, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    if (!state.changed.wait_until(lock, deadline, [&] { return state.pending == nullptr; }))
        return false;

    auto job = std::make_shared<Job>();
    job->frame = frame;
    state.pending = job;
    state.changed.notify_all();
    if (!state.changed.wait_until(lock, deadline, [&] { return job->done; }))
        return false;
    return job->taken;
}

void ReportWriter::Run(const std::shared_ptr<State>& shared)
{
    State& state = *shared;
    std::unique_lock lock(state.mutex);
    while (true) {
        state.changed.wait(lock, [&] { return state.stopping || state.pending != nullptr; });
        // A frame whose sender has given up and whose device is being closed
        // is not written.
        if (state.stopping)
            break;
        const std::shared_ptr<Job> job = state.pending;
        state.writing = true;
        lock.unlock();
        const bool taken = state.write(job->frame);
        lock.lock();
        state.writing = false;
        job->done = true;
        job->taken = taken;
        state.pending = nullptr;
        state.changed.notify_all();
    }
    lock.unlock();
    state.release();
}

}  // namespace velno::hid
