#include "cli/keypad_link.h"

#include "cli/interrupt.h"

#include <algorithm>

namespace velno::cli {
namespace {

// How long a keypad that is plugged in may take to be tried by the worker,
// which passes about every 10 ms.
constexpr std::chrono::milliseconds kFirstAttemptGrace{1000};
// How soon an interrupt is noticed during a transfer.
constexpr std::chrono::milliseconds kInterruptSlice{50};
// How soon an interrupt, or a keypad that left without a notice (on a link
// a transfer has ended), is noticed while waiting: the link's notices end a
// wait at once, so this only bounds how long Ctrl-C takes.
constexpr std::chrono::milliseconds kWaitSlice{250};

}  // namespace

KeypadLink::KeypadLink()
{
    m_link.Open(&m_queue);
    m_open = true;
}

KeypadLink::~KeypadLink()
{
    if (m_open)
        m_link.Close();
}

bool KeypadLink::WaitOnline(Clock::duration wait)
{
    const Clock::time_point start = Clock::now();
    Clock::time_point deadline = start + wait;
    bool graceGiven = false;
    for (;;) {
        const std::optional<PostedMessage> message = m_queue.TakeUntil(deadline);
        if (!message) {
            // The worker may not have had its first pass yet when the wait
            // is short; a keypad that is there deserves that pass.
            if (graceGiven || !m_link.IsZirelExisted())
                return false;
            graceGiven = true;
            deadline = std::max(deadline, start + kFirstAttemptGrace);
            continue;
        }
        // WM_LINK_ONLINE follows every attempt to open, failed ones too.
        if (message->message == WM_LINK_ONLINE && m_link.IsZirelExisted())
            return true;
    }
}

bool KeypadLink::AwaitArrival()
{
    while (InterruptWatch::Received() == 0) {
        const std::optional<PostedMessage> message = m_queue.Take(kWaitSlice);
        // WM_LINK_ONLINE follows every attempt to open, failed ones too.
        if (message && message->message == WM_LINK_ONLINE && m_link.IsZirelExisted())
            return true;
    }
    return false;
}

bool KeypadLink::AwaitRemoval()
{
    while (InterruptWatch::Received() == 0) {
        if (!m_link.IsZirelExisted())
            return true;
        // The notice of a keypad that went away, also when another one has
        // come in its place since; what came before the last transfer was
        // cleared when it started.
        const std::optional<PostedMessage> message = m_queue.Take(kWaitSlice);
        if (message && message->message == WM_LINK_OFFLINE)
            return true;
    }
    return false;
}

TransferEnd KeypadLink::Write(ImageView image, Clock::duration limit, const ProgressCallback& progress)
{
    std::copy(image.begin(), image.end(), m_buffer.begin());
    m_queue.Clear();
    if (!m_open || !m_link.Write(&m_queue, m_buffer.data(), static_cast<int>(REPORT_COUNT)))
        return TransferEnd::NotStarted;
    return AwaitResult(LINK_WRITE_DONE, limit, progress);
}

TransferEnd KeypadLink::Read(MutableImageView image, Clock::duration limit, const ProgressCallback& progress)
{
    // Blocks the keypad does not send stay zero.
    m_buffer.fill(0);
    m_queue.Clear();
    if (!m_open || !m_link.Read(&m_queue, m_buffer.data(), static_cast<int>(REPORT_COUNT)))
        return TransferEnd::NotStarted;
    const TransferEnd end = AwaitResult(LINK_READ_DONE, limit, progress);
    if (end == TransferEnd::Done)
        std::copy(m_buffer.begin(), m_buffer.end(), image.begin());
    return end;
}

bool KeypadLink::KeypadPresent() { return m_link.IsZirelExisted(); }

TransferEnd KeypadLink::AwaitResult(WPARAM done, Clock::duration limit, const ProgressCallback& progress)
{
    if (progress)
        progress(0);
    const Clock::time_point deadline = Clock::now() + limit;
    bool wentAway = false;
    TransferEnd end = TransferEnd::TimedOut;
    while (Clock::now() < deadline) {
        if (InterruptWatch::Received() != 0) {
            end = TransferEnd::Interrupted;
            break;
        }
        const std::optional<PostedMessage> message =
            m_queue.TakeUntil(std::min(deadline, Clock::now() + kInterruptSlice));
        if (!message)
            continue;
        switch (message->message) {
        case WM_LINK_PROGRESS:
            if (progress)
                progress(static_cast<int>(std::min<WPARAM>(message->wParam, 100)));
            break;
        case WM_LINK_OFFLINE: wentAway = true; break;
        case WM_LINK_RESULT:
            if (message->wParam == done)
                return TransferEnd::Done;
            return wentAway || !m_link.IsZirelExisted() ? TransferEnd::Unplugged : TransferEnd::Failed;
        default: break;
        }
    }
    // The worker may still be using the buffer; Close returns only after it
    // has stopped.
    m_link.Close();
    m_open = false;
    return end;
}

}  // namespace velno::cli
