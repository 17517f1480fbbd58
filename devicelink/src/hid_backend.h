// The HID backend: the few calls the link needs from the platform. One
// implementation per way of reaching a keypad (for real keypads the system's:
// hidapi, or on Windows the system's own HID calls; the virtual keypad for
// tests and demonstrations), all behind this interface.
#pragma once

#include "devicelink/src/file_lock.h"
#include "devicelink/src/idle_wait.h"
#include <velno/zirel_interface.h>  // TRANSFER_SIZE

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velno::hid {

// Report ID 0, then the 64 data bytes.
using Frame = std::array<std::uint8_t, TRANSFER_SIZE>;

// A keypad must take each output report within this time.
inline constexpr std::chrono::milliseconds kSendLimit{500};
// A receive waits in slices of this length, so that the worker can be
// stopped while the keypad is silent.
inline constexpr std::chrono::milliseconds kReceiveSlice{500};

struct InterfaceInfo {
    std::string path;  // the identity test of the keypad runs on this
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    int interfaceNumber = -1;

    bool operator==(const InterfaceInfo&) const = default;
};

enum class ReceiveResult {
    Received,  // `frame` holds report ID 0 and the 64 data bytes
    TimedOut,  // nothing came within the slice; the device is still usable
    Failed,  // the device is gone or broken
};

// One open HID interface. Send and Receive may be called from different
// threads at once; the object is destroyed only when neither is running.
class Device {
public:
    virtual ~Device() = default;

    // Sends one frame. False when the interface did not take it within
    // `limit`; never blocks longer than that.
    [[nodiscard]] virtual bool Send(const Frame& frame, std::chrono::milliseconds limit) = 0;

    // Waits at most `slice` for one input report.
    [[nodiscard]] virtual ReceiveResult Receive(Frame& frame, std::chrono::milliseconds slice) = 0;

    // Takes the keypad for one transfer, without waiting: a lock that the
    // links of every program of ours respect, held until the lock is
    // destroyed. std::errc::device_or_resource_busy while another transfer
    // holds it. A null lock and no error where the platform has none to take.
    [[nodiscard]] virtual LockResult LockTransfer() = 0;
};

struct OpenResult {
    std::unique_ptr<Device> device;  // null when the open failed
    std::error_code error;  // why it failed
};

// Thread-safe: the worker and the caller's thread both list and open.
class Backend {
public:
    virtual ~Backend() = default;

    // The present HID interfaces in index order. Runs on every worker pass
    // (every 10 ms during a transfer), so it must be cheap while nothing
    // changes.
    [[nodiscard]] virtual std::vector<InterfaceInfo> List() = 0;

    // Where the entries live whose appearing, going or change of
    // permissions can change List(): the idle worker sleeps until one of
    // them changes. None: the worker polls.
    [[nodiscard]] virtual std::vector<link::WatchedEntry> Watched() const { return {}; }

    // When List() may give something else although no watched entry
    // changed (a new node that is still settling); nothing when it may not.
    [[nodiscard]] virtual std::optional<std::chrono::steady_clock::time_point> LookAgainAt() { return std::nullopt; }

    // Opens a listed path for reading and writing.
    [[nodiscard]] virtual OpenResult Open(const std::string& path) = 0;
};

// Real keypads through the system: hidapi, or on Windows its own HID calls.
[[nodiscard]] std::unique_ptr<Backend> CreateSystemBackend();

}  // namespace velno::hid
