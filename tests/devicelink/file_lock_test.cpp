// The transfer lock on what it is taken on: a lock file beside a state
// file, a device node, and what must never hold a transfer up.
#include "devicelink/src/file_lock.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

namespace velno::hid {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("velno-lock-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(fs::create_directory(m_folder));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    fs::path m_folder;
};

TEST_F(FileLockTest, OneHolderAtATimeOnWhateverItIsTakenOn)
{
    struct Case {
        const char* what;
        fs::path path;
        FileLock::Target target;
        bool thereAfterwards;
    };
    ASSERT_EQ(::mkfifo((m_folder / "fifo").c_str(), 0666), 0);
    const Case cases[] = {
        {"a lock file of its own", m_folder / "keypad.state.lock", FileLock::Target::OwnFile, false},
        {"a device node, as the keypad's", "/dev/null", FileLock::Target::Existing, true},
        {"a FIFO, without waiting for a writer", m_folder / "fifo", FileLock::Target::Existing, true},
    };
    for (const Case& c : cases) {
        // Twice: the holder of the first round lets go at its end.
        for (int round = 0; round < 2; ++round) {
            const LockResult first = FileLock::Take(c.path, c.target);
            ASSERT_NE(first.lock, nullptr) << c.what << ": " << first.error.message();
            const LockResult second = FileLock::Take(c.path, c.target);
            EXPECT_EQ(second.lock, nullptr) << c.what;
            EXPECT_EQ(second.error, std::errc::device_or_resource_busy) << c.what;
        }
        EXPECT_EQ(fs::exists(c.path), c.thereAfterwards) << c.what;
    }
}

TEST_F(FileLockTest, AnExistingFileThatIsMissingIsNotCreated)
{
    const LockResult missing = FileLock::Take(m_folder / "absent", FileLock::Target::Existing);
    EXPECT_EQ(missing.lock, nullptr);
    EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(m_folder / "absent"));
}

}  // namespace
}  // namespace velno::hid
