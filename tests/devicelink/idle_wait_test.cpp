// What ends the idle worker's sleep: a wake, a change of a watched entry,
// or the time; and not a change of anything else in the watched folder.
#include "devicelink/src/idle_wait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace velno::link {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Waking = IdleWait::Waking;

// Each test gets its own randomly named temporary folder holding an empty keypad.state, and the
// folder is removed afterwards.
class IdleWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps tests that run at once from sharing a folder.
        m_folder = fs::temp_directory_path() / ("velno-idle-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
        // The temporary stream creates the empty file that most cases watch, remove or change.
        std::ofstream(m_folder / "keypad.state").flush();
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when a case has already removed the
        // folder or its contents.
        fs::remove_all(m_folder, ignored);
    }

    fs::path m_folder;
};

// One change made in the folder, the entry being watched, and how Sleep is expected to end.
struct ChangeCase {
    const char* what;
    WatchedEntry entry;  // its folder filled in by the test
    std::function<void(const fs::path& folder)> change;
    Waking expected;
};

TEST_F(IdleWaitTest, WakesForItsOwnEntriesOnly)
{
    // The first four changes touch the watched entry and must end the sleep early. The fourth
    // watches by prefix (its third field set), so hidraw3 matches hidraw. The last two change
    // other names, one of them only starting with the watched name, and must let the 2 s run out.
    const ChangeCase cases[] = {
        {"the file made",
         {"", "new.state"},
         [](const fs::path& f) { std::ofstream(f / "new.state").flush(); },
         Waking::Changed},
        {"the file removed",
         {"", "keypad.state"},
         [](const fs::path& f) { fs::remove(f / "keypad.state"); },
         Waking::Changed},
        {"its permissions changed",
         {"", "keypad.state"},
         [](const fs::path& f) { fs::permissions(f / "keypad.state", fs::perms::owner_read); },
         Waking::Changed},
        {"a node by its prefix",
         {"", "hidraw", true},
         [](const fs::path& f) { std::ofstream(f / "hidraw3").flush(); },
         Waking::Changed},
        {"another file in the folder",
         {"", "keypad.state"},
         [](const fs::path& f) { std::ofstream(f / "other.txt").flush(); },
         Waking::TimeUp},
        {"a name that only starts alike",
         {"", "keypad.state"},
         [](const fs::path& f) { std::ofstream(f / "keypad.state.lock").flush(); },
         Waking::TimeUp},
    };
    for (const ChangeCase& c : cases) {
        // A fresh folder for each case.
        TearDown();
        // SetUp also makes keypad.state again, which an earlier case may have removed or made
        // read-only.
        SetUp();
        WatchedEntry entry = c.entry;
        entry.folder = m_folder.string();
        IdleWait wait({entry});
        // Without watches Sleep would only time out, and the Changed cases could not pass.
        ASSERT_TRUE(wait.Notices()) << c.what;
        std::thread changer([&] {
            // The 50 ms delay lets Sleep start before the change is made.
            std::this_thread::sleep_for(50ms);
            c.change(m_folder);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wait.Sleep(2s), c.expected) << c.what;
        changer.join();
        if (c.expected == Waking::Changed) {
            // Ending well under the 2 s limit shows it was the change that ended the sleep.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.what;
        }
    }
}

TEST_F(IdleWaitTest, SetLateItsWatchesLooksEveryWhileUntilThen)
{
    const auto start = std::chrono::steady_clock::now();
    // The second argument delays setting the watches until 300 ms after construction, yet Notices
    // already reports true.
    IdleWait wait({{m_folder.string(), "keypad.state"}}, 300ms);
    EXPECT_TRUE(wait.Notices());
    // Even an unbounded sleep returns TimeUp before the 300 ms are up, so the caller can look once
    // more before the watches exist.
    EXPECT_EQ(wait.Sleep(std::nullopt), Waking::TimeUp) << "a look due before the watches are set";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);
    // Past the moment the watches are set.
    while (std::chrono::steady_clock::now() - start < 400ms)
        EXPECT_EQ(wait.Sleep(20ms), Waking::TimeUp);
    std::thread changer([&] {
        std::this_thread::sleep_for(50ms);
        std::filesystem::remove(m_folder / "keypad.state");
    });
    // Only after the delay does a removal end the sleep as Changed.
    EXPECT_EQ(wait.Sleep(2s), Waking::Changed) << "watched from then on";
    changer.join();
}

TEST_F(IdleWaitTest, AWakeEndsTheSleepEvenWhenItCameFirst)
{
    IdleWait wait({{m_folder.string(), "keypad.state"}});
    // The wake is kept until the next Sleep, which then returns Woken at once.
    wait.Wake();
    EXPECT_EQ(wait.Sleep(std::nullopt), Waking::Woken);
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        wait.Wake();
    });
    EXPECT_EQ(wait.Sleep(std::nullopt), Waking::Woken);
    waker.join();
    // Each wake ends only one sleep, so this one runs out its 20 ms.
    EXPECT_EQ(wait.Sleep(20ms), Waking::TimeUp) << "a wake is used up once";
}

TEST_F(IdleWaitTest, AWatchLostWithItsFolderLeavesItPolling)
{
    const fs::path folder = m_folder / "keypads";
    fs::create_directories(folder);
    IdleWait wait({{folder.string(), "keypad.state"}});
    ASSERT_TRUE(wait.Notices());
    // Removing the watched folder itself ends the sleep.
    fs::remove_all(folder);
    EXPECT_EQ(wait.Sleep(2s), Waking::Changed);
    // After the loss Notices reports false, so later sleeps only time out or are woken.
    EXPECT_FALSE(wait.Notices()) << "a folder made again under that name is not watched";
}

TEST_F(IdleWaitTest, WithoutWatchesOnlyTheTimeAndWakesEndASleep)
{
    // An empty list and an entry whose folder does not exist both leave the wait with no watches.
    for (const std::vector<WatchedEntry>& entries :
         {std::vector<WatchedEntry>{}, std::vector<WatchedEntry>{{(m_folder / "missing").string(), "x"}}}) {
        IdleWait wait(entries);
        EXPECT_FALSE(wait.Notices());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wait.Sleep(30ms), Waking::TimeUp);
        // With nothing watched, the sleep lasts the whole 30 ms instead of returning early.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
        wait.Wake();
        EXPECT_EQ(wait.Sleep(std::nullopt), Waking::Woken);
    }
}

}  // namespace
}  // namespace velno::link
