/*
 * Keeps reads and writes on one handle apart with one mutex and condition variable: Read runs its
 * callback unlocked in turns of at most kReadTurn, and Write counts itself as waiting, which holds
 * back the next turn, then runs once the current one ends.
 */
#include "devicelink/src/hidapi_backend_turns.h"

#include <algorithm>

namespace velno::hid {

int HandleTurns::Read(std::chrono::milliseconds slice, const ReadFunction& read)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::max(slice, std::chrono::milliseconds::zero());
    std::unique_lock lock(m_mutex);
    while (true) {
        // Counting waiting writers here lets a queued write go before the next read turn.
        if (!m_changed.wait_until(lock, deadline, [&] { return !m_writing && m_writersWaiting == 0; }))
            return 0;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // For example, a 120 ms slice gives turns of 50, 50 and 20 ms.
        const auto turn = std::clamp(left, std::chrono::milliseconds::zero(), kReadTurn);
        m_reading = true;
        lock.unlock();
        const int result = read(static_cast<int>(turn.count()));
        lock.lock();
        m_reading = false;
        m_changed.notify_all();
        if (result != 0 || Clock::now() >= deadline)
            return result;
    }
}

bool HandleTurns::Write(const std::function<bool()>& write)
{
    std::unique_lock lock(m_mutex);
    ++m_writersWaiting;
    m_changed.wait(lock, [&] { return !m_reading; });
    --m_writersWaiting;
    m_writing = true;
    lock.unlock();
    const bool result = write();
    lock.lock();
    m_writing = false;
    m_changed.notify_all();
    return result;
}

}  // namespace velno::hid
