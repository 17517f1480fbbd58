/*
 * Simulates a keypad's side of the report exchange, with its memory kept in a state file on disk.
 * Frames from the host arrive through TakeOutput, which moves m_exchange between Idle, Reading,
 * Writing and Pulled. A read queues its frames in m_outgoing, and GiveInput hands them out. A
 * write collects blocks in m_pending and stores them at the end report by replacing the file
 * whole. Whether the keypad is plugged in is looked up on the file at each call, and m_mutex
 * guards all of this state. VirtualBackend lists the keypads' interfaces and opens a VirtualDevice
 * that forwards Send and Receive to the shared keypad.
 */
#include "devicelink/src/virtual_keypad.h"

#include "devicelink/src/link_reports.h"
#include "model/keyboard_config.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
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

// What a keypad that was never written to holds: the default configuration packed in the write
// layout.
std::array<std::uint8_t, kImageSize> StartupImage()
{
    KeyboardConfig config;
    InitDefaults(config);
    std::array<std::uint8_t, kImageSize> image{};
    PackDeviceReports(config, image);
    return image;
}

// An all-zero frame with only the incoming kind byte set.
Frame KeypadFrame(std::uint8_t kind)
{
    Frame frame{};
    frame[kIncomingKind] = kind;
    return frame;
}

// For example, interface number 1 gives "mi_01". The appended name is what keeps the paths of two
// keypads apart.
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

fs::path VirtualKeypad::LockFile() const
{
    fs::path lockFile = m_stateFile;
    lockFile += ".lock";
    return lockFile;
}

// Any type but not_found counts as plugged, even a folder, so such a state file is listed and only
// its open is refused.
bool VirtualKeypad::IsPlugged() const { return ExamineFile(m_stateFile).type != fs::file_type::not_found; }

bool VirtualKeypad::RefusesOpen() const
{
    const FileState file = ExamineFile(m_stateFile);
    // A missing file never refuses; only a present file without the owner's write bit does.
    return file.type != fs::file_type::not_found && !file.ownerMayWrite;
}

std::error_code VirtualKeypad::StateFileError() const
{
    const FileState file = ExamineFile(m_stateFile);
    if (file.error)
        return file.error;
    // A missing file and a regular file both go on to the folder check, so a missing state file
    // serves when its folder may be written.
    switch (file.type) {
    case fs::file_type::not_found:
    case fs::file_type::regular: break;
    case fs::file_type::directory: return std::make_error_code(std::errc::is_a_directory);
    default: return std::make_error_code(std::errc::not_supported);
    }
    const fs::path folder = m_stateFile.parent_path();
    // The parent of a bare file name is empty, which stands for the current folder.
    return FolderWriteError(folder.empty() ? fs::path(".") : folder);
}

std::error_code VirtualKeypad::OpenError() const
{
    if (const std::error_code error = StateFileError())
        return error;
    if (RefusesOpen())
        return std::make_error_code(std::errc::permission_denied);
    return {};
}

LockResult VirtualKeypad::LockTransfer() const { return FileLock::Take(LockFile(), FileLock::Target::OwnFile); }

void VirtualKeypad::Plug()
{
    // Append mode creates the file without truncating it. A new empty file reads as the start-up
    // image.
    if (!IsPlugged())
        std::ofstream(m_stateFile, std::ios::binary | std::ios::app).flush();
}

void VirtualKeypad::Unplug()
{
    const std::lock_guard lock(m_mutex);
    UnplugLocked();
}

// The caller holds m_mutex. Only a regular file is removed. The notify wakes GiveInput and refused
// TakeOutput waits, so they see the keypad gone without waiting out their time.
void VirtualKeypad::UnplugLocked()
{
    // Only a state file that can serve is ours to remove: never a folder or
    // a device node.
    std::error_code error;
    if (ExamineFile(m_stateFile).type == fs::file_type::regular)
        fs::remove(m_stateFile, error);
    LoseExchangeLocked();
    m_inputReady.notify_all();
}

// Queued frames are dropped. An idle keypad stays Idle, so only a running exchange becomes Pulled
// and fails until the next request.
void VirtualKeypad::LoseExchangeLocked()
{
    m_outgoing.clear();
    if (m_exchange != Exchange::Idle)
        m_exchange = Exchange::Pulled;
}

