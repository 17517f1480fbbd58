// What velnoctl --help, <command> --help and --version print.
#pragma once

#include <optional>
#include <string_view>

namespace velno::cli {

[[nodiscard]] std::string_view MainHelp();

// Nothing for a name that is not a command.
[[nodiscard]] std::optional<std::string_view> CommandHelp(std::string_view command);

// "velnoctl <version>" and a line end.
[[nodiscard]] std::string_view VersionText();

}  // namespace velno::cli
