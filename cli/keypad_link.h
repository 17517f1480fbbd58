// The link to the keypad as velnoctl drives it: the link library's messages
// queued for the command's thread, the wait for the keypad to come on-line,
// and one transfer at a time with its progress, its result and a time limit.
#pragma once

#include "model/device_reports.h"
#include <velno/message_queue.h>
#include <velno/zirel_interface.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <system_error>

namespace velno::cli {

// How a transfer ended.
enum class TransferEnd {
    Done,  // the keypad took or sent every block and the end report
    NotStarted,  // the link did not take the request
    Failed,  // the link reported failure while the keypad stayed plugged in
    Unplugged,  // the keypad went away during the transfer
    TimedOut,  // no result in time; the link has been closed
    Interrupted,  // broken off by Ctrl-C or a termination request; the link has been closed
};

class KeypadLink {
public:
    using Clock = std::chrono::steady_clock;
    // Called with the percent done, 0..100: 0 when the transfer starts, then
    // after each block.
    using ProgressCallback = std::function<void(int percent)>;

    // Starts the link's worker, which looks for the keypad from now on.
    KeypadLink();
    // Stops the worker; no message is posted afterwards.
    ~KeypadLink();
    KeypadLink(const KeypadLink&) = delete;
    KeypadLink& operator=(const KeypadLink&) = delete;

    // Waits at most `wait` for the keypad to be on-line: the worker has
    // tried to open it and it is plugged in. A keypad that is plugged in when
    // `wait` ends gets a moment more for the worker's attempt.
    [[nodiscard]] bool WaitOnline(Clock::duration wait);

    // Waits without a limit for a keypad to come on-line, as WaitOnline, or
    // for an interrupt while an InterruptWatch is in place: false then.
    [[nodiscard]] bool AwaitArrival();
    // Waits without a limit until the keypad that was there has gone, or
    // for an interrupt: false then. A keypad pulled out and another plugged
    // in between two looks counts as gone when the worker saw it go. Works
    // on a link that a transfer has ended too, by looking at the listing.
    [[nodiscard]] bool AwaitRemoval();

    // One transfer of the whole image; a transfer that has not ended within
    // `limit`, or that is interrupted while an InterruptWatch is in place,
    // ends the link.
    [[nodiscard]] TransferEnd Write(ImageView image, Clock::duration limit, const ProgressCallback& progress);
    [[nodiscard]] TransferEnd Read(MutableImageView image, Clock::duration limit, const ProgressCallback& progress);

    // Whether a keypad is plugged in now.
    [[nodiscard]] bool KeypadPresent();
    // Why the last transfer did not start (TransferEnd::NotStarted).
    [[nodiscard]] std::error_code StartError() const { return m_link.StartError(); }

private:
    TransferEnd AwaitResult(WPARAM done, Clock::duration limit, const ProgressCallback& progress);

    // The link posts to the queue and fills or sends the buffer until Close
    // returns, so both are declared before it and outlive it.
    MessageQueue m_queue;
    std::array<unsigned char, kImageSize> m_buffer{};
    CZirelInterface m_link;
    bool m_open = false;
};

}  // namespace velno::cli
