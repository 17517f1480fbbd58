// Writing what a command produces.
#pragma once

#include "cli/failure.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace velno::cli {

// Writes `bytes` to `out` and flushes it; a failure names standard output.
[[nodiscard]] std::optional<Failure> WriteToStream(std::ostream& out, std::string_view bytes);

// Writes `bytes` to the file at `path`, replacing it whole (or leaving it as
// it was on failure), or to `out` without a path or when it is "-".
[[nodiscard]] std::optional<Failure> WriteOutput(const std::optional<std::string>& path, std::string_view bytes,
                                                 std::ostream& out);

}  // namespace velno::cli
