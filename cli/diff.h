// What differs between two configurations, for velnoctl diff.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <string>
#include <vector>

namespace velno::cli {

// One line "label: text in a | text in b" per setting that the keypad would
// get differently, in the order show lists them. Keys are compared on
// layers 1..3; two layer-switch keys by their switch alone ("key 2: ..."),
// a layer-switch key against an ordinary one layer by layer. A track's
// Enter after data counts only when the track is on in both. Callers that
// ask what a keypad holds compare ConfigAsKeypadHoldsIt of each side.
[[nodiscard]] std::vector<std::string> DifferenceLines(const KeyboardConfig& a, const KeyboardConfig& b,
                                                       const KeyNameTable& names);

}  // namespace velno::cli
