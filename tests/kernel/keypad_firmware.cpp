// The keypad's side of its configuration interface, on a USB gadget's HID
// function (/dev/hidgN), for the test that runs velnoctl over the kernel's
// own USB HID stack. It keeps the contract as the virtual keypad does
// (devicelink/src/virtual_keypad.cpp): a write request, the blocks in the
// write layout and the end report store the blocks; a read request is
// answered with the stored blocks in the read layout, then the end report.
// One difference is owed to the kernel: a read sends each block after the
// host's acknowledgement of the one before, as hidraw keeps at most 64
// reports for a reader that has not read them, fewer than a read sends.
//
// Like the virtual keypad it keeps its memory in a state file: the 67 blocks
// last written, as written (4288 bytes), replaced whole when a write ends; a
// missing or short file is a keypad with the start-up configuration, so the
// test resets the keypad by emptying the file. What it takes and sends is
// logged on standard error, one line each, for the test to follow.
//
//   keypad_firmware descriptor              the HID report descriptor, to stdout
//   keypad_firmware serve DEVICE STATE_FILE serves DEVICE until killed
//
// The gadget's node goes away while its UDC is unbound (the keypad pulled
// out): an exchange under way is lost, and the node is opened again once it
// is back.
#include "devicelink/src/link_reports.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

using velno::kImageSize;
using velno::REPORT_CARD_TRACK;
using velno::REPORT_COUNT;
using velno::REPORT_END;
using velno::REPORT_KEY;
using velno::REPORT_PROPERTY;
using velno::REPORT_SIZE;
using velno::link::REPORT_ACK;
using velno::link::REPORT_READ_REQUEST;
using velno::link::REPORT_WRITE_START;

using Block = std::array<std::uint8_t, REPORT_SIZE>;
using Image = std::array<std::uint8_t, kImageSize>;

// Vendor-defined reports of 64 bytes each way, without report IDs.
constexpr std::uint8_t kReportDescriptor[] = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor Defined 0xFF00)
    0x09, 0x01,  // Usage (0x01)
    0xA1, 0x01,  // Collection (Application)
    0x15, 0x00,  //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,  //   Report Size (8)
    0x95, 0x40,  //   Report Count (64)
    0x09, 0x01,  //   Usage (0x01)
    0x81, 0x02,  //   Input (Data, Variable, Absolute)
    0x95, 0x40,  //   Report Count (64)
    0x09, 0x01,  //   Usage (0x01)
    0x91, 0x02,  //   Output (Data, Variable, Absolute)
    0xC0,  // End Collection
};
static_assert(REPORT_SIZE == 0x40, "the descriptor's report count is the block size");

// How long one look at the node waits before checking that it is still
// there, and how long the host may take to collect one input report.
constexpr int kPollMilliseconds = 100;
constexpr int kSendMilliseconds = 2000;

