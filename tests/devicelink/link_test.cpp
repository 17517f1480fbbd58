// The link against a virtual keypad: a real worker thread, a queue standing
// in for the window.
#include "devicelink/src/idle_wait.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"
#include "tests/devicelink/link_test_support.h"
#include "tests/support/platform_support.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace velno::testing {
namespace {

using namespace std::chrono_literals;
using Image = std::array<std::uint8_t, kImageSize>;

// Builds an image from the default config plus a two-key sequence, a layer switch and key
// properties. Writes send it, and reads are checked against what it yields.
Image SomeWriteImage()
{
    KeyboardConfig config;
    InitDefaults(config);
    SetKeySequence(config, 0, 0, std::vector<KeyCode>{41, 42});
    SetLayerSwitch(config, 1, 2);
    config.keyProperty = {1, 1, 0};
    Image image{};
    PackDeviceReports(config, image);
    return image;
}

// The progress values expected after each of `blocks` blocks out of `count`: done * 100 / count,
// capped at 100. For 3 of 67 blocks that gives 1, 2 and 4.
std::vector<WPARAM> Percentages(int blocks, int count)
{
    std::vector<WPARAM> percent;
    for (int done = 1; done <= blocks; ++done)
        percent.push_back(static_cast<WPARAM>(std::min(100, done * 100 / count)));
    return percent;
}

// Each test's link posts to a queue window; m_link is optional so tests can open it late, or drop
// it and open it again.
class Link : public LinkTest {
protected:
    // Opens the link and waits until it has opened the keypad.
    void OpenOnline()
    {
        // emplace drops any earlier link before building a new one.
        m_link.emplace();
        m_link->Open(&m_window);
        ASSERT_EQ(m_window.Next(), kOnline);
    }

