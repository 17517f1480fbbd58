// The parts of the hidapi backend that need no keypad: the link paths, the
// hidraw class directory, the bounded write and the turns of reads and writes
// on a handle.
#include "devicelink/src/discovery.h"
#include "devicelink/src/hidapi_backend_paths.h"
#include "devicelink/src/hidapi_backend_turns.h"
#include "devicelink/src/hidapi_backend_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <thread>

namespace velno::hid {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough that only a fault runs into it; no test expects to wait so long.
constexpr auto kHang = 10s;

TEST(FormatLinkPath, PutsTheUsbNumbersWhereTheKeypadsIdentityTestReadsThem)
{
    struct Case {
        std::uint16_t vendor;
        std::uint16_t product;
        int interface;
        const char* expected;
        bool keypad;
    };
    // Vendor and product come out as four lower-case hex digits and the interface as two; of these
    // cases, only 0483/5017 on interface 1 counts as a keypad.
    const Case cases[] = {
        {0x0483, 0x5017, 1, "hid#vid_0483&pid_5017&mi_01#/dev/hidraw3", true},
        {0x0483, 0x5017, 0, "hid#vid_0483&pid_5017&mi_00#/dev/hidraw3", false},
        {0xABCD, 0x00EF, 1, "hid#vid_abcd&pid_00ef&mi_01#/dev/hidraw3", false},
        {0x0483, 0x5017, 0xfe, "hid#vid_0483&pid_5017&mi_fe#/dev/hidraw3", false},
        // Unknown or impossible interface numbers must never read as "mi_01".
        {0x0483, 0x5017, -1, "hid#vid_0483&pid_5017&mi_ff#/dev/hidraw3", false},
        {0x0483, 0x5017, 0x101, "hid#vid_0483&pid_5017&mi_ff#/dev/hidraw3", false},
    };
    for (const Case& c : cases) {
        // The node path is appended after the final '#'.
        const std::string path = FormatLinkPath(c.vendor, c.product, c.interface, "/dev/hidraw3");
        EXPECT_EQ(path, c.expected) << c.interface;
        // IsKeypadPath is checked on the formatted string itself, so the format and the identity
        // test have to agree.
        EXPECT_EQ(link::IsKeypadPath(path), c.keypad) << path;
    }
}

class HidrawDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        // The random suffix keeps runs apart in the shared temp folder.
        m_dir = fs::temp_directory_path() / ("velno-hidraw-" + std::to_string(seed()));
        ASSERT_TRUE(fs::create_directory(m_dir)) << m_dir;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path m_dir;
};

TEST_F(HidrawDirectory, GivesEachNodeWithItsLinkSortedByName)
{
    // The links point at nothing that exists; ReadHidrawNodes is expected to give back each link's
    // own text rather than follow it.
    fs::create_directory_symlink("../../devices/usb1/0003:0483:5017.0007/hidraw/hidraw10", m_dir / "hidraw10");
    fs::create_directory_symlink("../../devices/usb1/0003:046D:C52B.0001/hidraw/hidraw0", m_dir / "hidraw0");
    fs::create_directory_symlink("../../devices/usb1/0003:0483:5017.0002/hidraw/hidraw2", m_dir / "hidraw2");

    // Names are ordered as strings, so hidraw10 comes before hidraw2.
    const std::vector<HidrawNode> expected = {
        {"hidraw0", "../../devices/usb1/0003:046D:C52B.0001/hidraw/hidraw0"},
        {"hidraw10", "../../devices/usb1/0003:0483:5017.0007/hidraw/hidraw10"},
        {"hidraw2", "../../devices/usb1/0003:0483:5017.0002/hidraw/hidraw2"},
    };
    EXPECT_EQ(ReadHidrawNodes(m_dir.string()), expected);
}

TEST_F(HidrawDirectory, AMissingDirectoryHoldsNoNodesAndAFileCannotBeRead)
{
    // A directory that is missing gives an empty list, while a path that is not a directory gives
    // nullopt, so an error can be told apart from having no nodes.
    EXPECT_EQ(ReadHidrawNodes((m_dir / "absent").string()), std::vector<HidrawNode>{});
    std::ofstream(m_dir / "file") << "not a directory";
    EXPECT_EQ(ReadHidrawNodes((m_dir / "file").string()), std::nullopt);
}

// A device whose writes block while the test keeps its gate shut. Shared with
// the writer's thread, which may outlive the writer.
class GatedPort {
public:
    // The frame is recorded and waiters are woken before the write blocks, so AwaitWrites sees a
    // write start even while the gate is shut; the result returned is m_result as it stands when
    // the gate opens.
    [[nodiscard]] bool Write(const Frame& frame)
    {
        std::unique_lock lock(m_mutex);
        m_frames.push_back(frame);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        return m_result;
    }

