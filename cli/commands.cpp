/*
 * Dispatches velnoctl's arguments. RunVelnoctl answers the top-level help and version, looks the
 * first argument up in the kCommands registry and hands the rest to RunCommand. RunCommand parses
 * them with the command's own options, answers its --help, checks the operand count and only then
 * calls the command's run function. Every failure on the way ends in Report, which writes one
 * "velnoctl: " line to the error stream and returns the exit status, replaced by the command's
 * troubleStatus where one is set.
 */
#include "cli/commands.h"

#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/diff_command.h"
#include "cli/format_command.h"
#include "cli/help.h"
#include "cli/keypad_commands.h"
#include "cli/legend_command.h"
#include "cli/output.h"
#include "cli/pack_command.h"
#include "cli/show_command.h"
#include "cli/station.h"
#include "cli/unpack_command.h"
#include "cli/velnoctl.h"

#include <algorithm>
#include <array>
#include <string>

namespace velno::cli {
namespace {

// This order is the order of Commands() and so of the main help listing; FindCommand takes the
// first row with a name, so a later row with the same name would never run.
constexpr std::array kCommands = {
    &kFormatCommand, &kShowCommand, &kPackCommand, &kUnpackCommand, &kDiffCommand,
    &kLegendCommand, &kListCommand, &kReadCommand, &kWriteCommand,  &kStationCommand,
};

// Flushed so the message is out before the status is returned and the process ends.
int Report(std::ostream& err, const Failure& failure, int status)
{
    // A file name may hold a line break; the message stays one line.
    std::string message = failure.message;
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
    err << "velnoctl: " << message << '\n';
    err.flush();
    return status;
}

// A command with a troubleStatus of 2 exits 2 whether its failure carried kExitUsage or another
// status.
int StatusOf(const Command& command, const Failure& failure) { return command.troubleStatus.value_or(failure.status); }

int RunCommand(const Command& command, std::span<const std::string_view> args, const Streams& streams)
{
    const Result<CommandLine> parsed = ParseCommandLine(command.name, args, command.options);
    if (!parsed.HasValue())
        return Report(streams.err, parsed.Error(), StatusOf(command, parsed.Error()));
    const CommandLine& line = parsed.Value();
    // Help is answered before the operand count is checked, so "--help" works with any operands.
    if (line.help) {
        if (const std::optional<Failure> failure = WriteToStream(streams.out, CommandHelp(command)))
            return Report(streams.err, *failure, StatusOf(command, *failure));
        return kExitSuccess;
    }
    // Exactly operandCount operands are required: with 1 expected, none gives "missing " plus
    // missingOperand, and two name the second, the first surplus one, as unexpected.
    if (line.operands.size() != command.operandCount) {
        const Failure failure = line.operands.size() < command.operandCount
            ? UsageFailure(command.name, "missing " + std::string(command.missingOperand))
            : UsageFailure(command.name, "unexpected argument '" + line.operands[command.operandCount] + "'");
        return Report(streams.err, failure, StatusOf(command, failure));
    }
    const Outcome outcome = command.run(line, streams);
    if (!outcome.HasValue())
        return Report(streams.err, outcome.Error(), StatusOf(command, outcome.Error()));
    return outcome.Value();
}

Failure MainUsageFailure(std::string_view what)
{
    return Failure{kExitUsage, std::string(what) + " (try 'velnoctl --help')"};
}

}  // namespace

std::span<const Command* const> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name)
{
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(), [name](const Command* c) { return c->name == name; });
    return found == kCommands.end() ? nullptr : *found;
}

int RunVelnoctl(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err,
                const Environment& environment, ErrorStream errorStream)
{
    const Streams streams{in, out, err, environment, errorStream == ErrorStream::Terminal};
    if (args.empty())
        return Report(err, MainUsageFailure("missing command"), kExitUsage);

    const std::string_view first = args.front();
    // Only the first argument is checked for these, so a "--version" after a command name goes to
    // that command's own parser.
    if (first == "-h" || first == "--help" || first == "--version") {
        const std::string text = first == "--version" ? std::string(VersionText()) : MainHelp(kCommands);
        // No command has been chosen yet, so the failure's own status is used.
        if (const std::optional<Failure> failure = WriteToStream(out, text))
            return Report(err, *failure, failure->status);
        return kExitSuccess;
    }
    const Command* const command = FindCommand(first);
    if (command == nullptr) {
        const std::string what = first.starts_with('-') ? "unknown option '" : "unknown command '";
        return Report(err, MainUsageFailure(what + std::string(first) + "'"), kExitUsage);
    }
    return RunCommand(*command, args.subspan(1), streams);
}

}  // namespace velno::cli
