// The values of a configuration that the keypad is sent otherwise than a
// file holds them, for the warnings of pack and write.
#pragma once

#include "cli/command.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <string>
#include <string_view>
#include <vector>

namespace velno::cli {

// One line "SETTING: VALUE is sent as SENT" for each such value, settings
// named as show names them, in image order; codes and switches in the
// stored form the file writes.
[[nodiscard]] std::vector<std::string> PackedChangeLines(const KeyboardConfig& config, const KeyNameTable& names);

// Says each of those lines on standard error as a warning about `input`,
// "velnoctl: warning: INPUT: ...", before anything is sent.
void WarnOfPackedChanges(const Streams& streams, std::string_view input, const KeyboardConfig& config);

}  // namespace velno::cli