    // Counts how often the writer hands the device back through its second callback.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
        m_changed.notify_all();
    }

    void SetOpen(bool open)
    {
        std::lock_guard lock(m_mutex);
        m_open = open;
        m_changed.notify_all();
    }

    void SetResult(bool result)
    {
        std::lock_guard lock(m_mutex);
        m_result = result;
    }

    // Waits until `count` writes have started; false after kHang.
    [[nodiscard]] bool AwaitWrites(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHang, [&] { return m_frames.size() >= count; });
    }

    [[nodiscard]] bool AwaitRelease()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHang, [&] { return m_releases > 0; });
    }

    // Hands back a copy taken under the lock, so the test never reads while a writing thread
    // appends.
    [[nodiscard]] std::vector<Frame> Frames()
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

    [[nodiscard]] int Releases()
    {
        std::lock_guard lock(m_mutex);
        return m_releases;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    bool m_open = true;
    bool m_result = true;
    int m_releases = 0;
};

// Both callbacks hold the shared_ptr, which keeps the port alive for any thread the writer leaves
// behind.
std::unique_ptr<ReportWriter> WriterFor(const std::shared_ptr<GatedPort>& port)
{
    return std::make_unique<ReportWriter>([port](const Frame& frame) { return port->Write(frame); },
                                          [port] { port->Release(); });
}

// Only byte 1 is set, so the frames differ by kind and can be compared by value.
Frame Report(std::uint8_t kind)
{
    Frame frame{};
    frame[1] = kind;
    return frame;
}

TEST(ReportWriter, GivesWhatTheDeviceMadeOfTheFrame)
{
    // Send must hand back exactly what the device's write returned, both for true and for false.
    for (const bool taken : {true, false}) {
        auto port = std::make_shared<GatedPort>();
        port->SetResult(taken);
        auto writer = WriterFor(port);
        EXPECT_EQ(writer->Send(Report(0xF1), kHang), taken);
        EXPECT_EQ(port->Frames(), std::vector{Report(0xF1)});
    }
}

TEST(ReportWriter, GivesUpAtItsLimitWhileAWriteIsPendingAndNeverWritesTwiceAtOnce)
{
    auto port = std::make_shared<GatedPort>();
    auto writer = WriterFor(port);
    // The gate is shut first, so the first write blocks inside the port.
    port->SetOpen(false);

    // The send gives up after 20ms, yet its write carries on; AwaitWrites(1) confirms that it
    // reached the port.
    EXPECT_FALSE(writer->Send(Report(0xF1), 20ms));
    ASSERT_TRUE(port->AwaitWrites(1));
    // The first write still blocks: the next sender waits for it, not beside it.
    EXPECT_FALSE(writer->Send(Report(0xF5), 20ms));
    // The second send never reached the port while the first write was still blocked.
    EXPECT_EQ(port->Frames().size(), 1U);

    port->SetOpen(true);
    // Waits for the pending write within its own limit, then writes.
    EXPECT_TRUE(writer->Send(Report(0xF6), kHang));
    EXPECT_EQ(port->Frames(), (std::vector{Report(0xF1), Report(0xF6)}));
}

TEST(ReportWriter, AWriteThatEndsWithinTheLimitCounts)
{
    auto port = std::make_shared<GatedPort>();
    auto writer = WriterFor(port);
    port->SetOpen(false);
    // The send runs on its own thread because it blocks until the gate opens; opening the gate
    // within its limit makes it succeed.
    auto sent = std::async(std::launch::async, [&] { return writer->Send(Report(0xF1), kHang); });
    ASSERT_TRUE(port->AwaitWrites(1));
    port->SetOpen(true);
    EXPECT_TRUE(sent.get());
}

TEST(ReportWriter, DestroyedWithAWritePendingItReturnsAndReleasesTheDeviceAfterTheWrite)
{
    auto port = std::make_shared<GatedPort>();
    auto writer = WriterFor(port);
    port->SetOpen(false);
    EXPECT_FALSE(writer->Send(Report(0xF1), 20ms));
    ASSERT_TRUE(port->AwaitWrites(1));

    // The reset runs on another thread, so a destructor that waits on the write fails the check
    // below instead of hanging the test.
    auto destroyed = std::async(std::launch::async, [&] { writer.reset(); });
    const bool returned = destroyed.wait_for(kHang) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the destructor waited for the pending write";
    // No release may happen while the write is still blocked in the port.
    EXPECT_EQ(port->Releases(), 0) << "the device was closed under a running write";

    // Opening the gate lets the write finish; the single release comes afterwards, possibly on the
    // writer's thread, hence AwaitRelease.
    port->SetOpen(true);
    destroyed.wait();
    EXPECT_TRUE(port->AwaitRelease());
    EXPECT_EQ(port->Releases(), 1);
    EXPECT_EQ(port->Frames().size(), 1U);
}

