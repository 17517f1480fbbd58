// A scratch folder whose keypad.state is the virtual keypad the commands
// reach: VELNO_VIRTUAL_KEYPAD names it for each test, read when a link is
// made, so that no test reaches USB.
#pragma once

#include "tests/cli/cli_test_support.h"
#include "tests/support/platform_support.h"
#include <velno/virtual_keypad.h>

namespace velno::testing {

class VirtualKeypadTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        ASSERT_TRUE(test::SetEnvironment(kVirtualKeypadVariable, StateFile()));
    }
    void TearDown() override
    {
        test::ClearEnvironment(kVirtualKeypadVariable);
        ScratchFolderTest::TearDown();
    }

    [[nodiscard]] std::string Path(const std::string& name) const { return InFolder(name).string(); }
    [[nodiscard]] std::string StateFile() const { return Path("keypad.state"); }
    // A keypad with its start-up configuration.
    void PlugIn() const { WriteBytes(StateFile(), ""); }
};

}  // namespace velno::testing
