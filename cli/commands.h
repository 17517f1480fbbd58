// velnoctl's registry: every command a row, in the order "velnoctl --help"
// lists them.
#pragma once

#include "cli/command.h"

#include <span>
#include <string_view>

namespace velno::cli {

[[nodiscard]] std::span<const Command* const> Commands();

// Nothing for a name that is not a command.
[[nodiscard]] const Command* FindCommand(std::string_view name);

}  // namespace velno::cli
