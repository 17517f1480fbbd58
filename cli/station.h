// velnoctl station: one configuration file programmed into keypad after
// keypad, as each is plugged in, with a line and a log row for each.
#pragma once

#include "cli/command.h"

namespace velno::cli {

// Reads IN once, then for each keypad plugged in: writes it (and with
// --verify reads it back), says the result, and waits for it to be
// unplugged; until --count keypads are done or Ctrl-C.
extern const Command kStationCommand;

}  // namespace velno::cli
