// The Windows backend without a keypad: its listing, a refused open, the one
// transfer at a time, and the time limits of sends and receives against a
// pipe that never answers.
#include "devicelink/src/discovery.h"
#include "devicelink/src/hid_backend_windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WindowsBackend, ListsHidInterfacesByDevicePathAndFindsNoKeypad)
{
    const auto backend = hid::CreateSystemBackend();
    const std::vector<hid::InterfaceInfo> listed = backend->List();
    for (const hid::InterfaceInfo& info : listed) {
        // Each listed interface must be named by a device path in the "\\?\" form, and the next
        // check rejects any upper-case letter anywhere in that path.
        EXPECT_TRUE(info.path.starts_with("\\\\?\\")) << info.path;
        EXPECT_EQ(info.path.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << info.path;
    }
    // The run assumes no keypad is attached, so FindKeypad over the whole listing must come back
    // empty.
    EXPECT_FALSE(link::FindKeypad(listed).has_value());
}

TEST(WindowsBackend, AnAbsentDeviceIsNoSuchDevice)
{
    const auto backend = hid::CreateSystemBackend();
    // A path shaped like a keypad interface but belonging to nothing attached must fail as
    // no_such_device, not as a permission or busy error.
    const hid::OpenResult unlisted = backend->Open("\\\\?\\hid#vid_0483&pid_5017&mi_01#7&1&0&0000#absent");
    EXPECT_EQ(unlisted.device, nullptr);
    EXPECT_EQ(unlisted.error, std::errc::no_such_device);

    // OpenPath, called directly on a device name that does not exist, gives the same error; the
    // message is printed if it gives another.
    const hid::OpenResult absent = hid::windows::OpenPath("\\\\.\\velno-no-such-device");
    EXPECT_EQ(absent.device, nullptr);
    EXPECT_EQ(absent.error, std::errc::no_such_device) << absent.error.message();
}

TEST(WindowsBackend, ErrorsReadAsTheProgramsExplainThem)
{
    // Each Windows code is translated to the portable errc that callers test against.
    EXPECT_EQ(hid::windows::ErrorFromWindows(ERROR_ACCESS_DENIED), std::errc::permission_denied);
    EXPECT_EQ(hid::windows::ErrorFromWindows(ERROR_SHARING_VIOLATION), std::errc::device_or_resource_busy);
    EXPECT_EQ(hid::windows::ErrorFromWindows(ERROR_DEVICE_NOT_CONNECTED), std::errc::no_such_device);
}

// A pipe whose other end is never read or written: what the device sends
// fills it, and nothing comes back.
class SilentPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the pipe name apart from any other run of these tests going on at
        // the same time.
        m_name = "\\\\.\\pipe\\velno-silent-" + std::to_string(GetCurrentProcessId());
        // The pipe allows a single instance and asks for zero-sized buffers, so a peer that never
        // reads is soon full.
        m_server = CreateNamedPipeA(m_name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
        ASSERT_NE(m_server, INVALID_HANDLE_VALUE) << GetLastError();
        // The backend opens the client end of the pipe as if it were a device, and the test then
        // runs on that handle.
        hid::OpenResult opened = hid::windows::OpenPath(m_name);
        ASSERT_NE(opened.device, nullptr) << opened.error.message();
        m_device = std::move(opened.device);
    }
    void TearDown() override
    {
        // The device's handle is closed first, while the server end still exists.
        m_device.reset();
        if (m_server != INVALID_HANDLE_VALUE)
            CloseHandle(m_server);
    }

    std::string m_name;
    HANDLE m_server = INVALID_HANDLE_VALUE;
    std::unique_ptr<hid::Device> m_device;
};

TEST_F(SilentPipe, AReceiveEndsWithItsSlice)
{
    hid::Frame frame{};
    const auto start = Clock::now();
    // Receive must return TimedOut once its 200ms are over; the 150ms floor catches a receive that
    // ends at once, and the 3s ceiling catches one that hangs.
    EXPECT_EQ(m_device->Receive(frame, 200ms), hid::ReceiveResult::TimedOut);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 150ms);
    EXPECT_LT(took, 3s);
    // Cancelled cleanly: the device still receives.
    EXPECT_EQ(m_device->Receive(frame, 50ms), hid::ReceiveResult::TimedOut);
}

TEST_F(SilentPipe, ASendThatIsNotTakenEndsAtItsLimit)
{
    hid::Frame frame{};
    frame.fill(0x5A);
    bool refused = false;
    // Frames are sent until one is refused, since the unread pipe fills up; the cap of 4096 ends
    // the loop if the pipe never does.
    for (int sent = 0; sent < 4096 && !refused; ++sent) {
        const auto start = Clock::now();
        refused = !m_device->Send(frame, 100ms);
        const auto took = Clock::now() - start;
        EXPECT_LT(took, 3s);
        if (refused) {
            // Only a refused send has to have waited close to its 100ms limit; a send that is
            // taken may return at once.
            EXPECT_GE(took, 80ms);
        }
    }
    EXPECT_TRUE(refused) << "the pipe took every frame";
}

TEST_F(SilentPipe, OneTransferAtATimeHasTheDevice)
{
    // Taking the transfer lock twice on the same device gives busy the second time; dropping the
    // first lock frees the device for a new one.
    hid::LockResult first = m_device->LockTransfer();
    ASSERT_NE(first.lock, nullptr) << first.error.message();
    const hid::LockResult second = m_device->LockTransfer();
    EXPECT_EQ(second.lock, nullptr);
    EXPECT_EQ(second.error, std::errc::device_or_resource_busy);
    first.lock.reset();
    EXPECT_NE(m_device->LockTransfer().lock, nullptr);
}

}  // namespace
}  // namespace velno::testing
