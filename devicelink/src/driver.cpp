#include "devicelink/src/driver.h"

#include "devicelink/src/backend_choice.h"
#include "devicelink/src/discovery.h"
#include "devicelink/src/link_reports.h"
#include "model/device_reports.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace velno::link {
namespace {

// While a node settles or an open has failed, the worker looks again at
// least this often.
constexpr std::chrono::milliseconds kLookAgain{1000};
// After a change of the devices, passes go on this long.
constexpr std::chrono::milliseconds kLookingAfterChange{250};

hid::Frame CommandFrame(std::uint8_t kind)
{
    hid::Frame frame{};
    frame[kOutgoingKind] = kind;
    return frame;
}

void Post(HWND window, UINT message, WPARAM wParam)
{
    if (window != nullptr)
        window->post(message, wParam, 0);
}

WPARAM Percent(int done, int count)
{
    return static_cast<WPARAM>(std::min<long long>(100, static_cast<long long>(done) * 100 / count));
}

}  // namespace

DeviceCell::DeviceCell(std::string path, hid::OpenResult opened)
    : m_path(std::move(path))
    , m_device(std::move(opened.device))
    , m_openError(opened.error)
{
}

DriverState::DriverState(std::unique_ptr<hid::Backend> hidBackend)
    : backend(std::move(hidBackend))
    , passInterval(PassInterval())
    , idle(PollingForced() ? std::vector<WatchedEntry>{} : backend->Watched(), WatchDelay())
{
}

Driver::Driver(CZirelInterface& link)
    : m_link(link)
    , m_state(*link.m_state)
{
}

void Driver::Run()
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point lookingUntil{};
    while (m_state.run.load(std::memory_order_acquire)) {
        m_lookSoon = false;
        Pass();
        if (!m_state.run.load(std::memory_order_acquire))
            break;
        // Close and a starting transfer cut the sleep short, so that
        // neither waits for the next pass.
        const IdleWait::Waking waking = m_state.idle.Sleep(NextLook(Clock::now() < lookingUntil));
        // A device node goes before the system stops listing its
        // device: after a change the passes go on for a moment, so that
        // the listing is seen once it has caught up.
        if (waking == IdleWait::Waking::Changed)
            lookingUntil = Clock::now() + kLookingAfterChange;
    }
    Forget(Current());
}

// How long the worker may sleep after a pass: a pass interval while a
// transfer runs, without notices of changes, just after a change or
// when a keypad may be waiting to be opened; at most a second while a
// node settles or an open failed; else until something happens.
std::optional<std::chrono::milliseconds> Driver::NextLook(bool lookingOn) const
{
    if (!m_state.idle.Notices() || lookingOn || m_lookSoon || m_link.m_bReading.load(std::memory_order_acquire)
        || m_link.m_bWriting.load(std::memory_order_acquire))
        return m_state.passInterval;
    std::optional<std::chrono::milliseconds> limit;
    const std::shared_ptr<DeviceCell> cell = Current();
    if (cell && cell->Device() == nullptr)
        limit = kLookAgain;
    if (const std::optional<std::chrono::steady_clock::time_point> at = m_state.backend->LookAgainAt()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*at - std::chrono::steady_clock::now());
        const std::chrono::milliseconds settle = std::clamp(left, std::chrono::milliseconds(0), kLookAgain);
        limit = limit ? std::min(*limit, settle) : settle;
    }
    return limit;
}

std::shared_ptr<DeviceCell> Driver::Current() const
{
    const std::lock_guard lock(m_state.deviceMutex);
    return m_link.m_pDevice;
}

// Forgets `cell` unless the caller's thread has already put another in
// its place. The device closes when the last user lets go of it.
void Driver::Forget(const std::shared_ptr<DeviceCell>& cell)
{
    const std::lock_guard lock(m_state.deviceMutex);
    if (m_link.m_pDevice == cell)
        m_link.m_pDevice.reset();
}