std::optional<FileIdentity> VirtualKeypad::PluggedFileLocked()
{
    const FileState file = ExamineFile(m_stateFile);
    const bool plugged = file.type != fs::file_type::not_found;
    // Pulled out and put back between two looks: the waiting side may never
    // have seen it gone, but the exchange is lost all the same.
    if ((m_exchange == Exchange::Reading || m_exchange == Exchange::Writing)
        && (!plugged || file.identity != m_exchangeFile))
        LoseExchangeLocked();
    if (!plugged)
        return std::nullopt;
    return file.identity;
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

// For example, with listingsBeforeUnplug at 2, the first two listings count it down to 0 and the
// third pulls the keypad out and returns nothing. The value then drops to -1, which turns the
// fault off.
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

// Asks for one byte more than an image: an oversize file reads kImageSize + 1 bytes, fails the
// size test and yields the start-up image.
std::array<std::uint8_t, kImageSize> VirtualKeypad::LoadMemory() const
{
    std::vector<std::uint8_t> bytes;
    // Anything but a whole image is a keypad that was never written to.
    if (ReadRegularFile(m_stateFile, kImageSize + 1, bytes) || bytes.size() != kImageSize)
        return StartupImage();
    std::array<std::uint8_t, kImageSize> image{};
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return image;
}

std::error_code VirtualKeypad::StoreMemory(const std::array<std::uint8_t, kImageSize>& image) const
{
    // Replaced whole, so that a reader in another process never sees half an
    // image; a keypad pulled out meanwhile stays out.
    if (const std::error_code error = OpenError())
        return error;
    // Fails when the file was removed after the check above, so a keypad pulled out during a write
    // is not plugged back in.
    return ReplaceExistingFile(m_stateFile, image);
}

// Called with m_mutex held. It converts the stored write layout into the layout a keypad sends,
// which replaces any frames still queued.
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
        // More blocks than REPORT_COUNT wrap around to the first: block REPORT_COUNT + 1 starts at
        // byte REPORT_SIZE.
        const std::size_t from = static_cast<std::size_t>(block) % REPORT_COUNT * REPORT_SIZE;
        std::copy_n(sent.begin() + static_cast<std::ptrdiff_t>(from), REPORT_SIZE, frame.begin() + 1);
        m_outgoing.emplace_back(block, frame);
    }
    if (m_faults.endAtWrongByte) {
        // Puts REPORT_END at the outgoing kind index while the incoming kind byte stays 0, so this
        // frame does not end the exchange in GiveInput.
        Frame wrong = KeypadFrame(0);
        wrong[kOutgoingKind] = REPORT_END;
        m_outgoing.emplace_back(-1, wrong);
    }
    if (m_faults.sendEnd)
        m_outgoing.emplace_back(-1, KeypadFrame(REPORT_END));
    m_inputReady.notify_all();
}

