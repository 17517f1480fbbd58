#include "cli/command_line.h"

#include <algorithm>
#include <array>

namespace velno::cli {
namespace {

struct OptionSpelling {
    Option option;
    std::string_view spelling;
};

constexpr std::array<OptionSpelling, 16> kSpellings = {{
    {Option::Output, "-o"},
    {Option::Output, "--output"},
    {Option::Name, "--name"},
    {Option::From, "--from"},
    {Option::Wait, "--wait"},
    {Option::Timeout, "--timeout"},
    {Option::Layer, "--layer"},
    {Option::Size, "--size"},
    {Option::Page, "--page"},
    {Option::Labels, "--labels"},
    {Option::Count, "--count"},
    {Option::Log, "--log"},
    {Option::Verify, "--verify"},
    {Option::Force, "--force"},
    {Option::Progress, "--progress"},
    {Option::Quiet, "--quiet"},
}};

// The place of a switch, or nothing for an option that takes a value.
bool* SwitchSlot(CommandLine& line, Option option)
{
    switch (option) {
    case Option::Verify: return &line.verify;
    case Option::Force: return &line.force;
    case Option::Progress: return &line.progress;
    case Option::Quiet: return &line.quiet;
    default: return nullptr;
    }
}

std::optional<std::string>& ValueSlot(CommandLine& line, Option option)
{
    switch (option) {
    case Option::Output: return line.output;
    case Option::Name: return line.name;
    case Option::From: return line.from;
    case Option::Wait: return line.wait;
    case Option::Timeout: return line.timeout;
    case Option::Layer: return line.layer;
    case Option::Size: return line.size;
    case Option::Page: return line.page;
    case Option::Labels: return line.labels;
    case Option::Count: return line.count;
    case Option::Log: return line.log;
    default: return line.timeout;  // switches have a SwitchSlot instead
    }
}

}  // namespace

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
        if (operandsOnly || arg == "-" || !arg.starts_with('-')) {
            line.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            operandsOnly = true;
            continue;
        }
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
        const auto known = std::find_if(kSpellings.begin(), kSpellings.end(), [&](const OptionSpelling& s) {
            return s.spelling == spelling && std::find(accepted.begin(), accepted.end(), s.option) != accepted.end();
        });
        if (known == kSpellings.end())
            return UsageFailure(command, "unknown option '" + std::string(arg) + "'");
        if (bool* const flag = SwitchSlot(line, known->option)) {
            if (value)
                return UsageFailure(command, "option '" + std::string(spelling) + "' takes no value");
            *flag = true;
            continue;
        }
        if (!value) {
            if (i + 1 == args.size())
                return UsageFailure(command, "option '" + std::string(spelling) + "' needs a value");
            value = args[++i];
        }
        std::optional<std::string>& slot = ValueSlot(line, known->option);
        if (slot)
            return UsageFailure(command, "option '" + std::string(spelling) + "' given more than once");
        slot = std::string(*value);
    }
    return line;
}

}  // namespace velno::cli