std::shared_ptr<DeviceCell> Driver::OpenKeypad() const
{
    const std::vector<hid::InterfaceInfo> listing = m_state.backend->List();
    const std::optional<std::size_t> keypad = FindKeypad(listing);
    if (!keypad)
        return nullptr;
    const std::string& path = listing[*keypad].path;
    return std::make_shared<DeviceCell>(path, m_state.backend->Open(path));
}

bool Driver::OpenIfClosed() const
{
    const std::lock_guard lock(m_state.deviceMutex);
    if (!m_link.m_pDevice)
        m_link.m_pDevice = OpenKeypad();
    return m_link.m_pDevice != nullptr;
}

bool Driver::Start(const Transfer& transfer, HWND window, unsigned char* buffer, int count) const
{
    m_state.startError = Begin(transfer, window, buffer, count);
    return !m_state.startError;
}

void Driver::ReleaseTransfer() const
{
    std::unique_ptr<hid::FileLock> released;
    const std::lock_guard lock(m_state.transferMutex);
    released.swap(m_state.transferLock);
}

bool Driver::SendReport(const std::shared_ptr<DeviceCell>& cell, const hid::Frame& frame)
{
    if (!cell || cell->Device() == nullptr)
        return false;
    return cell->Device()->Send(frame, hid::kSendLimit);
}

// Waits in slices while the keypad is silent; gives up between slices
// when the link is closing or the device has been closed meanwhile.
Driver::Received Driver::ReceiveReport(const std::shared_ptr<DeviceCell>& cell, hid::Frame& frame) const
{
    if (!cell || cell->Device() == nullptr)
        return Received::Nothing;
    for (;;) {
        frame.fill(0);
        switch (cell->Device()->Receive(frame, hid::kReceiveSlice)) {
        case hid::ReceiveResult::Received: return Received::Frame;
        case hid::ReceiveResult::Failed: return Received::DeviceFailed;
        case hid::ReceiveResult::TimedOut: break;
        }
        if (!m_state.run.load(std::memory_order_acquire) || Current() != cell)
            return Received::Nothing;
    }
}

std::error_code Driver::Begin(const Transfer& transfer, HWND window, unsigned char* buffer, int count) const
{
    const std::shared_ptr<DeviceCell> cell = Current();
    if (!cell)
        return std::make_error_code(std::errc::no_such_device);
    if (cell->Device() == nullptr)
        return cell->OpenError() ? cell->OpenError() : std::make_error_code(std::errc::no_such_device);
    // Taken before anything is sent, so that a transfer of another
    // program is never interleaved with ours.
    hid::LockResult taken = cell->Device()->LockTransfer();
    if (taken.error)
        return taken.error;
    transfer.window = window;
    transfer.buffer = buffer;
    transfer.count = count;
    transfer.done = 0;
    m_link.m_request.fill(0);
    m_link.m_request[kOutgoingKind] = transfer.request;
    if (!SendReport(cell, m_link.m_request))
        return std::make_error_code(std::errc::io_error);
    {
        const std::lock_guard lock(m_state.transferMutex);
        m_state.transferLock = std::move(taken.lock);
    }
    transfer.inProgress.store(true, std::memory_order_release);
    m_state.idle.Wake();
    return {};
}

void Driver::Pass()
{
    const std::vector<hid::InterfaceInfo> listing = m_state.backend->List();
    const std::shared_ptr<DeviceCell> cell = Current();
    if (cell) {
        // The open keypad's own interface must still be listed: another
        // keypad that is still plugged in must not hide its removal.
        if (!IsListed(listing, cell->Path())) {
            Gone(cell);
            return;
        }
        if (m_link.m_bReading.load(std::memory_order_acquire))
            ServeRead(cell);
        else if (m_link.m_bWriting.load(std::memory_order_acquire))
            ServeWrite(cell);
        return;
    }
    if (FindKeypad(listing)) {
        // On-line follows every attempt, whatever the open gave.
        m_lookSoon = !OpenIfClosed();
        Post(m_link.m_hWndNotify, WM_LINK_ONLINE, 0);
        return;
    }
    Gone(nullptr);
}

