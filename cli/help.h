// What velnoctl --help, <command> --help and --version print.
#pragma once

#include "cli/command.h"

#include <span>
#include <string>
#include <string_view>

namespace velno::cli {

// The program's help, which lists the given commands by group, in their order.
[[nodiscard]] std::string MainHelp(std::span<const Command* const> commands);

// A command's own help: its usage line, then its help text.
[[nodiscard]] std::string CommandHelp(const Command& command);

// "velnoctl <version>" and a line end.
[[nodiscard]] std::string_view VersionText();

}  // namespace velno::cli
