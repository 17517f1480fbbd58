// velnoctl as a process: what main does once the system's entry point
// (main_posix.cpp, main_windows.cpp) has the arguments in UTF-8.
#pragma once

#include <span>
#include <string_view>

namespace velno::cli {

// Wires the process's streams and environment to the commands; the exit
// status.
[[nodiscard]] int RunProcess(std::span<const std::string_view> args);

}  // namespace velno::cli
