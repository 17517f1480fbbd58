// Windows: every user may open the keypad without setting anything up, so a
// refusal means that another program holds it for itself.
#include "cli/keypad_transfers.h"

namespace velno::cli {

Failure NotPermitted()
{
    return Failure{kExitFailed,
                   "the keypad is plugged in but Windows refused to open it: another program holds it; close that"
                   " program, then unplug the keypad and plug it in again"};
}

}  // namespace velno::cli
