#include "devicelink/src/idle_wait.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno::link {

struct IdleWait::Impl {
    using Clock = std::chrono::steady_clock;

    int wakeFd = -1;
    int watchFd = -1;
    // What each watch descriptor stands for.
    std::map<int, WatchedEntry> watches;
    // The entries to watch once `watchAt` has come; then cleared.
    std::vector<WatchedEntry> toWatch;
    std::optional<Clock::time_point> watchAt;
    // Only the worker's thread reads and writes it.
    bool notices = false;

    void SetWatches()
    {
        for (const WatchedEntry& entry : toWatch) {
            // Permissions count: udev grants the user access a moment after
            // the kernel has made the node.
            const int wd = inotify_add_watch(watchFd, FolderOf(entry).c_str(),
                                             IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
                                                 | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF);
            if (wd < 0)
                notices = false;
            else
                watches[wd] = entry;
        }
        toWatch.clear();
        watchAt.reset();
    }

    static std::string FolderOf(const WatchedEntry& entry)
    {
        return entry.folder.empty() ? std::string(".") : entry.folder;
    }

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

IdleWait::IdleWait(const std::vector<WatchedEntry>& entries, std::chrono::milliseconds watchAfter)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (entries.empty())
        return;
    // A folder missing now leaves the worker polling, as a watch that
    // cannot be set would.
    for (const WatchedEntry& entry : entries) {
        struct stat folder { };
        if (stat(Impl::FolderOf(entry).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return;
    }
    m_impl->watchFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_impl->watchFd < 0)
        return;
    m_impl->notices = m_impl->wakeFd >= 0;
    m_impl->toWatch = entries;
    if (watchAfter > std::chrono::milliseconds(0))
        m_impl->watchAt = Impl::Clock::now() + watchAfter;
    else
        m_impl->SetWatches();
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
    using Clock = Impl::Clock;
    const Clock::time_point now = Clock::now();
    if (m_impl->watchAt && now >= *m_impl->watchAt) {
        // Then a look: what moved before the watches were set went unseen.
        m_impl->SetWatches();
        return Waking::TimeUp;
    }
    std::optional<Clock::time_point> deadline = limit ? std::optional<Clock::time_point>(now + *limit) : std::nullopt;
    if (m_impl->watchAt)
        deadline = std::min({deadline.value_or(Clock::time_point::max()), now + kUnwatchedLook, *m_impl->watchAt});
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
