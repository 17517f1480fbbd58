// A configuration as readable text, for velnoctl show.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <string>

namespace velno::cli {

// One "label: text" line per setting: the 21 keys by layer (a layer-switch
// key once, as its switch), a blank line, the three tracks, a blank line,
// the key properties.
[[nodiscard]] std::string ShowText(const KeyboardConfig& config, const KeyNameTable& names);

}  // namespace velno::cli
