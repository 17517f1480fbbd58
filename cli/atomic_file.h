// Writing an output file so that it is never seen half-written.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace velno::cli {

// Writes `bytes` to a new file beside `target` and renames it over the
// target, so that the target holds either all of the new bytes or, on any
// failure, exactly what it held before; the temporary file is removed on
// failure. An existing target keeps its permissions, and a symbolic link
// keeps pointing where it did: the file it names is replaced. Returns the
// reason for a failure, or no error.
[[nodiscard]] std::error_code WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace velno::cli