void Driver::Gone(const std::shared_ptr<DeviceCell>& cell)
{
    if (cell) {
        // A keypad may still be listed (another one, or this one under
        // the same path): the next pass opens it.
        m_lookSoon = true;
        Forget(cell);
        Post(m_link.m_hWndNotify, WM_LINK_OFFLINE, 0);
    }
    if (m_link.m_bReading.load(std::memory_order_acquire))
        EndRead(LINK_READ_FAILED);
    if (m_link.m_bWriting.load(std::memory_order_acquire))
        EndWrite(LINK_WRITE_FAILED);
}

// The window is taken before the flag drops: from then on the caller may
// start the next transfer.
void Driver::EndRead(WPARAM result)
{
    const HWND window = m_link.m_hWndRead;
    ReleaseTransfer();
    m_link.m_bReading.store(false, std::memory_order_release);
    Post(window, WM_LINK_RESULT, result);
}

void Driver::EndWrite(WPARAM result)
{
    const HWND window = m_link.m_hWndWrite;
    ReleaseTransfer();
    m_link.m_bWriting.store(false, std::memory_order_release);
    Post(window, WM_LINK_RESULT, result);
}

void Driver::ServeRead(const std::shared_ptr<DeviceCell>& cell)
{
    hid::Frame frame;
    switch (ReceiveReport(cell, frame)) {
    case Received::Frame: break;
    case Received::Nothing: return;
    case Received::DeviceFailed:
        // A keypad pulled out and put back between two passes can come
        // back under the same path; the old handle then fails for good.
        // Closing it lets the next pass open the keypad afresh.
        Gone(cell);
        return;
    }
    switch (frame[kIncomingKind]) {
    case REPORT_KEY:
    case REPORT_PROPERTY:
    case REPORT_CARD_TRACK: {
        // Blocks past the buffer's end are acknowledged and counted, never
        // stored.
        if (m_link.m_pReadBuffer != nullptr && m_link.m_nReadDone < m_link.m_nReadCount)
            std::memcpy(m_link.m_pReadBuffer + static_cast<std::size_t>(m_link.m_nReadDone) * REPORT_SIZE,
                        frame.data() + kBlockOffset, REPORT_SIZE);
        ++m_link.m_nReadDone;
        if (m_link.m_nReadCount > 0)
            Post(m_link.m_hWndRead, WM_LINK_PROGRESS, Percent(m_link.m_nReadDone, m_link.m_nReadCount));
        // Whether the keypad took the acknowledgement shows in what it
        // sends next.
        static_cast<void>(SendReport(cell, CommandFrame(REPORT_ACK)));
        break;
    }
    case REPORT_END: EndRead(LINK_READ_DONE); break;
    default: break;  // not for us, and not acknowledged
    }
}

// One block per pass; a report the keypad does not take ends the write
// at once, as a failure.
void Driver::ServeWrite(const std::shared_ptr<DeviceCell>& cell)
{
    if (m_link.m_nWriteDone < m_link.m_nWriteCount) {
        if (m_link.m_pWriteBuffer != nullptr) {
            hid::Frame frame{};
            std::memcpy(frame.data() + kBlockOffset,
                        m_link.m_pWriteBuffer + static_cast<std::size_t>(m_link.m_nWriteDone) * REPORT_SIZE,
                        REPORT_SIZE);
            if (!SendReport(cell, frame)) {
                WriteNotTaken(cell);
                return;
            }
        }
        ++m_link.m_nWriteDone;
        Post(m_link.m_hWndWrite, WM_LINK_PROGRESS, Percent(m_link.m_nWriteDone, m_link.m_nWriteCount));
        return;
    }
    if (!SendReport(cell, CommandFrame(REPORT_END))) {
        WriteNotTaken(cell);
        return;
    }
    EndWrite(LINK_WRITE_DONE);
}

// A keypad pulled out goes off-line before its write fails, as on any
// other pass; one still plugged in simply did not take the report.
void Driver::WriteNotTaken(const std::shared_ptr<DeviceCell>& cell)
{
    if (!IsListed(m_state.backend->List(), cell->Path()))
        Gone(cell);
    else
        EndWrite(LINK_WRITE_FAILED);
}

}  // namespace velno::link
