/*
 * Checks, on path strings alone, which HID interface paths count as the keypad, and that
 * FindKeypad picks the first keypad interface in a listing. The path cases show the keypad's
 * lowercase vid_0483, pid_5017 and mi_01 tags matched in any order. The same tags in capitals,
 * another interface number, a missing or cut-short tag, or a second vid_ tag before the keypad's
 * are all refused.
 */
#include "devicelink/src/discovery.h"

#include <gtest/gtest.h>

namespace velno::link {
namespace {

// One case: a path and the verdict IsKeypadPath is expected to give for it.
struct PathCase {
    const char* path;
    bool keypad;
};

class KeypadIdentity : public ::testing::TestWithParam<PathCase> { };

TEST_P(KeypadIdentity, IsTestedOnThePathAlone)
{
    // Streaming the path names the failing case in the test output.
    EXPECT_EQ(IsKeypadPath(GetParam().path), GetParam().keypad) << GetParam().path;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, KeypadIdentity, ::testing::Values(
    PathCase{"\\\\?\\hid#vid_0483&pid_5017&mi_01#8&2a6b1c4&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", true},
    PathCase{"hid#vid_0483&pid_5017&mi_01#/dev/hidraw3", true},
    PathCase{"hid#vid_0483&pid_5017&mi_012", true},
    PathCase{"xmi_01 pid_5017 vid_0483", true},
    PathCase{"HID#VID_0483&PID_5017&MI_01", false},
    PathCase{"hid#VID_0483&PID_5017&mi_01", false},
    PathCase{"hid#vid_0483&pid_5017&mi_00#x", false},
    PathCase{"hid#vid_0483&pid_5017&mi_02#x", false},
    PathCase{"mi_01#vid_0483&pid_5017", false},
    PathCase{"hid#vid_0483&pid_5017", false},
    PathCase{"hid#vid_1234&vid_0483&pid_5017&mi_01", false},
    PathCase{"hid#pid_5017&mi_01&vid_0483", true},
    PathCase{"hid#vid_0483&pid_5018&mi_01", false},
    PathCase{"hid#mi_01&pid_5017&vid_048", false},
    PathCase{"hid#mi_01&vid_0483&pid_501", false},
    PathCase{"", false}));
// clang-format on

TEST(FindKeypad, TakesTheFirstKeypadInListingOrder)
{
    // Entry 0 is another vendor and entry 1 is the keypad's interface 0, so entry 2 is the first
    // keypad interface; entry 3 is a second one that must not win.
    const std::vector<hid::InterfaceInfo> listing{
        {"hid#vid_046d&pid_c52b&mi_01#a", 0x046d, 0xc52b, 1},
        {"hid#vid_0483&pid_5017&mi_00#b", 0x0483, 0x5017, 0},
        {"hid#vid_0483&pid_5017&mi_01#c", 0x0483, 0x5017, 1},
        {"hid#vid_0483&pid_5017&mi_01#d", 0x0483, 0x5017, 1},
    };
    EXPECT_EQ(FindKeypad(listing), 2u);
    // Only the first two entries are passed, and neither is interface 1 of the keypad, so no index
    // comes back.
    EXPECT_EQ(FindKeypad({listing.begin(), listing.begin() + 2}), std::nullopt);
}

}  // namespace
}  // namespace velno::link