[[gnu::format(printf, 1, 2)]] void Log(const char* format, ...)
{
    std::va_list values;
    va_start(values, format);
    std::vfprintf(stderr, format, values);
    va_end(values);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Pause(long milliseconds)
{
    const timespec pause{milliseconds / 1000, milliseconds % 1000 * 1000000};
    nanosleep(&pause, nullptr);
}

Image StartupImage()
{
    velno::KeyboardConfig config;
    velno::InitDefaults(config);
    Image image{};
    velno::PackDeviceReports(config, image);
    return image;
}

Image LoadMemory(const std::string& stateFile)
{
    Image image{};
    const int fd = ::open(stateFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return StartupImage();
    std::size_t filled = 0;
    std::uint8_t extra = 0;
    while (filled < image.size()) {
        const ssize_t got = ::read(fd, image.data() + filled, image.size() - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    const bool whole = filled == image.size() && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    // Anything but a whole image is a keypad that was never written to.
    return whole ? image : StartupImage();
}

bool StoreMemory(const std::string& stateFile, const Image& image)
{
    // Replaced whole, so that the test never compares half an image.
    const std::string temporary = stateFile + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
    return ::close(fd) == 0 && written && ::rename(temporary.c_str(), stateFile.c_str()) == 0;
}

class Keypad {
public:
    Keypad(int fd, std::string stateFile)
        : m_fd(fd)
        , m_stateFile(std::move(stateFile))
    {
    }

    // Handles one output report of the host; false when the node failed.
    bool Take(const Block& block)
    {
        const std::uint8_t kind = block[0];
        switch (kind) {
        case REPORT_READ_REQUEST: {
            Log("read request");
            velno::ReadImageFromWriteImage(LoadMemory(m_stateFile), m_readImage);
            m_exchange = Exchange::Reading;
            m_readIndex = 0;
            return SendReadBlock();
        }
        case REPORT_WRITE_START:
            Log("write start");
            m_exchange = Exchange::Writing;
            m_writeIndex = 0;
            m_pending = LoadMemory(m_stateFile);
            return true;
        case REPORT_ACK:
            if (m_exchange != Exchange::Reading)
                return true;
            ++m_readIndex;
            return SendReadBlock();
        case REPORT_END:
            if (m_exchange == Exchange::Writing) {
                if (!StoreMemory(m_stateFile, m_pending)) {
                    Log("write not stored: %s", std::strerror(errno));
                } else {
                    Log("write end, %zu blocks", m_writeIndex);
                }
            }
            m_exchange = Exchange::Idle;
            return true;
        case REPORT_KEY:
        case REPORT_CARD_TRACK:
        case REPORT_PROPERTY:
            if (m_exchange != Exchange::Writing)
                return true;
            if (m_writeIndex < REPORT_COUNT)
                std::copy(block.begin(), block.end(), m_pending.begin() + m_writeIndex * REPORT_SIZE);
            ++m_writeIndex;
            Log("block %zu", m_writeIndex);
            return true;
        default: Log("unknown report 0x%02x", static_cast<unsigned>(kind)); return true;
        }
    }

private:
    enum class Exchange { Idle, Reading, Writing };

    bool SendReadBlock()
    {
        Block frame{};
        if (m_readIndex < REPORT_COUNT) {
            std::copy_n(m_readImage.begin() + m_readIndex * REPORT_SIZE, REPORT_SIZE, frame.begin());
        } else {
            frame[velno::link::kIncomingKind - velno::link::kBlockOffset] = REPORT_END;
            m_exchange = Exchange::Idle;
            Log("read end, %zu blocks", m_readIndex);
        }
        return Send(frame);
    }

    bool Send(const Block& frame)
    {
        pollfd ready{m_fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, kSendMilliseconds);
        if (polled == 0) {
            // The host stopped collecting: the exchange is given up.
            Log("report not collected");
            m_exchange = Exchange::Idle;
            return true;
        }
        if (polled < 0 || ::write(m_fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            return false;
        return true;
    }

    const int m_fd;
    const std::string m_stateFile;
    Exchange m_exchange = Exchange::Idle;
    std::size_t m_writeIndex = 0;
    std::size_t m_readIndex = 0;
    Image m_pending{};
    Image m_readImage{};
};

// Whether `path` still names the node open as `fd`: unbinding the UDC
// removes it, binding again makes a new one.
bool StillThere(const std::string& path, int fd)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino
        && opened.st_rdev == named.st_rdev;
}

void Serve(const std::string& device, const std::string& stateFile)
{
    for (;;) {
        const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Pause(kPollMilliseconds);
            continue;
        }
        Log("serving %s", device.c_str());
        Keypad keypad(fd, stateFile);
        for (;;) {
            pollfd ready{fd, POLLIN, 0};
            const int polled = ::poll(&ready, 1, kPollMilliseconds);
            if (polled < 0 && errno != EINTR)
                break;
            if (polled <= 0) {
                if (!StillThere(device, fd))
                    break;
                continue;
            }
            Block block{};
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got <= 0)
                break;
            if (!keypad.Take(block))
                break;
        }
        // Pulled out: whatever was under way is lost with the node.
        Log("unplugged");
        ::close(fd);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "descriptor" && argc == 2) {
        return std::fwrite(kReportDescriptor, 1, sizeof kReportDescriptor, stdout) == sizeof kReportDescriptor
                && std::fflush(stdout) == 0
            ? 0
            : 1;
    }
    if (command == "serve" && argc == 4) {
        Serve(argv[2], argv[3]);
        return 1;
    }
    std::fprintf(stderr, "usage: keypad_firmware descriptor | serve DEVICE STATE_FILE\n");
    return 2;
}
