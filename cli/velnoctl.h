// velnoctl, the command-line companion of the keypad programmer: its file
// and keypad commands, runnable in-process.
#pragma once

#include "cli/environment.h"

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

namespace velno::cli {

// What standard error is: a terminal gets a progress bar redrawn in place.
enum class ErrorStream { Plain, Terminal };

// Runs one command line (the arguments after the program's name) and
// returns the exit status. Standard input and output are `in` and `out`,
// used as bytes; every failure is one line on `err` that starts with
// "velnoctl: ". The keypad commands reach the keypad through the link
// library, which reads VELNO_VIRTUAL_KEYPAD from the process itself.
[[nodiscard]] int RunVelnoctl(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                              std::ostream& err, const Environment& environment,
                              ErrorStream errorStream = ErrorStream::Plain);

}  // namespace velno::cli
