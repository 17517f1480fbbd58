// velnoctl's commands that talk to the keypad: list, read and write.
#pragma once

#include "cli/command.h"
#include "cli/command_line.h"

#include <string_view>

namespace velno::cli {

// The udev rule that lets users open the keypad on Linux.
inline constexpr std::string_view kKeypadRuleFile = "70-velno-keypad.rules";

// The present HID interfaces, the keypad marked.
[[nodiscard]] Outcome RunList(const CommandLine& line, const Streams& streams);
// The keypad's configuration into a .dat file.
[[nodiscard]] Outcome RunRead(const CommandLine& line, const Streams& streams);
// A .dat file into the keypad, read back and compared with --verify.
[[nodiscard]] Outcome RunWrite(const CommandLine& line, const Streams& streams);

}  // namespace velno::cli
