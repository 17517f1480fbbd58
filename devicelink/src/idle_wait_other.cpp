/*
 * Sleeps on a condition variable with a pending flag: Wake sets it and notifies, and Sleep waits
 * for it up to its limit and then clears it, so a Wake before the sleep ends the next one at once.
 */
#include "devicelink/src/idle_wait.h"

#include <condition_variable>
#include <mutex>

namespace velno::link {

// No notice of device changes here: a sleep lasts its limit, unless woken.
struct IdleWait::Impl {
    std::mutex mutex;
    std::condition_variable woken;
    bool pending = false;
};

IdleWait::IdleWait(const std::vector<WatchedEntry>&, std::chrono::milliseconds)
    : m_impl(std::make_unique<Impl>())
{
}

IdleWait::~IdleWait() = default;

bool IdleWait::Notices() const { return false; }

IdleWait::Waking IdleWait::Sleep(std::optional<std::chrono::milliseconds> limit)
{
    std::unique_lock lock(m_impl->mutex);
    if (limit)
        m_impl->woken.wait_for(lock, *limit, [this] { return m_impl->pending; });
    else
        m_impl->woken.wait(lock, [this] { return m_impl->pending; });
    // Read after the wait, so a Wake that lands as the limit runs out still counts as Woken.
    const bool woken = m_impl->pending;
    m_impl->pending = false;
    return woken ? Waking::Woken : Waking::TimeUp;
}

void IdleWait::Wake()
{
    {
        const std::lock_guard lock(m_impl->mutex);
        m_impl->pending = true;
    }
    m_impl->woken.notify_all();
}

}  // namespace velno::link
