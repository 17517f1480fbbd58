// Whether a person is watching standard error.
#pragma once

namespace velno::cli {

// True when standard error is a terminal, where a progress bar can redraw
// its line; false for a pipe or a file.
[[nodiscard]] bool StandardErrorIsTerminal();

}  // namespace velno::cli
