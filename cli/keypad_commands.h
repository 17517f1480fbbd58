// velnoctl's commands that talk to the keypad: list, read and write (the
// station, which writes many keypads, has its own file).
#pragma once

#include "cli/command.h"

namespace velno::cli {

// The present HID interfaces, the keypad marked.
extern const Command kListCommand;
// The keypad's configuration into a .dat file.
extern const Command kReadCommand;
// A .dat file into the keypad, read back and compared with --verify.
extern const Command kWriteCommand;

}  // namespace velno::cli
