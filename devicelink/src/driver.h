// The link's worker: what CZirelInterface does to the keypad, kept out of the
// public header. The exported facade (zirel_interface.cpp) starts and stops
// the worker and hands transfers to it; everything that talks to the backend
// is here.
#pragma once

#include "devicelink/src/hid_backend.h"
#include "devicelink/src/idle_wait.h"
#include <velno/zirel_interface.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace velno::link {

// An opened keypad interface. A failed open still makes a cell: the worker
// does not try again until the keypad has left the listing.
class DeviceCell {
public:
    DeviceCell(std::string path, hid::OpenResult opened);

    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] hid::Device* Device() const { return m_device.get(); }
    // Why Device() is null.
    [[nodiscard]] std::error_code OpenError() const { return m_openError; }

private:
    std::string m_path;
    std::unique_ptr<hid::Device> m_device;
    std::error_code m_openError;
};

// What both threads of one interface share, behind its own locks.
struct DriverState {
    explicit DriverState(std::unique_ptr<hid::Backend> hidBackend);

    std::unique_ptr<hid::Backend> backend;
    const std::chrono::milliseconds passInterval;
    std::atomic<bool> run{false};
    // The sleep between passes, cut short by a transfer that starts, by
    // Close and, where the system tells, by a change of the devices. Without
    // notices (none here, or a watch lost) a pass every passInterval, idle or
    // not.
    IdleWait idle;
    // Guards CZirelInterface::m_pDevice. I/O runs on a copy of the pointer,
    // outside the lock, so that closing never waits for a silent keypad.
    std::mutex deviceMutex;
    // The keypad taken for the running transfer: set by the caller's thread
    // before a transfer flag rises, dropped by whoever ends the transfer.
    std::mutex transferMutex;
    std::unique_ptr<hid::FileLock> transferLock;
    // Why the last Read or Write returned false; the caller's thread only.
    std::error_code startError;
};

// The members of one direction of transfer.
struct Transfer {
    HWND& window;
    unsigned char*& buffer;
    int& count;
    int& done;
    std::atomic<bool>& inProgress;
    std::uint8_t request;
};

// A Driver is a short-lived view of one interface: the caller's thread makes
// one to start a transfer or open the keypad, the worker thread one for its
// loop; the two meet only through the interface's flags and DriverState.
class Driver {
public:
    explicit Driver(CZirelInterface& link);

    // The worker's loop, until the run flag drops; forgets the open keypad
    // when it ends.
    void Run();

    // Opens the keypad unless a device is open already; whether one is open.
    bool OpenIfClosed() const;

    // On the caller's thread: every member is set and the request sent
    // before the worker may see the flag.
    bool Start(const Transfer& transfer, HWND window, unsigned char* buffer, int count) const;

    // Drops the keypad taken for the transfer, before its result is posted:
    // whoever gets the result may start the next one at once.
    void ReleaseTransfer() const;

private:
    enum class Received { Frame, Nothing, DeviceFailed };

    [[nodiscard]] std::optional<std::chrono::milliseconds> NextLook(bool lookingOn) const;
    [[nodiscard]] std::shared_ptr<DeviceCell> Current() const;
    void Forget(const std::shared_ptr<DeviceCell>& cell);
    [[nodiscard]] std::shared_ptr<DeviceCell> OpenKeypad() const;
    [[nodiscard]] static bool SendReport(const std::shared_ptr<DeviceCell>& cell, const hid::Frame& frame);
    [[nodiscard]] Received ReceiveReport(const std::shared_ptr<DeviceCell>& cell, hid::Frame& frame) const;
    [[nodiscard]] std::error_code Begin(const Transfer& transfer, HWND window, unsigned char* buffer, int count) const;
    void Pass();
    void Gone(const std::shared_ptr<DeviceCell>& cell);
    void EndRead(WPARAM result);
    void EndWrite(WPARAM result);
    void ServeRead(const std::shared_ptr<DeviceCell>& cell);
    void ServeWrite(const std::shared_ptr<DeviceCell>& cell);
    void WriteNotTaken(const std::shared_ptr<DeviceCell>& cell);

    CZirelInterface& m_link;
    DriverState& m_state;
    // The last pass left a keypad that may be listed unopened: one that went
    // while being opened, or another behind the one that went.
    bool m_lookSoon = false;
};

}  // namespace velno::link
