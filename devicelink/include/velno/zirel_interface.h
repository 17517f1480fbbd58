// CZirelInterface: the link to one keypad.
//
// Open starts a worker thread that notices the keypad coming and going, keeps
// it open while it is plugged in, and carries out one transfer at a time.
// Read and Write only start a transfer; the worker reports presence,
// progress and the result to windows by posted messages (link_messages.h).
//
// Every operation is called on one thread, the caller's; the worker is the
// library's own. Start a transfer only after the result message of the
// previous one has arrived.
//
// A transfer has the keypad to itself: from its request until its result
// (or a start that fails) it holds a lock on the keypad that the links of
// every program of ours respect, so that two transfers never interleave on
// it. A link that is merely open holds none.
#pragma once

#include <velno/carried_error.h>
#include <velno/link_messages.h>
#include <velno/velnohwi_export.h>
#include <velno/window_handle.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

namespace velno {

// Every HID transfer: report ID 0, then one 64-byte block.
inline constexpr std::size_t TRANSFER_SIZE = 65;

namespace link {
class DeviceCell;
class Driver;
struct DriverState;
}  // namespace link

class VELNOHWI_EXPORT CZirelInterface {
public:
    CZirelInterface();
    // As Close.
    ~CZirelInterface();
    CZirelInterface(const CZirelInterface&) = delete;
    CZirelInterface& operator=(const CZirelInterface&) = delete;

    // Starts the worker, which posts WM_LINK_ONLINE and WM_LINK_OFFLINE to
    // `hWnd` from now on. Call once. Always true.
    bool Open(HWND hWnd);
    // Stops the worker and closes the keypad. When it returns the worker has
    // ended and no message will be posted any more. Always true.
    bool Close();
    // Starts reading up to `count` blocks of 64 bytes into `buffer`, which
    // must stay valid until WM_LINK_RESULT arrives at `hWnd`. False, with
    // nothing started, when no keypad is open, another transfer has it, or
    // it did not take the request within 500 ms; StartError says which.
    bool Read(HWND hWnd, unsigned char* buffer, int count);
    // Starts writing `count` blocks of 64 bytes from `buffer`; as Read.
    bool Write(HWND hWnd, unsigned char* buffer, int count);
    // Why the last Read or Write returned false; empty after one that
    // started. std::errc::device_or_resource_busy: another transfer, of this
    // program or another, has the keypad. std::errc::no_such_device: no
    // keypad is open. The open's own reason (std::errc::permission_denied...)
    // when the keypad could not be opened. std::errc::io_error: the keypad
    // did not take the request.
    [[nodiscard]] std::error_code StartError() const { return Rebuilt(CarriedStartError()); }
    [[nodiscard]] CarriedError CarriedStartError() const;
    // Opens the keypad now if none is open; whether one is open afterwards.
    bool CreatePipe();
    // Closes the keypad; a running worker opens it again on its next pass.
    // Always true.
    bool ClosePipe();
    // Whether the keypad is plugged in now; opens nothing.
    bool IsZirelExisted();

    std::thread m_hThread;
    std::uint32_t m_dwThreadId = 0;
    std::array<unsigned char, TRANSFER_SIZE> m_request{};
    // The open keypad, or null; shared with the worker under a lock.
    std::shared_ptr<link::DeviceCell> m_pDevice;
    HWND m_hWndNotify = nullptr;
    HWND m_hWndRead = nullptr;
    HWND m_hWndWrite = nullptr;
    unsigned char* m_pReadBuffer = nullptr;
    unsigned char* m_pWriteBuffer = nullptr;
    int m_nReadCount = 0;
    int m_nWriteCount = 0;
    int m_nReadDone = 0;
    int m_nWriteDone = 0;
    // The hand-over to the worker: every transfer member is set before the
    // flag is raised (release), and read by the worker after it saw it
    // (acquire).
    std::atomic<bool> m_bReading{false};
    std::atomic<bool> m_bWriting{false};

private:
    friend class link::Driver;

    // The run flag, the lock of m_pDevice, and the HID backend.
    std::unique_ptr<link::DriverState> m_state;
};

}  // namespace velno
