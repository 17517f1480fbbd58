// The configuration a command reads from a .dat file, from an image the
// keypad sent, and writes as a .dat file.
#pragma once

#include "cli/command_line.h"
#include "cli/failure.h"
#include "model/config_text.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

namespace velno::cli {

// The configuration in the file at `path`, or on `in` for "-", as the
// program loads it over its start-up state.
[[nodiscard]] Result<KeyboardConfig> ReadConfig(std::string_view path, std::istream& in);

// The configuration in a read image, as the program rebuilds it after
// reading the keypad: over its start-up state, with the blocks the keypad
// did not send left zero.
[[nodiscard]] KeyboardConfig ConfigFromReadImage(ImageView image);

// Writes `config` as the program saves it, to the command line's output (a
// file, replaced whole, or `out`). The file line holds --name, else the name
// of the output file, else USER.dat.
[[nodiscard]] std::optional<Failure> WriteConfig(const KeyboardConfig& config, const CommandLine& line,
                                                 const LocalTime& time, std::ostream& out);

}  // namespace velno::cli
