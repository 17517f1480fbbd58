// Linux: a udev rule gives users the keypad's device node.
#include "cli/keypad_transfers.h"

namespace velno::cli {

Failure NotPermitted()
{
    return Failure{kExitFailed,
                   "the keypad is plugged in but this user may not open it: install 70-velno-keypad.rules in the udev"
                   " rules folder (e.g. /lib/udev/rules.d/), then unplug the keypad and plug it in again"};
}

}  // namespace velno::cli
