// POSIX systems: a refusal means this user may not open the keypad's device
// node. On Linux the package's udev rule gives users that node, so the advice
// is to install it; other systems have no such rule of ours yet and are told
// the same, which does not fit macOS: there every user may open the keypad,
// and a refusal means another program holds it, as on Windows.
#include "cli/keypad_transfers.h"

namespace velno::cli {

Failure NotPermitted()
{
    return Failure{kExitFailed,
                   "the keypad is plugged in but this user may not open it: install 70-velno-keypad.rules in the udev"
                   " rules folder (e.g. /lib/udev/rules.d/), then unplug the keypad and plug it in again"};
}

}  // namespace velno::cli
