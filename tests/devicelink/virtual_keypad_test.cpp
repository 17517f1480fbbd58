// The virtual keypad against what its state file may be: odd paths that
// give their reason at once, a keypad pulled and put back between two looks,
// and a store that must not pass for done.
#include "devicelink/src/link_reports.h"
#include "model/keyboard_config.h"
#include "tests/devicelink/link_test_support.h"
#include <velno/hid_interfaces.h>
#include <velno/virtual_keypad.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace velno::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Image = std::array<std::uint8_t, kImageSize>;

// Builds the image a keypad holds when it has never been written: the default configuration packed
// into device reports. The tests compare `Memory()` against it to show that no write landed.
Image StartupImage()
{
    KeyboardConfig config;
    InitDefaults(config);
    Image image{};
    PackDeviceReports(config, image);
    return image;
}

// Gives back the write bits that a case took, so that the folder can go.
void MakeWritable(const fs::path& folder)
{
    // Errors are collected, not thrown, so a folder that cannot be entered does not stop the walk.
    // Only directories get `owner_all` added back, because the cases take write bits from folders,
    // not files.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (entry.is_directory(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

// One shape of state file and the two errors it must give. `diagnosis` comes from
// `VirtualKeypadError` with the variable set; `startError` comes from the link's first write. An
// empty `error_code` means success is expected.
struct OddPathCase {
    const char* what;
    // Makes what the case needs in `folder`; gives the state file's path.
    fs::path (*make)(const fs::path& folder);
    std::error_code diagnosis;  // of VirtualKeypadError
    std::error_code startError;  // of a write on it
};

class OddStateFile : public LinkTest, public ::testing::WithParamInterface<OddPathCase> {
protected:
    void TearDown() override
    {
        // Write bits come back first because `remove_all` cannot delete entries inside a folder
        // without them. The base `TearDown` ignores that error, so the scratch folder would be
        // left behind.
        MakeWritable(m_folder);
        LinkTest::TearDown();
    }
};

TEST_P(OddStateFile, GivesItsReasonAtOnce)
{
    const OddPathCase& c = GetParam();
    const fs::path stateFile = c.make(m_folder);

    // The variable is set only around this one call and unset right after, so no later step or
    // test sees it.
    ASSERT_EQ(setenv(kVirtualKeypadVariable, stateFile.c_str(), 1), 0);
    const std::error_code diagnosis = VirtualKeypadError();
    unsetenv(kVirtualKeypadVariable);
    EXPECT_EQ(diagnosis, c.diagnosis) << c.what << ": " << diagnosis.message();

    // Pushing the keypad onto `m_keypads` lets the backend factory installed in `SetUp` hand it to
    // the link built below. In every case, the empty regular file included, its memory reads as
    // the start-up image.
    const auto keypad = std::make_shared<hid::VirtualKeypad>(stateFile, "odd");
    m_keypads.push_back(keypad);
    EXPECT_EQ(keypad->Memory(), StartupImage()) << c.what;
    CZirelInterface link;
    // The pipe's result is dropped; the check is on `Write`, which must succeed exactly when
    // `startError` is empty. For example, a file in a missing folder diagnoses
    // `no_such_file_or_directory`, yet the write reports `no_such_device`, as for a keypad not
    // there.
    static_cast<void>(link.CreatePipe());
    Image image = StartupImage();
    EXPECT_EQ(link.Write(nullptr, image.data(), int(REPORT_COUNT)), !c.startError) << c.what;
    EXPECT_EQ(link.StartError(), c.startError) << c.what << ": " << link.StartError().message();
}

std::error_code Error(std::errc error) { return std::make_error_code(error); }

fs::path Regular(const fs::path& path)
{
    // Creates or truncates an empty file and returns its path. This lets a case chain it, as the
    // folder-that-is-a-file case does by appending `keypad.state` beneath a regular file.
    std::ofstream(path).flush();
    return path;
}

fs::path InReadOnlyFolder(const fs::path& folder)
{
    fs::create_directory(folder / "read-only");
    const fs::path stateFile = Regular(folder / "read-only" / "keypad.state");
    // Read and execute bits stay for everyone so the file inside can still be reached; only the
    // write bits are gone.
    fs::permissions(folder / "read-only",
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
    return stateFile;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, OddStateFile, ::testing::Values(
    OddPathCase{"a folder", [](const fs::path& folder) {
        fs::create_directory(folder / "keypad.state");
        return folder / "keypad.state";
    }, Error(std::errc::is_a_directory), Error(std::errc::is_a_directory)},
    OddPathCase{"a FIFO, which a read would wait on for good", [](const fs::path& folder) {
        // A failed `mkfifo` is recorded as a failure, but the path is still returned so the case
        // runs to its end.
        EXPECT_EQ(::mkfifo((folder / "keypad.state").c_str(), 0666), 0);
        return folder / "keypad.state";
    }, Error(std::errc::not_supported), Error(std::errc::not_supported)},
    OddPathCase{"a device node", [](const fs::path&) { return fs::path("/dev/null"); },
        Error(std::errc::not_supported), Error(std::errc::not_supported)},
    OddPathCase{"a file in a missing folder", [](const fs::path& folder) { return folder / "missing" / "keypad.state"; },
        Error(std::errc::no_such_file_or_directory), Error(std::errc::no_such_device)},
    OddPathCase{"a file in a folder that is a file", [](const fs::path& folder) {
        return Regular(folder / "file") / "keypad.state";
    }, Error(std::errc::not_a_directory), Error(std::errc::no_such_device)},
    OddPathCase{"a file in a folder without write bits, for the superuser too", InReadOnlyFolder,
        Error(std::errc::permission_denied), Error(std::errc::permission_denied)},
    OddPathCase{"a missing file in a folder that may be written: a keypad not plugged in",
        [](const fs::path& folder) { return folder / "keypad.state"; }, {}, Error(std::errc::no_such_device)},
    OddPathCase{"a read-only file: a keypad this user may not open", [](const fs::path& folder) {
        // Read bits stay and every write bit goes. The diagnosis must then be empty, while the
        // link's write fails with `permission_denied`.
        const fs::path stateFile = Regular(folder / "keypad.state");
        fs::permissions(stateFile, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return stateFile;
    }, {}, Error(std::errc::permission_denied)},
    OddPathCase{"a regular file", [](const fs::path& folder) { return Regular(folder / "keypad.state"); }, {}, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST(VirtualKeypadError, IsEmptyWithoutAVirtualKeypad)
{
    // Both an unset variable and an empty value count as no virtual keypad, so each must give an
    // empty error.
    unsetenv(kVirtualKeypadVariable);
    EXPECT_EQ(VirtualKeypadError(), std::error_code());
    ASSERT_EQ(setenv(kVirtualKeypadVariable, "", 1), 0);
    EXPECT_EQ(VirtualKeypadError(), std::error_code());
    unsetenv(kVirtualKeypadVariable);
}

hid::Frame Command(std::uint8_t kind)
{
    // A zeroed frame with only the kind byte set at `link::kOutgoingKind`.
    hid::Frame frame{};
    frame[link::kOutgoingKind] = kind;
    return frame;
}

// A block of a write: any kind the keypad stores.
hid::Frame Block(std::uint8_t fill)
{
    // Every byte but byte 0 and the kind byte carries `fill`. For example, after `Block(0x22)` is
    // stored, `Memory()[1]` reads `0x22`, which the pull test checks.
    hid::Frame frame{};
    frame.fill(fill);
    frame[0] = 0;
    frame[link::kOutgoingKind] = REPORT_KEY;
    return frame;
}

// Bounds each `TakeOutput` and `GiveInput`, so a refused step shows up as false within this time.
constexpr auto kLimit = 100ms;

class KeypadExchange : public LinkTest {
protected:
    // A write of every block but the end report.
    void WriteBlocks(hid::VirtualKeypad& keypad, std::uint8_t fill)
    {
        // The end report is left to the caller, which then decides whether the write may be
        // stored.
        ASSERT_TRUE(keypad.TakeOutput(Command(link::REPORT_WRITE_START), kLimit));
        for (std::size_t block = 0; block < REPORT_COUNT; ++block)
            ASSERT_TRUE(keypad.TakeOutput(Block(fill), kLimit));
    }
};

// Four combinations: a read or a write, interrupted either by `Unplug`/`Plug` or by the file being
// removed and created again.
struct PullCase {
    const char* what;
    bool writing;
    bool byFileCalls;  // removed and created again by another program, not by the keypad
};

class PulledMidExchange : public KeypadExchange, public ::testing::WithParamInterface<PullCase> { };

TEST_P(PulledMidExchange, IsLostEvenWhenPutBackAtOnce)
{
    const PullCase& c = GetParam();
    const auto keypad = AddKeypad();
    hid::Frame frame{};
    if (c.writing) {
        ASSERT_TRUE(keypad->TakeOutput(Command(link::REPORT_WRITE_START), kLimit));
        ASSERT_TRUE(keypad->TakeOutput(Block(0x11), kLimit));
    } else {
        ASSERT_TRUE(keypad->TakeOutput(Command(link::REPORT_READ_REQUEST), kLimit));
        ASSERT_EQ(keypad->GiveInput(frame, kLimit), hid::ReceiveResult::Received);
    }

    // Either way the keypad is back before the next step, 3 ms later at most, yet the exchange
    // under way must count as lost.
    if (c.byFileCalls) {
        fs::remove(keypad->StateFile());
        std::this_thread::sleep_for(3ms);
        std::ofstream(keypad->StateFile()).flush();
    } else {
        keypad->Unplug();
        keypad->Plug();
    }

    if (c.writing) {
        // The rest of the old write is refused: the next block and the end report are not taken,
        // no end is counted, and memory keeps the start-up image, so half a write never lands.
        EXPECT_FALSE(keypad->TakeOutput(Block(0x11), kLimit)) << c.what;
        EXPECT_FALSE(keypad->TakeOutput(Command(REPORT_END), kLimit)) << c.what;
        EXPECT_EQ(keypad->Counts().ends, 0) << c.what;
        EXPECT_EQ(keypad->Memory(), StartupImage()) << c.what;
    } else {
        EXPECT_EQ(keypad->GiveInput(frame, kLimit), hid::ReceiveResult::Failed) << c.what;
    }

    // The keypad put back serves the next exchange.
    WriteBlocks(*keypad, 0x22);
    // The new write's end report is taken and stored, so index 1 reads `0x22`, neither the lost
    // `0x11` nor start-up content.
    EXPECT_TRUE(keypad->TakeOutput(Command(REPORT_END), kLimit)) << c.what;
    EXPECT_EQ(keypad->Memory()[1], 0x22) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ways, PulledMidExchange, ::testing::Values(
    PullCase{"a write, the keypad pulled", true, false},
    PullCase{"a write, the state file removed", true, true},
    PullCase{"a read, the keypad pulled", false, false},
    PullCase{"a read, the state file removed", false, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// clang-format on

TEST_F(KeypadExchange, AWriteThatCannotBeStoredIsNotTaken)
{
    // All blocks are taken first; only then does the folder lose its write bits, so the store at
    // the end report cannot replace the state file.
    const auto keypad = AddKeypad();
    WriteBlocks(*keypad, 0x33);
    // Decided from the bits, so that it holds for the superuser too.
    fs::permissions(m_folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(keypad->TakeOutput(Command(REPORT_END), kLimit));
    // Adding back `owner_write` is enough for `TearDown`'s `remove_all`. The checks after it show
    // the refused end counted nothing, unplugged nothing and changed no memory.
    fs::permissions(m_folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(keypad->Counts().ends, 0);
    EXPECT_TRUE(keypad->IsPlugged());
    EXPECT_EQ(keypad->Memory(), StartupImage());
}

}  // namespace
}  // namespace velno::testing
