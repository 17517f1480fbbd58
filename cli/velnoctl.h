// velnoctl, the command-line companion of the keypad programmer: its file
// commands, runnable in-process.
#pragma once

#include "environment.h"

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace velno::cli {

// Runs one command line (the arguments after the program's name) and
// returns the exit status. Standard input and output are `in` and `out`,
// used as bytes; every failure is one line on `err` that starts with
// "velnoctl: ".
[[nodiscard]] int RunVelnoctl(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                              std::ostream& err, const Environment& environment);

}  // namespace velno::cli