TEST(ReportWriter, DestroyedIdleItReleasesTheDeviceBeforeReturning)
{
    auto port = std::make_shared<GatedPort>();
    auto writer = WriterFor(port);
    EXPECT_TRUE(writer->Send(Report(0xF1), kHang));
    writer.reset();
    // With no write pending, the release has already happened by the time reset returns.
    EXPECT_EQ(port->Releases(), 1);
}

TEST(HandleTurns, ReadsInShortTurnsUntilSomethingComesOrItFails)
{
    struct Case {
        std::vector<int> results;  // of the reads, in turn
        int expected;
    };
    // A result of 0 means nothing came in that turn and the read goes on; a positive or negative
    // result ends it and is returned.
    const Case cases[] = {{{0, 0, 64}, 64}, {{0, -1}, -1}, {{-1}, -1}, {{64}, 64}};
    for (const Case& c : cases) {
        HandleTurns turns;
        std::size_t calls = 0;
        const int result = turns.Read(kHang, [&](int milliseconds) {
            EXPECT_GE(milliseconds, 0);
            EXPECT_LE(milliseconds, kReadTurn.count());
            // at() throws if Read asks for more turns than the case lists.
            return c.results.at(calls++);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(calls, c.results.size());
    }
}

TEST(HandleTurns, ASilentReadEndsWithItsSlice)
{
    HandleTurns turns;
    int calls = 0;
    // Each turn sleeps its whole slice and finds nothing, so a limit of three slices takes at
    // least three turns and ends with 0.
    EXPECT_EQ(turns.Read(3 * kReadTurn,
                         [&](int milliseconds) {
                             ++calls;
                             std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
                             return 0;
                         }),
              0);
    EXPECT_GE(calls, 3);
}

// A handle whose reads wait for input like hid_read_timeout, and that notes
// a read and a write on it at once.
class TurnProbe {
public:
    // m_reading is set before the lock is taken so that Write, which takes no lock, sees the read
    // in progress.
    [[nodiscard]] int Read(int milliseconds)
    {
        m_reading = true;
        std::unique_lock lock(m_mutex);
        ++m_reads;
        m_changed.notify_all();
        // The wait ends on input or when the turn's milliseconds run out, giving 64 or 0 like a
        // timed read.
        const bool input = m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_input; });
        m_reading = false;
        return input ? 64 : 0;
    }

    // A write that arrives while a read is in progress is recorded as an overlap.
    [[nodiscard]] bool Write()
    {
        if (m_reading)
            m_overlapped = true;
        return true;
    }

    void Input()
    {
        std::lock_guard lock(m_mutex);
        m_input = true;
        m_changed.notify_all();
    }

    [[nodiscard]] bool AwaitRead()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHang, [&] { return m_reads > 0; });
    }

    [[nodiscard]] bool Overlapped() const { return m_overlapped; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_overlapped{false};
    bool m_input = false;
    int m_reads = 0;
};

TEST(HandleTurns, AWriteGetsInBetweenTheTurnsOfALongReadAndNeverBesideOne)
{
    HandleTurns turns;
    TurnProbe probe;
    auto read = std::async(std::launch::async, [&] {
        return turns.Read(kHang, [&](int milliseconds) { return probe.Read(milliseconds); });
    });
    // The write starts only once the read is inside its first turn.
    ASSERT_TRUE(probe.AwaitRead());

    auto written = std::async(std::launch::async, [&] { return turns.Write([&] { return probe.Write(); }); });
    // The write has to finish even though the read has kHang left, because the read lets it in
    // between turns.
    ASSERT_EQ(written.wait_for(kHang), std::future_status::ready);
    EXPECT_TRUE(written.get());
    // The read is still running after the write.
    EXPECT_NE(read.wait_for(0s), std::future_status::ready) << "the read gave up its slice for the write";
    EXPECT_FALSE(probe.Overlapped());

    // Input ends the long read with its 64 bytes.
    probe.Input();
    EXPECT_EQ(read.get(), 64);
}

TEST(HandleTurns, AReadDuringAPendingWriteWaitsOnlyItsSliceAndReadsNothing)
{
    HandleTurns turns;
    std::promise<void> entered;
    std::promise<void> gate;
    // The write blocks inside its callback until the gate promise is set; entered shows it has
    // begun.
    auto written = std::async(std::launch::async, [&] {
        return turns.Write([&] {
            entered.set_value();
            gate.get_future().wait();
            return true;
        });
    });
    entered.get_future().wait();

    int reads = 0;
    const auto read = [&](int) {
        ++reads;
        return 64;
    };
    // A read during the pending write gets 0 after its 20ms and never calls the read callback.
    EXPECT_EQ(turns.Read(20ms, read), 0);
    EXPECT_EQ(reads, 0);

    gate.set_value();
    EXPECT_TRUE(written.get());
    // Once the write has ended, the same read gets through.
    EXPECT_EQ(turns.Read(20ms, read), 64);
}

}  // namespace
}  // namespace velno::hid
