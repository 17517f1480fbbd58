// velnoctl's commands that talk to the keypad: list, read and write (the
// station, which writes many keypads, has its own file).
#pragma once

#include "cli/command.h"
#include "cli/command_line.h"

#include <string_view>

namespace velno::cli {

// The present HID interfaces, the keypad marked.
[[nodiscard]] Outcome RunList(const CommandLine& line, const Streams& streams);
// The keypad's configuration into a .dat file.
[[nodiscard]] Outcome RunRead(const CommandLine& line, const Streams& streams);
// A .dat file into the keypad, read back and compared with --verify.
[[nodiscard]] Outcome RunWrite(const CommandLine& line, const Streams& streams);

}  // namespace velno::cli
