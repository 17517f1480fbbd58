// The language the key names are shown in.
#pragma once

#include "cli/environment.h"
#include "strings/string_table.h"

#include <optional>

namespace velno::cli {

// The system's user-interface language, as the program takes it for its key
// names at start-up: Simplified Chinese when the first of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG that is set and not empty starts with
// "zh", else English. When none of them is set, a system that keeps the
// user's display language in its settings (Windows) has it decide.
[[nodiscard]] Language SystemLanguage(const Environment& environment);

// The language the system's own settings name for the user, where it keeps
// one outside the variables (system_language_*.cpp).
[[nodiscard]] std::optional<Language> UserInterfaceLanguageSetting();

}  // namespace velno::cli
