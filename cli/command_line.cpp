/*
 * Parses a command's arguments against kOptions, a table indexed by the Option enumeration whose
 * rows point at the CommandLine member each option fills: an optional string for an option with a
 * value, a bool for a switch. ParseCommandLine walks the arguments once, sorting them into
 * operands, help, switches and values. It stops at the first usage failure, which UsageFailure
 * words with a pointer to the command's own help.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>

namespace velno::cli {
namespace {

// Every option once, in the order of the enumeration; a switch has a flag
// and an option with a value a place for it in CommandLine.
struct OptionRow {
    Option option;
    OptionSpelling spelling;
    // Exactly one of value and flag is set, and the parser writes through whichever it is, so a
    // row with both or neither would be misread.
    std::optional<std::string> CommandLine::*value = nullptr;
    bool CommandLine::*flag = nullptr;
};

constexpr std::array kOptions = {
    OptionRow{Option::Output, {"-o", "--output", true}, &CommandLine::output},
    OptionRow{Option::Name, {{}, "--name", true}, &CommandLine::name},
    OptionRow{Option::From, {{}, "--from", true}, &CommandLine::from},
    OptionRow{Option::Wait, {{}, "--wait", true}, &CommandLine::wait},
    OptionRow{Option::Timeout, {{}, "--timeout", true}, &CommandLine::timeout},
    OptionRow{Option::Layer, {{}, "--layer", true}, &CommandLine::layer},
    OptionRow{Option::Size, {{}, "--size", true}, &CommandLine::size},
    OptionRow{Option::Page, {{}, "--page", true}, &CommandLine::page},
    OptionRow{Option::Labels, {{}, "--labels", true}, &CommandLine::labels},
    OptionRow{Option::Count, {{}, "--count", true}, &CommandLine::count},
    OptionRow{Option::Log, {{}, "--log", true}, &CommandLine::log},
    OptionRow{Option::Verify, {{}, "--verify", false}, nullptr, &CommandLine::verify},
    OptionRow{Option::Force, {{}, "--force", false}, nullptr, &CommandLine::force},
    OptionRow{Option::Progress, {{}, "--progress", false}, nullptr, &CommandLine::progress},
    OptionRow{Option::Quiet, {{}, "--quiet", false}, nullptr, &CommandLine::quiet},
};

constexpr bool EveryOptionInItsPlace()
{
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const OptionRow& row = kOptions[i];
        // Row i must be for Option i, since RowOf indexes the table by the enumeration's number
        // without searching.
        if (row.option != static_cast<Option>(i) || row.spelling.takesValue != (row.value != nullptr)
            || (row.value == nullptr) == (row.flag == nullptr))
            return false;
    }
    // An option added before Quiet without a row raises Quiet's number past the table's size, so
    // this count check fails the build.
    return kOptions.size() == static_cast<std::size_t>(Option::Quiet) + 1;
}
static_assert(EveryOptionInItsPlace(), "one row for each Option, in its order, with a value or a flag as it takes");

const OptionRow& RowOf(Option option) { return kOptions[static_cast<std::size_t>(option)]; }

}  // namespace

OptionSpelling SpellingOf(Option option) { return RowOf(option).spelling; }

Failure UsageFailure(std::string_view command, std::string_view what)
{
    const std::string name(command);
    return Failure{kExitUsage, name + ": " + std::string(what) + " (try 'velnoctl " + name + " --help')"};
}

Result<CommandLine> ParseCommandLine(std::string_view command, std::span<const std::string_view> args,
                                     std::span<const Option> accepted)
{
    CommandLine line;
    bool operandsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is an operand rather than an option, and after "--" every argument is one,
        // dashes or not.
        if (operandsOnly || arg == "-" || !arg.starts_with('-')) {
            line.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            operandsOnly = true;
            continue;
        }
        // Help is only noted; parsing goes on, so a later unknown option or missing value still
        // fails.
        if (arg == "-h" || arg == "--help") {
            line.help = true;
            continue;
        }

        // "--name=x" and "-ox" carry their value; "--name x" and "-o x" take the next argument.
        std::string_view spelling = arg;
        std::optional<std::string_view> value;
        if (arg.starts_with("--")) {
            if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
                spelling = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
        } else if (arg.size() > 2) {
            spelling = arg.substr(0, 2);
            value = arg.substr(2);
        }
        // Only the options this command accepts are searched, so an option that another command
        // takes is reported as unknown here; a short name is compared only where the row has one.
        const auto known = std::find_if(accepted.begin(), accepted.end(), [spelling](Option option) {
            const OptionSpelling& s = RowOf(option).spelling;
            return spelling == s.longName || (!s.shortName.empty() && spelling == s.shortName);
        });
        if (known == accepted.end())
            return UsageFailure(command, "unknown option '" + std::string(arg) + "'");
        const OptionRow& row = RowOf(*known);
        if (row.flag != nullptr) {
            // A repeated switch just sets its flag again; only a value attached to it fails.
            if (value)
                return UsageFailure(command, "option '" + std::string(spelling) + "' takes no value");
            line.*row.flag = true;
            continue;
        }
        if (!value) {
            if (i + 1 == args.size())
                return UsageFailure(command, "option '" + std::string(spelling) + "' needs a value");
            // The next argument is taken as the value even if it starts with a dash: "-o --force"
            // sets output to "--force".
            value = args[++i];
        }
        std::optional<std::string>& slot = line.*row.value;
        // A second value for the same option is refused rather than overriding the first.
        if (slot)
            return UsageFailure(command, "option '" + std::string(spelling) + "' given more than once");
        slot = std::string(*value);
    }
    return line;
}

}  // namespace velno::cli
