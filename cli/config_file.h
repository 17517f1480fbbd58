// The configuration a command reads from a .dat file, from an image the
// keypad sent, and writes as a .dat file.
#pragma once

#include "cli/command_line.h"
#include "cli/failure.h"
#include "model/config_text.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

namespace velno::cli {

// The largest .dat input read: a configuration file has about 2 KB, so an
// input beyond this is no configuration, and an endless one (a device, a
// pipe) is refused rather than read into memory whole.
inline constexpr std::size_t kMaxConfigInputSize = std::size_t{64} << 20;

// Whether an input in which the reader found nothing of a configuration
// (no record it used, no section end) is refused or read as the fixed
// values, as the program would open it.
enum class Acceptance { ConfigurationOnly, Anything };

// Anything with --force.
[[nodiscard]] Acceptance AcceptanceOf(const CommandLine& line);

// The configuration in the file at `path`, or on `in` for "-", as the
// program loads it over its start-up state. An input larger than
// kMaxConfigInputSize is refused whatever `acceptance` says.
[[nodiscard]] Result<KeyboardConfig> ReadConfig(std::string_view path, std::istream& in, Acceptance acceptance);

// What a keypad written with `config` gives back when it is read: the
// configuration packed, and rebuilt from the blocks as a read does.
[[nodiscard]] KeyboardConfig ConfigAsKeypadHoldsIt(const KeyboardConfig& config);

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
