#include "devicelink/src/idle_wait.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace velno::link {

struct IdleWait::Impl {
    int wakeFd = -1;
    int watchFd = -1;
    // What each watch descriptor stands for.
    std::map<int, WatchedEntry> watches;
    // Only the worker's thread reads and writes it.
    bool notices = false;

    // Whether the pending events name a watched entry; reads them all.
    bool DrainWatchEvents()
    {
        alignas(inotify_event) char buffer[4096];
        bool relevant = false;
        for (;;) {
            const ssize_t length = read(watchFd, buffer, sizeof buffer);
            if (length <= 0)
                return relevant;  // EAGAIN: drained
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // The queue overflowed: look again, whatever changed.
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    relevant = true;
                    continue;
                }
                // A watch gone with its folder: what happens there from now
                // on goes unseen, so the worker polls from here on.
                if ((event->mask & IN_IGNORED) != 0) {
                    watches.erase(event->wd);
                    notices = false;
                    relevant = true;
                    continue;
                }
                const auto watch = watches.find(event->wd);
                if (watch == watches.end() || event->len == 0)
                    continue;
                const std::string name(event->name);
                const WatchedEntry& entry = watch->second;
                if (entry.prefix ? name.starts_with(entry.name) : name == entry.name)
                    relevant = true;
            }
        }
    }
};

IdleWait::IdleWait(const std::vector<WatchedEntry>& entries)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (entries.empty())
        return;
    m_impl->watchFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_impl->watchFd < 0)
        return;
    bool all = true;
    for (const WatchedEntry& entry : entries) {
        const std::string folder = entry.folder.empty() ? std::string(".") : entry.folder;
        // Permissions count: udev grants the user access a moment after the
        // kernel has made the node.
        const int wd = inotify_add_watch(m_impl->watchFd, folder.c_str(),
                                         IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
                                             | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF);
        if (wd < 0) {
            all = false;
            continue;
        }
        m_impl->watches[wd] = entry;
    }
    m_impl->notices = all && m_impl->wakeFd >= 0;
}

IdleWait::~IdleWait()
{
    if (m_impl->watchFd >= 0)
        close(m_impl->watchFd);
    if (m_impl->wakeFd >= 0)
        close(m_impl->wakeFd);
}

bool IdleWait::Notices() const { return m_impl->notices; }

IdleWait::Waking IdleWait::Sleep(std::optional<std::chrono::milliseconds> limit)
{
    using Clock = std::chrono::steady_clock;
    const std::optional<Clock::time_point> deadline =
        limit ? std::optional<Clock::time_point>(Clock::now() + *limit) : std::nullopt;
    pollfd fds[2] = {{m_impl->wakeFd, POLLIN, 0}, {m_impl->watchFd, POLLIN, 0}};
    const nfds_t count = m_impl->watchFd >= 0 ? 2 : 1;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
        }
        const int ready = poll(fds, count, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Waking::TimeUp;  // (or poll failed: the caller's timer stands)
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t wakes = 0;
            static_cast<void>(read(m_impl->wakeFd, &wakes, sizeof wakes));
            const bool changed = count == 2 && (fds[1].revents & POLLIN) != 0 && m_impl->DrainWatchEvents();
            return changed ? Waking::Changed : Waking::Woken;
        }
        // A change elsewhere in a watched folder sleeps on.
        if ((fds[1].revents & POLLIN) != 0 && m_impl->DrainWatchEvents())
            return Waking::Changed;
        if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return Waking::Changed;
    }
}

void IdleWait::Wake()
{
    const std::uint64_t one = 1;
    static_cast<void>(write(m_impl->wakeFd, &one, sizeof one));
}

}  // namespace velno::link
