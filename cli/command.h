// What a velnoctl command works with and what it ends with, and the row that
// makes it one of velnoctl's commands.
#pragma once

#include "cli/command_line.h"
#include "cli/environment.h"
#include "cli/failure.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace velno::cli {

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const Environment& environment;
    bool errIsTerminal = false;  // a progress bar may redraw its line in place
};

// The exit status of a command that ran to its end, or why it could not.
using Outcome = Result<int>;

// The part of "velnoctl --help" that lists a command.
enum class CommandGroup { Files, Keypad };

// One command of velnoctl, a row of the registry (cli/commands.cpp). Every
// row gives name, summary, help and run (the build warns of a row without
// one). The texts are kept as they are printed: a line break in synopsis or
// usage continues it on a line written as it stands, indentation included.
struct Command {
    std::string_view name;
    CommandGroup group = CommandGroup::Files;
    std::string_view synopsis{};  // after the name in "velnoctl --help"
    std::string_view summary;  // its lines under the synopsis there
    std::string_view usage{};  // after "Usage: velnoctl NAME" in its own help
    std::string_view help;  // the rest of its own help
    std::span<const Option> options{};  // besides -h and --help, which every command takes
    std::size_t operandCount = 0;
    std::string_view missingOperand{};  // named in "missing ..." when too few are given
    Outcome (*run)(const CommandLine&, const Streams&);
    // One status for every failure, usage included, as diff has; else a
    // failed operation and wrong usage have a status each.
    std::optional<int> troubleStatus = std::nullopt;
};

}  // namespace velno::cli
