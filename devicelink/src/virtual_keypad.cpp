#include "devicelink/src/virtual_keypad.h"

#include "devicelink/src/link_reports.h"
#include "model/keyboard_config.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace velno::hid {
namespace {

namespace fs = std::filesystem;

using link::kIncomingKind;
using link::kOutgoingKind;
using link::REPORT_ACK;
using link::REPORT_READ_REQUEST;
using link::REPORT_WRITE_START;

// A kind the keypad's reports never carry.
constexpr std::uint8_t kUnknownKind = 0x33;

// How often a waiting receive looks whether the state file is still there:
// another process may pull the keypad out at any moment.
constexpr std::chrono::milliseconds kPlugPoll{10};

std::array<std::uint8_t, kImageSize> StartupImage()
{
    KeyboardConfig config;
    InitDefaults(config);
    std::array<std::uint8_t, kImageSize> image{};
    PackDeviceReports(config, image);
    return image;
}

Frame KeypadFrame(std::uint8_t kind)
{
    Frame frame{};
    frame[kIncomingKind] = kind;
    return frame;
}

std::string InterfacePath(const std::string& name, int number)
{
    std::array<char, 64> prefix{};
    std::snprintf(prefix.data(), prefix.size(), "hid#vid_%04x&pid_%04x&mi_%02x#", link::kKeypadVendorId,
                  link::kKeypadProductId, number);
    return prefix.data() + name;
}

}  // namespace

VirtualKeypad::VirtualKeypad(fs::path stateFile, std::string name)
    : m_stateFile(std::move(stateFile))
    , m_interfaces{{InterfacePath(name, 0), link::kKeypadVendorId, link::kKeypadProductId, 0},
                   {InterfacePath(name, link::kKeypadInterface), link::kKeypadVendorId, link::kKeypadProductId,
                    link::kKeypadInterface}}
{
}

bool VirtualKeypad::IsPlugged() const
{
    std::error_code error;
    return fs::exists(m_stateFile, error);
}

bool VirtualKeypad::RefusesOpen() const
{
    std::error_code error;
    const fs::file_status status = fs::status(m_stateFile, error);
    return !error && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

void VirtualKeypad::Plug()
{
    if (!IsPlugged())
        std::ofstream(m_stateFile, std::ios::binary | std::ios::app).flush();
}

void VirtualKeypad::Unplug()
{
    const std::lock_guard lock(m_mutex);
    UnplugLocked();
}

void VirtualKeypad::UnplugLocked()
{
    std::error_code error;
    fs::remove(m_stateFile, error);
    m_outgoing.clear();
    m_exchange = Exchange::Idle;
    m_inputReady.notify_all();
}

void VirtualKeypad::SetFaults(const VirtualKeypadFaults& faults)
{
    const std::lock_guard lock(m_mutex);
    m_faults = faults;
}

VirtualKeypadCounts VirtualKeypad::Counts() const
{
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

std::vector<InterfaceInfo> VirtualKeypad::Interfaces()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_faults.listingsBeforeUnplug == 0)
            UnplugLocked();
        if (m_faults.listingsBeforeUnplug >= 0)
            --m_faults.listingsBeforeUnplug;
    }
    if (!IsPlugged())
        return {};
    return m_interfaces;
}

bool VirtualKeypad::Owns(const std::string& path) const
{
    return std::any_of(m_interfaces.begin(), m_interfaces.end(),
                       [&path](const InterfaceInfo& info) { return info.path == path; });
}

std::array<std::uint8_t, kImageSize> VirtualKeypad::Memory() const
{
    const std::lock_guard lock(m_mutex);
    return LoadMemory();
}

std::array<std::uint8_t, kImageSize> VirtualKeypad::LoadMemory() const
{
    std::ifstream file(m_stateFile, std::ios::binary);
    std::array<std::uint8_t, kImageSize> image{};
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Anything but a whole image is a keypad that was never written to.
    if (bytes.size() != kImageSize)
        return StartupImage();
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

void VirtualKeypad::StoreMemory(const std::array<std::uint8_t, kImageSize>& image) const
{
    // Written beside the state file and moved over it, so that a reader in
    // another process never sees half an image; a keypad pulled out
    // meanwhile stays out.
    fs::path temporary = m_stateFile;
    temporary += ".writing";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!file.flush())
            return;
    }
    std::error_code error;
    if (IsPlugged())
        fs::rename(temporary, m_stateFile, error);
    fs::remove(temporary, error);
}

void VirtualKeypad::QueueRead()
{
    std::array<std::uint8_t, kImageSize> sent{};
    ReadImageFromWriteImage(LoadMemory(), sent);
    m_outgoing.clear();
    const int blocks = m_faults.blocksToSend >= 0 ? m_faults.blocksToSend : static_cast<int>(REPORT_COUNT);
    for (int block = 0; block < blocks; ++block) {
        for (int i = 0; i < m_faults.unknownFramesBeforeBlock; ++i)
            m_outgoing.emplace_back(-1, KeypadFrame(kUnknownKind));
        Frame frame{};
        const std::size_t from = static_cast<std::size_t>(block) % REPORT_COUNT * REPORT_SIZE;
        std::copy_n(sent.begin() + static_cast<std::ptrdiff_t>(from), REPORT_SIZE, frame.begin() + 1);
        m_outgoing.emplace_back(block, frame);
    }
    if (m_faults.endAtWrongByte) {
        Frame wrong = KeypadFrame(0);
        wrong[kOutgoingKind] = REPORT_END;
        m_outgoing.emplace_back(-1, wrong);
    }
    if (m_faults.sendEnd)
        m_outgoing.emplace_back(-1, KeypadFrame(REPORT_END));
    m_inputReady.notify_all();
}

