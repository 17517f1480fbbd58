// The arguments of one velnoctl command.
#pragma once

#include "cli/failure.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velno::cli {

// The options a command may accept; -h and --help are accepted by every
// command.
enum class Option {
    // Options that take a value.
    Output,  // -o OUT, -oOUT, --output OUT, --output=OUT
    Name,  // --name NAME, --name=NAME
    From,  // --from LAYOUT, --from=LAYOUT
    Wait,  // --wait SECONDS, --wait=SECONDS
    Timeout,  // --timeout SECONDS, --timeout=SECONDS
    Layer,  // --layer 1|2|3|all
    Size,  // --size MM
    Page,  // --page a4|letter
    Labels,  // --labels FILE
    Count,  // --count N, --count=N
    Log,  // --log FILE, --log=FILE
    // Switches, which take none.
    Verify,  // --verify
    Force,  // --force
    Progress,  // --progress
    Quiet,  // --quiet; stays last, as the table of options is checked up to it
};

struct CommandLine {
    std::vector<std::string> operands;  // "-" is an operand; after "--" everything is
    std::optional<std::string> output;
    std::optional<std::string> name;
    std::optional<std::string> from;
    std::optional<std::string> wait;
    std::optional<std::string> timeout;
    std::optional<std::string> layer;
    std::optional<std::string> size;
    std::optional<std::string> page;
    std::optional<std::string> labels;
    std::optional<std::string> count;
    std::optional<std::string> log;
    bool verify = false;
    bool force = false;
    bool progress = false;
    bool quiet = false;
    bool help = false;
};

// How an option is written: "-o" and "--output", or only a long name.
struct OptionSpelling {
    std::string_view shortName;  // empty when there is none
    std::string_view longName;
    bool takesValue = false;
};

[[nodiscard]] OptionSpelling SpellingOf(Option option);

// A usage failure of a command, with the hint where its usage is explained.
[[nodiscard]] Failure UsageFailure(std::string_view command, std::string_view what);

// Parses what follows the command's name. An option the command does not
// accept, an option without its value or one given twice, and a switch given
// a value, are usage failures; a switch may be repeated.
[[nodiscard]] Result<CommandLine> ParseCommandLine(std::string_view command, std::span<const std::string_view> args,
                                                   std::span<const Option> accepted);

}  // namespace velno::cli
