// Reads and writes on one hidapi handle take turns.
//
// The worker reads the keypad while a write may still be pending on the
// writer's thread. hidapi before 0.15 keeps one error text per handle, which
// hid_read_timeout and hid_write both free and replace, so a read and a write
// at once can free it twice. A read therefore waits in short turns and gives
// way between them to a write that is waiting; a write waits for at most one
// turn of reading.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace velno::hid {

// The longest a read holds the handle at a time.
inline constexpr std::chrono::milliseconds kReadTurn{50};

class HandleTurns {
public:
    // Reads a number of bytes within this many milliseconds; 0 when none came,
    // negative when the handle failed.
    using ReadFunction = std::function<int(int milliseconds)>;

    // Calls `read` in turns of at most kReadTurn until it gives something
    // other than 0 or `slice` has passed, and gives that result. While a write
    // runs, waits for it for at most the rest of `slice` and gives 0 if it is
    // still running. Calls `read` at least once when no write is running.
    [[nodiscard]] int Read(std::chrono::milliseconds slice, const ReadFunction& read);

    // Calls `write` once no read turn is running, and gives its result. Waits
    // for the read turn without a limit: the writer's thread calls this, and
    // its senders have limits of their own.
    [[nodiscard]] bool Write(const std::function<bool()>& write);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reading = false;
    bool m_writing = false;
    int m_writersWaiting = 0;
};

}  // namespace velno::hid
