// Real keypads through hidapi, everywhere but on Windows (which has a backend
// of its own, hid_backend_windows.cpp).
//
// The listing and its cache are in interface_listing.h, the hidraw nodes and
// the link paths in hidapi_backend_paths.h, the bounded write in
// hidapi_backend_writer.h, the turns of reads and writes on a handle in
// hidapi_backend_turns.h; this file holds the hidapi calls and the choices
// that differ between the systems hidapi serves.
#include "devicelink/src/hid_backend.h"
#include "devicelink/src/hidapi_backend_paths.h"
#include "devicelink/src/hidapi_backend_turns.h"
#include "devicelink/src/hidapi_backend_writer.h"

#include <algorithm>
#include <cerrno>
#include <hidapi.h>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace velno::hid {
namespace {

#if defined(__linux__)
constexpr ListingWatch kListingWatch = ListingWatch::HidrawNodes;
// A transfer locks the hidraw node that hidapi opens, which every user of
// the keypad may open for reading.
constexpr bool kLocksHidapiPath = true;
#else
// Other systems (macOS) give no cheap view of the present HID interfaces
// here, so the listing is served from an enumeration up to 250 ms old: a
// keypad is seen coming or going that much later.
constexpr ListingWatch kListingWatch = ListingWatch::Interval;
// hidapi's path names no file here (macOS: an IOKit registry id), so
// transfers of two programs are not kept apart; that needs a lock file of the
// backend's own, as the Windows backend takes. hidapi also opens a device
// exclusively on macOS unless hid_darwin_set_open_exclusive(0) is called:
// while one program holds the keypad, another cannot open it.
constexpr bool kLocksHidapiPath = false;
#endif

void StartHidapi()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // A failed start leaves every enumeration empty and every open
        // failing, which the link takes for a machine without a keypad.
        // hidapi is never shut down: a device closed by its writer's thread
        // may outlive every backend.
        hid_init();
    });
}

class HidapiSource final : public ListingSource {
public:
    [[nodiscard]] std::optional<std::vector<HidrawNode>> Nodes() override
    {
        if constexpr (kListingWatch != ListingWatch::HidrawNodes)
            return std::nullopt;
        return ReadHidrawNodes(kHidrawClassDir);
    }

    [[nodiscard]] std::vector<ListedInterface> Enumerate() override
    {
        std::vector<ListedInterface> interfaces;
        hid_device_info* const first = hid_enumerate(0, 0);
        for (const hid_device_info* device = first; device != nullptr; device = device->next) {
            if (device->path == nullptr)
                continue;
            interfaces.push_back({
                InterfaceInfo{
                    FormatLinkPath(device->vendor_id, device->product_id, device->interface_number, device->path),
                    device->vendor_id, device->product_id, device->interface_number},
                device->path,
            });
        }
        hid_free_enumeration(first);
        return interfaces;
    }

    [[nodiscard]] bool MayOpen([[maybe_unused]] const std::string& hidapiPath) override
    {
#if defined(__linux__)
        return ::access(hidapiPath.c_str(), R_OK | W_OK) == 0;
#else
        return true;
#endif
    }
};

class HidapiDevice final : public Device {
public:
    // Takes `handle`, opened from `hidapiPath`, over; the writer's thread
    // closes it. What the writer's thread uses is shared, never this
    // object's: the thread may outlive it while a write is pending.
    HidapiDevice(hid_device* handle, std::string hidapiPath)
        : m_handle(handle)
        , m_hidapiPath(std::move(hidapiPath))
        , m_turns(std::make_shared<HandleTurns>())
        , m_writer([handle, turns = m_turns](const Frame& frame) { return Write(*turns, handle, frame); },
                   [handle] { hid_close(handle); })
    {
    }

    [[nodiscard]] bool Send(const Frame& frame, std::chrono::milliseconds limit) override
    {
        return m_writer.Send(frame, limit);
    }

    [[nodiscard]] ReceiveResult Receive(Frame& frame, std::chrono::milliseconds slice) override
    {
        // hidapi reads the 64 data bytes of the report; the keypad numbers no
        // reports, so the frame's report ID is 0.
        frame[0] = 0;
        const int received = m_turns->Read(slice, [&](int milliseconds) {
            return hid_read_timeout(m_handle, frame.data() + 1, frame.size() - 1, milliseconds);
        });
        if (received < 0)
            return ReceiveResult::Failed;
        if (received == 0)
            return ReceiveResult::TimedOut;
        std::fill(frame.begin() + 1 + received, frame.end(), std::uint8_t{0});
        return ReceiveResult::Received;
    }

    [[nodiscard]] LockResult LockTransfer() override
    {
        if constexpr (!kLocksHidapiPath)
            return {};
        return FileLock::Take(m_hidapiPath, FileLock::Target::Existing);
    }

private:
    [[nodiscard]] static bool Write(HandleTurns& turns, hid_device* handle, const Frame& frame)
    {
        return turns.Write([&] {
            // hidapi counts the report ID among the bytes written, and where
            // it pads the report to the interface's output report length,
            // the padding too.
            const int written = hid_write(handle, frame.data(), frame.size());
            return written >= static_cast<int>(frame.size());
        });
    }

    hid_device* const m_handle;  // read here; written and closed by m_writer's thread
    const std::string m_hidapiPath;
    const std::shared_ptr<HandleTurns> m_turns;
    ReportWriter m_writer;
};

class HidapiBackend final : public Backend {
public:
    HidapiBackend()
        : m_listing(m_source, kListingWatch)
    {
        StartHidapi();
    }

    [[nodiscard]] std::vector<InterfaceInfo> List() override
    {
        std::lock_guard lock(m_mutex);
        return m_listing.List(ListingClock::now());
    }

    [[nodiscard]] std::vector<link::WatchedEntry> Watched() const override
    {
        // The nodes come and go, and get their permissions, in /dev.
        if constexpr (kListingWatch == ListingWatch::HidrawNodes)
            return {{"/dev", "hidraw", true}};
        return {};
    }

    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> LookAgainAt() override
    {
        std::lock_guard lock(m_mutex);
        return m_listing.SettledAt();
    }

    [[nodiscard]] OpenResult Open(const std::string& path) override
    {
        // Held during the open as well: hidapi keeps the reason for a failed
        // open and for a failed enumeration in the same process-wide place.
        std::lock_guard lock(m_mutex);
        m_listing.Update(ListingClock::now());
        const std::optional<std::string> hidapiPath = m_listing.SystemPath(path);
        if (!hidapiPath)
            return {nullptr, std::make_error_code(std::errc::no_such_device)};

        errno = 0;
        hid_device* const handle = hid_open_path(hidapiPath->c_str());
        const int openError = errno;
        if (handle == nullptr) {
            // On Linux hidapi leaves the errno of the failed open behind
            // (EACCES without the udev rule); where it leaves none, the open
            // counts as an I/O error.
            return {nullptr, std::error_code(openError != 0 ? openError : EIO, std::generic_category())};
        }
        try {
            return {std::make_unique<HidapiDevice>(handle, *hidapiPath), {}};
        } catch (const std::system_error& error) {
            // No thread for the writer: the handle is still ours to close.
            hid_close(handle);
            return {nullptr, error.code()};
        }
    }

private:
    std::mutex m_mutex;
    HidapiSource m_source;
    InterfaceListing m_listing;
};

}  // namespace

std::unique_ptr<Backend> CreateSystemBackend() { return std::make_unique<HidapiBackend>(); }

}  // namespace velno::hid
