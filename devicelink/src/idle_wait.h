// How the link's worker sleeps between passes while nothing moves.
//
// Where the system says when the present devices change (Linux: inotify on
// the folders that hold them), the worker sleeps until such a change, until
// the link wakes it (a transfer starts, the link closes) or until a timer it
// sets itself runs out; it wakes no more while the keypad sits idle. Where
// there is no such notice, Sleep waits out the time it is given and the
// worker keeps polling.
//
// The watches can be set a while after the start: taking a watch down makes
// the kernel wait a grace period (several milliseconds, at close or at the
// process's exit), which a link that lives only a moment need not pay. Until
// they are set, a sleep lasts at most kUnwatchedLook.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velno::link {

// A folder whose entries the worker watches: an entry named `name` (or
// starting with it, with `prefix`) that appears, goes, or has its
// permissions changed wakes it.
struct WatchedEntry {
    std::string folder;
    std::string name;
    bool prefix = false;
};

// How often the worker looks while the watches are not yet set.
inline constexpr std::chrono::milliseconds kUnwatchedLook{100};

class IdleWait {
public:
    // Watches `entries` from `watchAfter` on; with none, or when one cannot
    // be watched, nothing but Wake and the timer end a sleep: Notices() is
    // false.
    explicit IdleWait(const std::vector<WatchedEntry>& entries,
                      std::chrono::milliseconds watchAfter = std::chrono::milliseconds(0));
    ~IdleWait();
    IdleWait(const IdleWait&) = delete;
    IdleWait& operator=(const IdleWait&) = delete;

    // Whether a change of a watched entry ends a sleep (before the watches
    // are set: within kUnwatchedLook).
    [[nodiscard]] bool Notices() const;

    enum class Waking {
        Woken,  // by Wake
        Changed,  // a watched entry changed
        TimeUp,  // (also when the watches have just been set: a look is due)
    };

    // Sleeps until a watched entry changes, Wake is called or `limit` has
    // passed (no limit: nullopt). A Wake that came before the sleep ends it
    // at once.
    Waking Sleep(std::optional<std::chrono::milliseconds> limit);

    // Ends the current or the next sleep. Any thread.
    void Wake();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velno::link
