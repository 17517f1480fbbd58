// The language the key names are shown in.
#pragma once

#include "cli/environment.h"
#include "strings/string_table.h"

namespace velno::cli {

// The system's user-interface language, as the program takes it for its key
// names at start-up: Simplified Chinese when the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty starts with
// "zh", else English.
[[nodiscard]] Language SystemLanguage(const Environment& environment);

}  // namespace velno::cli
