// A keypad without hardware: the keypad's side of the report exchange,
// with its memory in a state file.
//
// The keypad is plugged in while its state file exists; removing the file
// pulls it out, and a receive that is waiting fails at once, as a read from
// a pulled keypad does. An exchange (a read or a write, from its request on)
// fails from the moment its keypad is pulled, even when another file has
// taken the name since. The file holds the 67 blocks last written to the
// keypad (4288 bytes, as written); a new or empty file is a keypad with the
// start-up configuration; a read-only one is a keypad this user may not
// open. A read request is answered with the stored blocks
// in the layout a keypad sends, then the end report.
//
// Only a regular file in a folder that may be written can serve; any other
// state file is listed while it is there, and its open is refused with the
// reason. A transfer locks a file beside the state file ("<state
// file>.lock"), there only while the transfer runs.
//
// Tests drive one in-process and inject faults.
#pragma once

#include "devicelink/src/file_lock.h"
#include "devicelink/src/hid_backend.h"
#include "devicelink/src/state_file.h"
#include "model/device_reports.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velno::hid {

struct VirtualKeypadFaults {
    int unplugAtWriteBlock = -1;  // pulled out when this block (from 0) of a write arrives
    int unplugAtReadBlock = -1;  // pulled out instead of sending this block of a read
    int refuseFromWriteBlock = -1;  // from this block of a write on, output reports are not taken
    bool refuseOutput = false;  // no output report is taken (the request neither)
    int unknownFramesBeforeBlock = 0;  // frames of an unknown kind sent before each block of a read
    bool endAtWrongByte = false;  // before the end report, one frame with 0xF6 at frame byte 1 only
    int blocksToSend = -1;  // blocks a read sends: -1 the 67 stored; more repeats them
    bool sendEnd = true;  // false: a read never ends
    int listingsBeforeUnplug = -1;  // pulled out after being listed this many more times
    bool failNextReceive = false;  // the next receive fails while the keypad stays listed
};

// What the keypad took from the host, for tests.
struct VirtualKeypadCounts {
    int readRequests = 0;
    int writeStarts = 0;
    int blocksTaken = 0;
    int acks = 0;
    int ends = 0;
};

class VirtualKeypad {
public:
    // `name` tells two virtual keypads apart in their interface paths.
    explicit VirtualKeypad(std::filesystem::path stateFile, std::string name = "virtual");

    [[nodiscard]] const std::filesystem::path& StateFile() const { return m_stateFile; }
    // The file a transfer locks.
    [[nodiscard]] std::filesystem::path LockFile() const;
    [[nodiscard]] bool IsPlugged() const;
    // A read-only state file stands for a device node this user may not
    // open: the keypad is listed, and opening it is refused.
    [[nodiscard]] bool RefusesOpen() const;
    // Why the state file cannot serve, or no error: a missing file serves
    // (as a keypad that is not plugged in) when its folder may be written.
    // std::errc::is_a_directory, std::errc::not_supported for what is no
    // regular file, the folder's own reason (std::errc::permission_denied,
    // std::errc::no_such_file_or_directory...).
    [[nodiscard]] std::error_code StateFileError() const;
    // Why opening the keypad is refused: StateFileError, else
    // std::errc::permission_denied when it RefusesOpen.
    [[nodiscard]] std::error_code OpenError() const;
    // Creates the state file if it is missing (a keypad with the start-up
    // configuration when it is new).
    void Plug();
    void Unplug();

    void SetFaults(const VirtualKeypadFaults& faults);
    [[nodiscard]] VirtualKeypadCounts Counts() const;

    // Its interfaces 0 and 1 while plugged in; only interface 1 is the
    // keypad's configuration interface.
    [[nodiscard]] std::vector<InterfaceInfo> Interfaces();
    [[nodiscard]] bool Owns(const std::string& path) const;

    // The memory as the file holds it: the write layout.
    [[nodiscard]] std::array<std::uint8_t, kImageSize> Memory() const;

    // The keypad's side of one HID transfer.
    [[nodiscard]] bool TakeOutput(const Frame& frame, std::chrono::milliseconds limit);
    [[nodiscard]] ReceiveResult GiveInput(Frame& frame, std::chrono::milliseconds slice);
    [[nodiscard]] LockResult LockTransfer() const;

private:
    // Pulled: an exchange was running when the keypad was pulled out; what
    // follows fails until the next request.
    enum class Exchange { Idle, Reading, Writing, Pulled };

    [[nodiscard]] std::array<std::uint8_t, kImageSize> LoadMemory() const;
    [[nodiscard]] std::error_code StoreMemory(const std::array<std::uint8_t, kImageSize>& image) const;
    void QueueRead();
    void UnplugLocked();
    // The state file now, or nothing when the keypad is not plugged in; an
    // exchange whose state file has gone or been replaced meanwhile is lost.
    [[nodiscard]] std::optional<FileIdentity> PluggedFileLocked();
    void LoseExchangeLocked();

    const std::filesystem::path m_stateFile;
    // Its interfaces 0 and 1, as listed while it is plugged in.
    const std::vector<InterfaceInfo> m_interfaces;
    mutable std::mutex m_mutex;
    std::condition_variable m_inputReady;
    VirtualKeypadFaults m_faults;
    VirtualKeypadCounts m_counts;
    Exchange m_exchange = Exchange::Idle;
    // The state file the running exchange began with.
    FileIdentity m_exchangeFile;
    int m_writeIndex = 0;
    std::array<std::uint8_t, kImageSize> m_pending{};
    // Frames waiting for the host, each with the number of the block it
    // carries (-1 for others).
    std::deque<std::pair<int, Frame>> m_outgoing;
};

// A backend that lists the given virtual keypads, in order.
[[nodiscard]] std::unique_ptr<Backend> CreateVirtualKeypadBackend(std::vector<std::shared_ptr<VirtualKeypad>> keypads);

}  // namespace velno::hid