// Returns true when the frame is taken. A keypad that is not plugged in takes nothing.
bool VirtualKeypad::TakeOutput(const Frame& frame, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    const std::optional<FileIdentity> stateFile = PluggedFileLocked();
    if (!stateFile)
        return false;
    const std::uint8_t kind = frame[kOutgoingKind];
    const bool block = kind == REPORT_KEY || kind == REPORT_CARD_TRACK || kind == REPORT_PROPERTY;
    // For example, with refuseFromWriteBlock at 3, blocks 0 to 2 of a write are taken and the
    // fourth block onward is refused.
    const bool refused = m_faults.refuseOutput
        || (block && m_exchange == Exchange::Writing && m_faults.refuseFromWriteBlock >= 0
            && m_writeIndex >= m_faults.refuseFromWriteBlock);
    if (refused) {
        // A keypad that does not take a report lets the host wait it out.
        m_inputReady.wait_for(lock, limit, [this] { return !IsPlugged(); });
        return false;
    }

    // A request begins an exchange with the state file as it is now: one
    // written by another program since the last exchange is no other keypad.
    if (kind != REPORT_READ_REQUEST && kind != REPORT_WRITE_START && m_exchange == Exchange::Pulled)
        return false;
    switch (kind) {
    case REPORT_READ_REQUEST:
        ++m_counts.readRequests;
        m_exchange = Exchange::Reading;
        m_exchangeFile = *stateFile;
        QueueRead();
        break;
    case REPORT_WRITE_START:
        ++m_counts.writeStarts;
        m_exchange = Exchange::Writing;
        m_exchangeFile = *stateFile;
        m_writeIndex = 0;
        m_pending = LoadMemory();
        break;
    case REPORT_ACK: ++m_counts.acks; break;
    case REPORT_END:
        // An end report outside a write is counted and returns the keypad to Idle.
        if (m_exchange == Exchange::Writing) {
            // A write that cannot be stored is not taken: the host must not
            // think it done.
            if (const std::error_code error = StoreMemory(m_pending)) {
                // The end is not counted, and the write's blocks are dropped.
                m_exchange = Exchange::Idle;
                return false;
            }
        }
        ++m_counts.ends;
        m_exchange = Exchange::Idle;
        break;
    default:
        // Blocks outside a write, and frames of any other kind, are taken and ignored.
        if (!block || m_exchange != Exchange::Writing)
            break;
        // The default of -1 never matches, since m_writeIndex starts at 0.
        if (m_writeIndex == m_faults.unplugAtWriteBlock) {
            UnplugLocked();
            return false;
        }
        ++m_counts.blocksTaken;
        // Blocks beyond REPORT_COUNT are counted but not stored, which keeps the copy inside
        // m_pending.
        if (m_writeIndex < static_cast<int>(REPORT_COUNT))
            std::copy(frame.begin() + 1, frame.end(),
                      m_pending.begin() + static_cast<std::ptrdiff_t>(m_writeIndex) * REPORT_SIZE);
        ++m_writeIndex;
        break;
    }
    return true;
}

// The deadline is fixed once, so spurious wakeups and poll rounds never lengthen the slice.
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
        // Pulled fails every receive until the host sends a new request.
        if (!PluggedFileLocked() || m_exchange == Exchange::Pulled)
            return ReceiveResult::Failed;
        if (!m_outgoing.empty()) {
            const auto [block, next] = m_outgoing.front();
            // Only frames that carry a block can trigger this fault; frames marked -1 never do.
            if (block >= 0 && block == m_faults.unplugAtReadBlock) {
                UnplugLocked();
                return ReceiveResult::Failed;
            }
            m_outgoing.pop_front();
            // The end report closes the exchange, so a pull after it no longer marks anything as
            // lost.
            if (next[kIncomingKind] == REPORT_END)
                m_exchange = Exchange::Idle;
            frame = next;
            return ReceiveResult::Received;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return ReceiveResult::TimedOut;
        // Wakes at least every kPlugPoll, because a removal by another process sends no
        // notification.
        m_inputReady.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kPlugPoll, deadline - now));
    }
}

namespace {

// Shares ownership of the keypad with the backend and forwards every call to it.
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
    LockResult LockTransfer() override { return m_keypad->LockTransfer(); }

private:
    std::shared_ptr<VirtualKeypad> m_keypad;
};

class VirtualBackend final : public Backend {
public:
    explicit VirtualBackend(std::vector<std::shared_ptr<VirtualKeypad>> keypads)
        : m_keypads(std::move(keypads))
    {
    }

    // Each Interfaces call counts toward that keypad's listingsBeforeUnplug.
    std::vector<InterfaceInfo> List() override
    {
        std::vector<InterfaceInfo> listing;
        for (const auto& keypad : m_keypads) {
            const std::vector<InterfaceInfo> interfaces = keypad->Interfaces();
            listing.insert(listing.end(), interfaces.begin(), interfaces.end());
        }
        return listing;
    }

    std::vector<link::WatchedEntry> Watched() const override
    {
        std::vector<link::WatchedEntry> entries;
        for (const auto& keypad : m_keypads)
            entries.push_back({keypad->StateFile().parent_path().string(), keypad->StateFile().filename().string()});
        return entries;
    }

    // The first keypad that owns the path and is plugged in is opened. A refused open returns a
    // null device together with the reason, and any other path gives no_such_device.
    OpenResult Open(const std::string& path) override
    {
        for (const auto& keypad : m_keypads) {
            if (keypad->Owns(path) && keypad->IsPlugged()) {
                if (const std::error_code error = keypad->OpenError())
                    return {nullptr, error};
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