    QueueWindow m_window;
    std::optional<CZirelInterface> m_link;
};

TEST_F(Link, ComesOnlineAndOfflineWithTheKeypad)
{
    const auto keypad = AddKeypad(false);
    CZirelInterface link;
    // No keypad is plugged in yet, so the link finds none.
    EXPECT_FALSE(link.IsZirelExisted());
    link.Open(&m_window);
    EXPECT_EQ(m_window.Next(200ms), std::nullopt) << "nothing while no keypad is plugged in";

    keypad->Plug();
    EXPECT_EQ(m_window.Next(), kOnline);
    EXPECT_TRUE(link.IsZirelExisted());
    keypad->Unplug();
    EXPECT_EQ(m_window.Next(), kOffline);
    // Unplugging posts only kOffline when no transfer is running.
    EXPECT_EQ(m_window.Next(200ms), std::nullopt) << "no result without a transfer";
    keypad->Plug();
    EXPECT_EQ(m_window.Next(), kOnline);
    link.Close();
    // Close leaves nothing queued after the last kOnline.
    EXPECT_EQ(m_window.Pending(), 0u);
}

TEST_F(Link, ReopensAfterClosePipeAndCreatePipeKeepsAnOpenDevice)
{
    const auto keypad = AddKeypad();
    // This link is never opened, yet CreatePipe and ClosePipe each succeed twice in a row while
    // the keypad is present.
    CZirelInterface idle;
    EXPECT_TRUE(idle.IsZirelExisted()) << "present whether or not it is open";
    EXPECT_TRUE(idle.CreatePipe());
    EXPECT_TRUE(idle.CreatePipe());
    EXPECT_TRUE(idle.ClosePipe());
    EXPECT_TRUE(idle.ClosePipe());

    OpenOnline();
    // Closing the pipe of an open link makes its worker open the keypad again, which it reports
    // with another kOnline.
    EXPECT_TRUE(m_link->ClosePipe());
    EXPECT_EQ(m_window.Next(), kOnline);
    keypad->Unplug();
    // With the keypad gone, CreatePipe fails.
    EXPECT_FALSE(idle.CreatePipe());
}

TEST_F(Link, PostsOnlineEvenWhenTheKeypadVanishesBeforeTheOpen)
{
    const auto keypad = AddKeypad();
    // Listed by the pass, gone when the open lists again.
    keypad->SetFaults({.listingsBeforeUnplug = 1});
    CZirelInterface link;
    link.Open(&m_window);
    EXPECT_EQ(m_window.Next(), kOnline);
    EXPECT_EQ(m_window.Next(200ms), std::nullopt) << "nothing was open, so nothing goes off-line";
    unsigned char buffer[REPORT_SIZE]{};
    EXPECT_FALSE(link.Read(&m_window, buffer, 1));
    // The read fails to start, and StartError says there is no device.
    EXPECT_EQ(link.StartError(), std::errc::no_such_device);
    keypad->Plug();
    EXPECT_EQ(m_window.Next(), kOnline);
}

TEST_F(Link, WritesEveryBlockThenTheEndReport)
{
    const auto keypad = AddKeypad();
    OpenOnline();
    Image image = SomeWriteImage();
    // REPORT_COUNT blocks are sent; the 67 taken blocks below match that count.
    ASSERT_TRUE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    std::vector<WPARAM> progress;
    EXPECT_EQ(m_window.UntilResult(&progress), std::vector<Message>{Result(LINK_WRITE_DONE)});
    EXPECT_EQ(progress, Percentages(67, 67));
    // The first block reports 100 / 67, which is 1.
    EXPECT_EQ(progress.front(), 1u);
    EXPECT_EQ(keypad->Memory(), image);
    const hid::VirtualKeypadCounts counts = keypad->Counts();
    EXPECT_EQ(counts.writeStarts, 1);
    EXPECT_EQ(counts.blocksTaken, 67);
    EXPECT_EQ(counts.ends, 1);
}

TEST_F(Link, WriteOfNoBlocksEndsAtOnce)
{
    const auto keypad = AddKeypad();
    OpenOnline();
    // A write of zero blocks with no data still sends the end report and succeeds.
    ASSERT_TRUE(m_link->Write(&m_window, nullptr, 0));
    EXPECT_EQ(m_window.Next(), Result(LINK_WRITE_DONE));
    EXPECT_EQ(keypad->Counts().ends, 1);
}

TEST_F(Link, ReadsWhatTheKeypadHolds)
{
    const auto keypad = AddKeypad();
    OpenOnline();
    Image written = SomeWriteImage();
    ASSERT_TRUE(m_link->Write(&m_window, written.data(), int(REPORT_COUNT)));
    ASSERT_EQ(m_window.UntilResult(), std::vector<Message>{Result(LINK_WRITE_DONE)});

    Image received{};
    ASSERT_TRUE(m_link->Read(&m_window, received.data(), int(REPORT_COUNT)));
    std::vector<WPARAM> progress;
    EXPECT_EQ(m_window.UntilResult(&progress), std::vector<Message>{Result(LINK_READ_DONE)});
    EXPECT_EQ(progress, Percentages(67, 67));
    Image expected{};
    // A read is compared with the image derived from what was written, not with the written bytes
    // themselves.
    ReadImageFromWriteImage(written, expected);
    EXPECT_EQ(received, expected);
    // Each block read is acknowledged once.
    EXPECT_EQ(keypad->Counts().acks, 67);
}

struct ReadCase {
    const char* what;
    hid::VirtualKeypadFaults faults;
    int acks;  // blocks acknowledged
    std::vector<WPARAM> progress;
};

class ReadExchange : public Link, public ::testing::WithParamInterface<ReadCase> { };

// Runs one read against a keypad with the case's faults, checking progress, acknowledgements and
// the buffer's guard block.
TEST_P(ReadExchange, StoresAcknowledgesAndEnds)
{
    const ReadCase& c = GetParam();
    const auto keypad = AddKeypad();
    keypad->SetFaults(c.faults);
    OpenOnline();
    // One block more than the link is given, to see that nothing is stored
    // past the count.
    std::vector<std::uint8_t> buffer((REPORT_COUNT + 1) * REPORT_SIZE, 0xAA);
    // The count passed is REPORT_COUNT, one block less than the buffer holds.
    ASSERT_TRUE(m_link->Read(&m_window, buffer.data(), int(REPORT_COUNT)));
    std::vector<WPARAM> progress;
    EXPECT_EQ(m_window.UntilResult(&progress), std::vector<Message>{Result(LINK_READ_DONE)}) << c.what;
    EXPECT_EQ(progress, c.progress) << c.what;
    EXPECT_EQ(keypad->Counts().acks, c.acks) << c.what;
    // The guard block past the count must still hold its fill byte.
    EXPECT_TRUE(std::all_of(buffer.end() - REPORT_SIZE, buffer.end(), [](std::uint8_t b) { return b == 0xAA; }))
        << c.what;
}

// Appends `more` values of 100: for 70 blocks sent into 67, that is Percentages(67, 67) plus three
// more 100s.
std::vector<WPARAM> Capped(std::vector<WPARAM> percent, int more)
{
    percent.insert(percent.end(), static_cast<std::size_t>(more), 100);
    return percent;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, ReadExchange, ::testing::Values(
    ReadCase{"three blocks", {.blocksToSend = 3}, 3, {1, 2, 4}},
    ReadCase{"frames of unknown kinds are neither stored nor acknowledged",
             {.unknownFramesBeforeBlock = 2, .blocksToSend = 3}, 3, {1, 2, 4}},
    ReadCase{"0xF6 at frame byte 1 does not end the read", {.endAtWrongByte = true, .blocksToSend = 2}, 2, {1, 2}},
    ReadCase{"blocks past the buffer are counted, acknowledged, not stored",
             {.blocksToSend = 70}, 70, Capped(Percentages(67, 67), 3)}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST_F(Link, ASilentKeypadKeepsTheReadGoingUntilItIsPulledOut)
{
    const auto keypad = AddKeypad();
    // One block is sent with its end marker at the wrong byte and no real end follows, so the read
    // never finishes on its own.
    keypad->SetFaults({.endAtWrongByte = true, .blocksToSend = 1, .sendEnd = false});
    OpenOnline();
    Image buffer{};
    ASSERT_TRUE(m_link->Read(&m_window, buffer.data(), int(REPORT_COUNT)));
    // Progress 1 is the single block out of 67.
    ASSERT_EQ(m_window.Next(), (Message{WM_LINK_PROGRESS, 1}));
    EXPECT_EQ(m_window.Next(700ms), std::nullopt) << "the read stays in progress";
    keypad->Unplug();
    EXPECT_EQ(m_window.Next(), kOffline);
    // kOffline comes before the failed result.
    EXPECT_EQ(m_window.Next(), Result(LINK_READ_FAILED));
}

struct UnplugCase {
    bool reading;
    int block;
};

class UnplugDuringTransfer : public Link, public ::testing::WithParamInterface<UnplugCase> { };

TEST_P(UnplugDuringTransfer, GoesOfflineAndFails)
{
    // Parameterised over every block at which the keypad is pulled, for both reads and writes.
    const UnplugCase& c = GetParam();
    const auto keypad = AddKeypad();
    Image image = SomeWriteImage();
    if (c.reading)
        keypad->SetFaults({.unplugAtReadBlock = c.block});
    else
        keypad->SetFaults({.unplugAtWriteBlock = c.block});
    OpenOnline();
    const bool started = c.reading ? m_link->Read(&m_window, image.data(), int(REPORT_COUNT))
                                   : m_link->Write(&m_window, image.data(), int(REPORT_COUNT));
    ASSERT_TRUE(started);
    std::vector<WPARAM> progress;
    EXPECT_EQ(m_window.UntilResult(&progress),
              (std::vector<Message>{kOffline, Result(c.reading ? LINK_READ_FAILED : LINK_WRITE_FAILED)}));
    // Pulled at block N, only N progress messages arrive; at block 0 there are none.
    EXPECT_EQ(progress, Percentages(c.block, 67));
    // No end report reaches the keypad, neither for a read nor for a write.
    EXPECT_EQ(keypad->Counts().ends, 0) << "nothing was committed";
}

// Two cases per block position, from 0 to REPORT_COUNT - 1: writes first, then reads.
std::vector<UnplugCase> EveryBlockPosition()
{
    std::vector<UnplugCase> cases;
    for (const bool reading : {false, true}) {
        for (int block = 0; block < int(REPORT_COUNT); ++block)
            cases.push_back({reading, block});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, UnplugDuringTransfer, ::testing::ValuesIn(EveryBlockPosition()),
                         [](const auto& info) {
                             // Names such as write_block0 and read_block12 show which case failed.
                             return std::string(info.param.reading ? "read" : "write") + "_block"
                                 + std::to_string(info.param.block);
                         });

TEST_F(Link, AReportTheKeypadDoesNotTakeFailsTheWriteAtOnce)
{
    const auto keypad = AddKeypad();
    // The keypad refuses the sixth block, so five progress messages come before the failure and no
    // kOffline, as the keypad stays plugged in.
    keypad->SetFaults({.refuseFromWriteBlock = 5});
    OpenOnline();
    Image image = SomeWriteImage();
    ASSERT_TRUE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    std::vector<WPARAM> progress;
    EXPECT_EQ(m_window.UntilResult(&progress), std::vector<Message>{Result(LINK_WRITE_FAILED)});
    EXPECT_EQ(progress, Percentages(5, 67));
    EXPECT_EQ(keypad->Counts().ends, 0);
}

TEST_F(Link, ARefusedRequestStartsNothing)
{
    const auto keypad = AddKeypad();
    // The keypad refuses the request report, so neither transfer starts and StartError is
    // io_error.
    keypad->SetFaults({.refuseOutput = true});
    OpenOnline();
    Image image{};
    EXPECT_FALSE(m_link->Read(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_FALSE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_link->StartError(), std::errc::io_error);
    EXPECT_EQ(m_window.Next(200ms), std::nullopt);
    // Taking the lock succeeds afterwards, so the failed starts left the keypad free.
    EXPECT_NE(hid::FileLock::Take(keypad->LockFile(), hid::FileLock::Target::OwnFile).lock, nullptr)
        << "a start that failed still holds the keypad";
}

// Two programs on one keypad: their links, or a lock that stands for one.
class TwoLinks : public Link {
protected:
    // Opens both links on the one keypad, each posting to its own window.
    void OpenBoth()
    {
        OpenOnline();
        m_other.emplace();
        m_other->Open(&m_otherWindow);
        ASSERT_EQ(m_otherWindow.Next(), kOnline);
    }

    // Starts nothing, sends nothing, and says why.
    void ExpectRefused(CZirelInterface& link, const hid::VirtualKeypad& keypad)
    {
        // Counts taken before and after show that a refused start sent neither a write start nor a
        // read request.
        const hid::VirtualKeypadCounts before = keypad.Counts();
        Image image = SomeWriteImage();
        EXPECT_FALSE(link.Write(&m_otherWindow, image.data(), int(REPORT_COUNT)));
        EXPECT_EQ(link.StartError(), std::errc::device_or_resource_busy);
        EXPECT_FALSE(link.Read(&m_otherWindow, image.data(), int(REPORT_COUNT)));
        EXPECT_EQ(link.StartError(), std::errc::device_or_resource_busy);
        EXPECT_EQ(keypad.Counts().writeStarts, before.writeStarts);
        EXPECT_EQ(keypad.Counts().readRequests, before.readRequests);
        EXPECT_EQ(m_otherWindow.Next(50ms), std::nullopt);
    }

    void ExpectWrites(CZirelInterface& link, QueueWindow& window, const hid::VirtualKeypad& keypad)
    {
        Image image = SomeWriteImage();
        // On failure the start error's message is printed.
        ASSERT_TRUE(link.Write(&window, image.data(), int(REPORT_COUNT))) << link.StartError().message();
        EXPECT_EQ(window.UntilResult().back(), Result(LINK_WRITE_DONE));
        // After a successful start, StartError is empty again.
        EXPECT_EQ(link.StartError(), std::error_code());
        EXPECT_EQ(keypad.Memory(), image);
    }

    QueueWindow m_otherWindow;
    std::optional<CZirelInterface> m_other;
};

TEST_F(TwoLinks, HoldTheKeypadOnlyFromTheRequestToTheResult)
{
    const auto keypad = AddKeypad();
    OpenBoth();
    {
        // Another program's transfer; both links are open and idle.
        const hid::LockResult held = hid::FileLock::Take(keypad->LockFile(), hid::FileLock::Target::OwnFile);
        // Both links are open and idle, yet the lock is free to take.
        ASSERT_NE(held.lock, nullptr) << "an idle link holds the keypad: " << held.error.message();
        ExpectRefused(*m_link, *keypad);
        ExpectRefused(*m_other, *keypad);
    }
    ExpectWrites(*m_link, m_window, *keypad);
    ExpectWrites(*m_other, m_otherWindow, *keypad);
    // Taking the lock succeeds after both writes, so neither link kept it.
    EXPECT_NE(hid::FileLock::Take(keypad->LockFile(), hid::FileLock::Target::OwnFile).lock, nullptr)
        << "a transfer that ended still holds the keypad";
}

// One way to end the read that has the keypad, followed by a check that the other link can then
// write.
struct HolderEndCase {
    const char* what;
    // Ends the read that has the keypad.
    void (*end)(CZirelInterface& link, QueueWindow& window, QueueWindow& otherWindow, hid::VirtualKeypad& keypad);
};

class TransferInProgress : public TwoLinks, public ::testing::WithParamInterface<HolderEndCase> { };

TEST_P(TransferInProgress, RefusesAnotherAtOnceUntilItEnds)
{
    const auto keypad = AddKeypad();
    // One block and no end keep the read waiting, so it keeps holding the keypad.
    keypad->SetFaults({.blocksToSend = 1, .sendEnd = false});
    OpenBoth();
    Image held{};
    ASSERT_TRUE(m_link->Read(&m_window, held.data(), int(REPORT_COUNT)));
    ASSERT_EQ(m_window.Next(), (Message{WM_LINK_PROGRESS, 1}));
    // While the read waits, the other link is turned away at once with device_or_resource_busy.
    ExpectRefused(*m_other, *keypad);

    GetParam().end(*m_link, m_window, m_otherWindow, *keypad);
    // Clearing the faults lets the keypad finish the next transfer.
    keypad->SetFaults({});
    ExpectWrites(*m_other, m_otherWindow, *keypad);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, TransferInProgress, ::testing::Values(
    HolderEndCase{"its link closes",
        [](CZirelInterface& link, QueueWindow&, QueueWindow&, hid::VirtualKeypad&) { link.Close(); }},
    HolderEndCase{"its keypad is pulled out, which fails it, and plugged in again",
        [](CZirelInterface&, QueueWindow& window, QueueWindow& otherWindow, hid::VirtualKeypad& keypad) {
            // Unplugging fails the holder's read, and the other link goes offline too.
            keypad.Unplug();
            EXPECT_EQ(window.UntilResult(), (std::vector<Message>{kOffline, Result(LINK_READ_FAILED)}));
            EXPECT_EQ(otherWindow.Next(), kOffline);
            keypad.Plug();
            EXPECT_EQ(otherWindow.Next(), kOnline);
        }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST_F(Link, PullingTheOpenKeypadIsNoticedWhileAnotherIsPluggedIn)
{
    // Two keypads are plugged in; only the one that gets opened is made to fail, at write block
    // 10.
    const auto first = AddKeypad();
    const auto second = AddKeypad();
    OpenOnline();
    Image image = SomeWriteImage();
    first->SetFaults({.unplugAtWriteBlock = 10});
    ASSERT_TRUE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_window.UntilResult(), (std::vector<Message>{kOffline, Result(LINK_WRITE_FAILED)}));
    // After the failure the link opens the remaining keypad, and the repeated write lands there.
    EXPECT_EQ(m_window.Next(), kOnline) << "the other keypad is opened next";
    ASSERT_TRUE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_window.UntilResult(), std::vector<Message>{Result(LINK_WRITE_DONE)});
    EXPECT_EQ(second->Memory(), image);
}

TEST_F(Link, AHandleThatFailsIsClosedAndTheKeypadOpenedAgain)
{
    const auto keypad = AddKeypad();
    // The next receive on the handle fails, which ends the read as if the keypad had gone offline.
    keypad->SetFaults({.failNextReceive = true});
    OpenOnline();
    Image image{};
    ASSERT_TRUE(m_link->Read(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_window.UntilResult(), (std::vector<Message>{kOffline, Result(LINK_READ_FAILED)}));
    // The worker reopens the keypad, and a second read completes.
    EXPECT_EQ(m_window.Next(), kOnline);
    ASSERT_TRUE(m_link->Read(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_window.UntilResult(), std::vector<Message>{Result(LINK_READ_DONE)});
}

struct ReplugCase {
    const char* what;
    bool byFileCalls;  // removed and created again by another program, not by the keypad itself
    hid::VirtualKeypadFaults faults;
};

class PulledAndPutBack : public Link, public ::testing::WithParamInterface<ReplugCase> { };

// Long enough that only a read that never ends runs into it.
constexpr auto kResultBound = 5s;
// How many blocks the silent keypad sends before it waits.
constexpr int kSilentBlocks = 3;

TEST_P(PulledAndPutBack, EveryReadEndsWithAResult)
{
    const ReplugCase& c = GetParam();
    // The program's own pace: a keypad put back within one pause between
    // two passes is never seen missing from the listing.
    link::SetPassIntervalForTesting(10ms);
    const auto keypad = AddKeypad();
    OpenOnline();
    for (int round = 0; round < 20; ++round) {
        keypad->SetFaults(c.faults);
        Image image{};
        // The link may still be opening the keypad again after the last round.
        const auto startBy = std::chrono::steady_clock::now() + kResultBound;
        // A read is retried every ms until it starts, for at most kResultBound.
        while (!m_link->Read(&m_window, image.data(), int(REPORT_COUNT))) {
            ASSERT_LT(std::chrono::steady_clock::now(), startBy) << m_link->StartError().message();
            std::this_thread::sleep_for(1ms);
        }
        // Pulled at a different block each round, or once a silent keypad
        // has sent all it will and the link waits for more.
        const std::size_t pullAfter = c.faults.sendEnd ? std::size_t(round % 4 * 5 + 1) : kSilentBlocks;
        std::vector<WPARAM> progress;
        // Stops at a result or at enough progress, whichever comes first; the returned list is not
        // needed.
        static_cast<void>(m_window.Until(
            [&](const Message& m) { return m.message == WM_LINK_RESULT || progress.size() >= pullAfter; }, &progress));
        if (!c.faults.sendEnd)
            std::this_thread::sleep_for(30ms);
        if (c.byFileCalls) {
            std::filesystem::remove(keypad->StateFile());
            std::this_thread::sleep_for(3ms);
            // Windows keeps a removed file's name while the keypad still
            // has it open, and a file made under that name (wine lets it
            // be) goes with it; the other program waits until the name is
            // free, as it would have to.
            const auto createBy = std::chrono::steady_clock::now() + kResultBound;
            std::error_code ignored;
            // Loops until the old name is gone and a new file could be created under it, for at
            // most kResultBound.
            while (std::filesystem::exists(keypad->StateFile(), ignored) || !std::ofstream(keypad->StateFile())) {
                ASSERT_LT(std::chrono::steady_clock::now(), createBy) << c.what << ": the state file cannot be made";
                std::this_thread::sleep_for(1ms);
            }
        } else {
            // Put back after only 3 ms, well within one 10 ms pause between passes.
            keypad->Unplug();
            std::this_thread::sleep_for(3ms);
            keypad->Plug();
        }
        const auto resultBy = std::chrono::steady_clock::now() + kResultBound;
        std::optional<Message> result;
        while (!result) {
            // Waits for the result and skips the progress messages; an empty optional means the
            // deadline passed.
            const std::optional<PostedMessage> next = m_window.TakeUntil(resultBy);
            ASSERT_TRUE(next.has_value()) << c.what << ": round " << round << " has no result";
            if (next->message == WM_LINK_RESULT)
                result = Message{next->message, next->wParam};
        }
        if (c.faults.sendEnd)
            EXPECT_TRUE(*result == Result(LINK_READ_FAILED) || *result == Result(LINK_READ_DONE)) << *result;
        else
            EXPECT_EQ(*result, Result(LINK_READ_FAILED)) << c.what;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rounds, PulledAndPutBack, ::testing::Values(
    ReplugCase{"the keypad pulled during a read", false, {}},
    ReplugCase{"the state file removed during a read", true, {}},
    ReplugCase{"the state file removed while the keypad keeps a read waiting", true,
               {.blocksToSend = kSilentBlocks, .sendEnd = false}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST_F(Link, CloseStopsATransferAndPostsNothingAfterwards)
{
    const auto keypad = AddKeypad();
    keypad->SetFaults({.blocksToSend = 2, .sendEnd = false});
    OpenOnline();
    Image image{};
    ASSERT_TRUE(m_link->Read(&m_window, image.data(), int(REPORT_COUNT)));
    // Waits for the second block's progress, the last the keypad sends.
    const Message second{WM_LINK_PROGRESS, 2};
    ASSERT_EQ(m_window.Until([&](const Message& m) { return m == second; }).back(), second);
    m_link->Close();
    const std::size_t pending = m_window.Pending();
    std::this_thread::sleep_for(50ms);
    // No message is queued in the 50 ms after Close.
    EXPECT_EQ(m_window.Pending(), pending);
    // After Close the link has no device, so a read does not start.
    EXPECT_FALSE(m_link->Read(&m_window, image.data(), int(REPORT_COUNT))) << "closed: no device";

    // A link destroyed in the middle of a write.
    {
        // This link is destroyed at the end of the block, right after the write's first message.
        CZirelInterface writing;
        writing.Open(&m_window);
        ASSERT_EQ(m_window.Until([](const Message& m) { return m == kOnline; }).back(), kOnline);
        ASSERT_TRUE(writing.Write(&m_window, image.data(), int(REPORT_COUNT)));
        ASSERT_TRUE(m_window.Next().has_value());
    }
    const std::size_t afterDestruction = m_window.Pending();
    std::this_thread::sleep_for(50ms);
    // Nothing is queued in the 50 ms after the destruction either.
    EXPECT_EQ(m_window.Pending(), afterDestruction);
}

// The idle link passes only when something may have changed: the counts of
// its listings tell its passes.
class CountingBackend final : public hid::Backend {
public:
    // Wraps another backend and counts each List into the test's shared counter; all other calls
    // are passed through.
    CountingBackend(std::unique_ptr<hid::Backend> inner, std::atomic<int>& lists,
                    std::optional<std::chrono::steady_clock::time_point> lookAgainAt = std::nullopt)
        : m_inner(std::move(inner))
        , m_lists(lists)
        , m_lookAgainAt(lookAgainAt)
    {
    }

    std::vector<hid::InterfaceInfo> List() override
    {
        ++m_lists;
        return m_inner->List();
    }
    hid::OpenResult Open(const std::string& path) override { return m_inner->Open(path); }
    std::vector<link::WatchedEntry> Watched() const override { return m_inner->Watched(); }
    // Returns the given time until it has passed, then nothing from then on.
    std::optional<std::chrono::steady_clock::time_point> LookAgainAt() override
    {
        // Once: the node it stands for has settled after that.
        if (m_lookAgainAt && std::chrono::steady_clock::now() >= *m_lookAgainAt)
            m_lookAgainAt.reset();
        return m_lookAgainAt;
    }

private:
    std::unique_ptr<hid::Backend> m_inner;
    std::atomic<int>& m_lists;
    std::optional<std::chrono::steady_clock::time_point> m_lookAgainAt;
};

class IdleLink : public Link {
protected:
    // Skips unless a prefix watch on the temporary folder reports that it notices changes.
    void SetUp() override
    {
        if (!link::IdleWait({{std::filesystem::temp_directory_path().string(), "velno", true}}).Notices())
            GTEST_SKIP() << "the idle worker sleeps only where the system tells of changes of files; here it polls";
        Link::SetUp();
        link::SetPassIntervalForTesting(10ms);
        // The backend is made per link, so each link counts into m_lists and sees m_lookAgainAt.
        link::SetBackendFactoryForTesting([this] {
            return std::make_unique<CountingBackend>(hid::CreateVirtualKeypadBackend(m_keypads), m_lists,
                                                     m_lookAgainAt);
        });
    }
    void TearDown() override
    {
        // Clears the poll setting that the first test sets, so other tests do not poll.
        test::ClearEnvironment(link::kPollVariable);
        Link::TearDown();
    }

    // The listings the worker makes over `time`, once the passes that
    // follow a change of the devices have ended.
    int ListingsOver(std::chrono::milliseconds time)
    {
        // The 400 ms wait lets the passes that follow a device change finish before counting
        // starts.
        std::this_thread::sleep_for(400ms);
        const int before = m_lists;
        std::this_thread::sleep_for(time);
        return m_lists - before;
    }

    std::atomic<int> m_lists{0};
    std::optional<std::chrono::steady_clock::time_point> m_lookAgainAt;
};

TEST_F(IdleLink, SleepsWhileNothingMovesUnlessToldToPoll)
{
    const auto keypad = AddKeypad();
    OpenOnline();
    // At the 10 ms pace, 500 ms of polling would give about 50 listings; at most 2 means the
    // worker slept.
    EXPECT_LE(ListingsOver(500ms), 2) << "asleep with the keypad open";
    keypad->Unplug();
    EXPECT_EQ(m_window.Next(1s), kOffline) << "woken by the keypad going";
    EXPECT_LE(ListingsOver(500ms), 2) << "asleep without a keypad";
    keypad->Plug();
    EXPECT_EQ(m_window.Next(1s), kOnline) << "woken by the keypad coming";

    // A transfer wakes it and is paced as before.
    Image image = SomeWriteImage();
    ASSERT_TRUE(m_link->Write(&m_window, image.data(), int(REPORT_COUNT)));
    EXPECT_EQ(m_window.UntilResult(), std::vector<Message>{Result(LINK_WRITE_DONE)});
    EXPECT_EQ(keypad->Memory(), image);

    // The link is dropped so that the one opened next reads the poll variable.
    m_link.reset();
    ASSERT_TRUE(test::SetEnvironment(link::kPollVariable, "1"));
    OpenOnline();
    // With polling on, 500 ms holds at least 20 passes at 10 ms.
    EXPECT_GE(ListingsOver(500ms), 20) << "VELNO_LINK_POLL=1: a pass every 10 ms";
}

TEST_F(IdleLink, LooksAgainWhenANodeSettlesAndWhileAnOpenFails)
{
    const auto keypad = AddKeypad(false);
    // The backend asks for one more look 300 ms from now.
    m_lookAgainAt = std::chrono::steady_clock::now() + 300ms;
    m_link.emplace();
    m_link->Open(&m_window);
    std::this_thread::sleep_for(100ms);
    const int early = m_lists;
    std::this_thread::sleep_for(400ms);
    // Between 100 and 500 ms, exactly one pass, the one the look-again time called for.
    EXPECT_EQ(m_lists, early + 1) << "one pass when the settling node is due";
    EXPECT_LE(ListingsOver(500ms), 1) << "then asleep again";

    // A keypad this user may not open: looked at once a second while it
    // stays, and its removal noticed at once.
    // It appears refused: made read-only aside and moved in, so that the
    // worker cannot open it between its making and the refusal.
    const std::filesystem::path aside = keypad->StateFile().string() + ".aside";
    // The state file is made read-only under another name, then renamed into place.
    std::ofstream(aside, std::ios::binary).flush();
    std::filesystem::permissions(aside, std::filesystem::perms::owner_read);
    std::filesystem::rename(aside, keypad->StateFile());
    ASSERT_EQ(m_window.Next(1s), kOnline);
    // At one look a second, 2.5 s gives between 2 and 4 listings.
    const int lookups = ListingsOver(2500ms);
    EXPECT_GE(lookups, 2);
    EXPECT_LE(lookups, 4);
}

}  // namespace
}  // namespace velno::testing