bool VirtualKeypad::TakeOutput(const Frame& frame, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    if (!IsPlugged())
        return false;
    const std::uint8_t kind = frame[kOutgoingKind];
    const bool block = kind == REPORT_KEY || kind == REPORT_CARD_TRACK || kind == REPORT_PROPERTY;
    const bool refused = m_faults.refuseOutput
        || (block && m_exchange == Exchange::Writing && m_faults.refuseFromWriteBlock >= 0
            && m_writeIndex >= m_faults.refuseFromWriteBlock);
    if (refused) {
        // A keypad that does not take a report lets the host wait it out.
        m_inputReady.wait_for(lock, limit, [this] { return !IsPlugged(); });
        return false;
    }

    switch (kind) {
    case REPORT_READ_REQUEST:
        ++m_counts.readRequests;
        m_exchange = Exchange::Idle;
        QueueRead();
        break;
    case REPORT_WRITE_START:
        ++m_counts.writeStarts;
        m_exchange = Exchange::Writing;
        m_writeIndex = 0;
        m_pending = LoadMemory();
        break;
    case REPORT_ACK: ++m_counts.acks; break;
    case REPORT_END:
        ++m_counts.ends;
        if (m_exchange == Exchange::Writing)
            StoreMemory(m_pending);
        m_exchange = Exchange::Idle;
        break;
    default:
        if (!block || m_exchange != Exchange::Writing)
            break;
        if (m_writeIndex == m_faults.unplugAtWriteBlock) {
            UnplugLocked();
            return false;
        }
        ++m_counts.blocksTaken;
        if (m_writeIndex < static_cast<int>(REPORT_COUNT))
            std::copy(frame.begin() + 1, frame.end(),
                      m_pending.begin() + static_cast<std::ptrdiff_t>(m_writeIndex) * REPORT_SIZE);
        ++m_writeIndex;
        break;
    }
    return true;
}

ReceiveResult VirtualKeypad::GiveInput(Frame& frame, std::chrono::milliseconds slice)
{
    std::unique_lock lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + slice;
    if (m_faults.failNextReceive) {
        // As a handle does whose keypad was pulled out and put back under
        // the same path between two looks at the listing.
        m_faults.failNextReceive = false;
        return ReceiveResult::Failed;
    }
    for (;;) {
        if (!IsPlugged())
            return ReceiveResult::Failed;
        if (!m_outgoing.empty()) {
            const auto [block, next] = m_outgoing.front();
            if (block >= 0 && block == m_faults.unplugAtReadBlock) {
                UnplugLocked();
                return ReceiveResult::Failed;
            }
            m_outgoing.pop_front();
            frame = next;
            return ReceiveResult::Received;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return ReceiveResult::TimedOut;
        m_inputReady.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kPlugPoll, deadline - now));
    }
}

namespace {

class VirtualDevice final : public Device {
public:
    explicit VirtualDevice(std::shared_ptr<VirtualKeypad> keypad)
        : m_keypad(std::move(keypad))
    {
    }

    bool Send(const Frame& frame, std::chrono::milliseconds limit) override
    {
        return m_keypad->TakeOutput(frame, limit);
    }
    ReceiveResult Receive(Frame& frame, std::chrono::milliseconds slice) override
    {
        return m_keypad->GiveInput(frame, slice);
    }

private:
    std::shared_ptr<VirtualKeypad> m_keypad;
};

class VirtualBackend final : public Backend {
public:
    explicit VirtualBackend(std::vector<std::shared_ptr<VirtualKeypad>> keypads)
        : m_keypads(std::move(keypads))
    {
    }

    std::vector<InterfaceInfo> List() override
    {
        std::vector<InterfaceInfo> listing;
        for (const auto& keypad : m_keypads) {
            const std::vector<InterfaceInfo> interfaces = keypad->Interfaces();
            listing.insert(listing.end(), interfaces.begin(), interfaces.end());
        }
        return listing;
    }

    OpenResult Open(const std::string& path) override
    {
        for (const auto& keypad : m_keypads) {
            if (keypad->Owns(path) && keypad->IsPlugged()) {
                if (keypad->RefusesOpen())
                    return {nullptr, std::make_error_code(std::errc::permission_denied)};
                return {std::make_unique<VirtualDevice>(keypad), {}};
            }
        }
        return {nullptr, std::make_error_code(std::errc::no_such_device)};
    }

private:
    const std::vector<std::shared_ptr<VirtualKeypad>> m_keypads;
};

}  // namespace

std::unique_ptr<Backend> CreateVirtualKeypadBackend(std::vector<std::shared_ptr<VirtualKeypad>> keypads)
{
    return std::make_unique<VirtualBackend>(std::move(keypads));
}

}  // namespace velno::hid
