// A window for callers without an event loop (velnoctl, tests, benchmarks):
// the link's worker posts, the caller's thread takes the messages in the
// order they were posted.
#pragma once

#include <velno/window_handle.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace velno {

struct PostedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class MessageQueue : public MessageWindow {
public:
    using Clock = std::chrono::steady_clock;

    // Any thread; never blocks for longer than the queue's lock.
    void post(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_messages.push_back(PostedMessage{message, wParam, lParam});
        }
        m_posted.notify_all();
    }

    // The next message, or nothing when none came before `deadline`.
    [[nodiscard]] std::optional<PostedMessage> TakeUntil(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        if (!m_posted.wait_until(lock, deadline, [this] { return !m_messages.empty(); }))
            return std::nullopt;
        const PostedMessage next = m_messages.front();
        m_messages.pop_front();
        return next;
    }

    // The next message, or nothing when none came within `timeout`.
    [[nodiscard]] std::optional<PostedMessage> Take(Clock::duration timeout)
    {
        return TakeUntil(Clock::now() + timeout);
    }

    // Drops what is queued.
    void Clear()
    {
        const std::lock_guard lock(m_mutex);
        m_messages.clear();
    }

    // How many messages wait to be taken.
    [[nodiscard]] std::size_t Pending() const
    {
        const std::lock_guard lock(m_mutex);
        return m_messages.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<PostedMessage> m_messages;
};

}  // namespace velno
