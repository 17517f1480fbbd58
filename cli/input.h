// Reading the file a command works on.
#pragma once

#include "cli/failure.h"

#include <cstddef>
#include <istream>
#include <limits>
#include <string>
#include <string_view>

namespace velno::cli {

// What velnoctl calls standard input and output in its messages and
// accepts as "-" on its command line.
inline constexpr std::string_view kStandardStreamArgument = "-";
inline constexpr std::string_view kStandardInputName = "standard input";
inline constexpr std::string_view kStandardOutputName = "standard output";

// The name a message uses for an input or output argument.
[[nodiscard]] std::string InputName(std::string_view path);
[[nodiscard]] std::string OutputName(std::string_view path);

// The bytes of the file at `path`, or of `in` when `path` is "-". Reading
// stops after `limit` bytes, so a caller that accepts at most n bytes can
// pass n + 1 and see that there are more without reading them all. A read
// error is a failure, also on the process's standard input.
[[nodiscard]] Result<std::string> ReadInput(std::string_view path, std::istream& in,
                                            std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace velno::cli
