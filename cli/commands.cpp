#include "cli/command.h"
#include "cli/command_line.h"
#include "cli/config_file.h"
#include "cli/describe.h"
#include "cli/diff.h"
#include "cli/help.h"
#include "cli/input.h"
#include "cli/keypad_commands.h"
#include "cli/legend_command.h"
#include "cli/output.h"
#include "cli/packed_changes.h"
#include "cli/save_time.h"
#include "cli/show.h"
#include "cli/station.h"
#include "cli/system_language.h"
#include "cli/velnoctl.h"
#include "model/device_reports.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velno::cli {
namespace {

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

std::string_view Bytes(std::span<const std::uint8_t> image)
{
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

Outcome RunFormat(const CommandLine& line, const Streams& streams)
{
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    if (const std::optional<Failure> failure = WriteConfig(config.Value(), line, time.Value(), streams.out))
        return *failure;
    return kExitSuccess;
}

Outcome RunShow(const CommandLine& line, const Streams& streams)
{
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    if (const std::optional<Failure> failure = WriteToStream(streams.out, ShowText(config.Value(), names)))
        return *failure;
    return kExitSuccess;
}

Outcome RunPack(const CommandLine& line, const Streams& streams)
{
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    WarnOfPackedChanges(streams, line.operands[0], config.Value());
    std::array<std::uint8_t, kImageSize> image{};
    PackDeviceReports(config.Value(), image);
    if (const std::optional<Failure> failure = WriteOutput(line.output, Bytes(image), streams.out))
        return *failure;
    return kExitSuccess;
}

Outcome RunUnpack(const CommandLine& line, const Streams& streams)
{
    const std::string layout = line.from.value_or("read");
    if (layout != "read" && layout != "write")
        return UsageFailure("unpack", "unknown image layout '" + std::string(layout) + "' (read or write)");
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();

    const std::string_view path = line.operands[0];
    const Result<std::string> bytes = ReadInput(path, streams.in, kImageSize + 1);
    if (!bytes.HasValue())
        return bytes.Error();
    if (bytes.Value().size() > kImageSize)
        return Failure{kExitUsage,
                       InputName(path) + ": not a configuration image: longer than " + std::to_string(kImageSize)
                           + " bytes"};

    // Blocks the keypad did not send stay zero, as in the program's buffer.
    std::array<std::uint8_t, kImageSize> given{};
    std::copy(bytes.Value().begin(), bytes.Value().end(), given.begin());
    std::array<std::uint8_t, kImageSize> received = given;
    if (layout == "write")
        ReadImageFromWriteImage(given, received);

    const KeyboardConfig config = ConfigFromReadImage(received);
    if (const std::optional<Failure> failure = WriteConfig(config, line, time.Value(), streams.out))
        return *failure;
    return kExitSuccess;
}

Outcome RunDiff(const CommandLine& line, const Streams& streams)
{
    if (line.operands[0] == kStandardStreamArgument && line.operands[1] == kStandardStreamArgument)
        return UsageFailure("diff", "standard input can stand for only one of the files");
    const Result<KeyboardConfig> a = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!a.HasValue())
        return a.Error();
    const Result<KeyboardConfig> b = ReadConfig(line.operands[1], streams.in, AcceptanceOf(line));
    if (!b.HasValue())
        return b.Error();

    // Two files differ where the keypad would hold something else.
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    const std::vector<std::string> lines =
        DifferenceLines(ConfigAsKeypadHoldsIt(a.Value()), ConfigAsKeypadHoldsIt(b.Value()), names);
    std::string text;
    for (const std::string& difference : lines)
        text += difference + '\n';
    if (const std::optional<Failure> failure = WriteToStream(streams.out, text))
        return *failure;
    return lines.empty() ? kDiffSame : kDiffDifferent;
}

constexpr std::array<Option, 3> kFormatOptions = {Option::Output, Option::Name, Option::Force};
constexpr std::array<Option, 1> kShowOptions = {Option::Force};
constexpr std::array<Option, 2> kPackOptions = {Option::Output, Option::Force};
constexpr std::array<Option, 1> kDiffOptions = {Option::Force};
constexpr std::array<Option, 3> kUnpackOptions = {Option::Output, Option::Name, Option::From};
constexpr std::array<Option, 6> kLegendOptions = {Option::Output, Option::Layer,  Option::Size,
                                                  Option::Page,   Option::Labels, Option::Force};
constexpr std::array<Option, 6> kReadOptions = {Option::Output,  Option::Name,     Option::Wait,
                                                Option::Timeout, Option::Progress, Option::Quiet};
constexpr std::array<Option, 6> kWriteOptions = {Option::Verify,  Option::Force,    Option::Wait,
                                                 Option::Timeout, Option::Progress, Option::Quiet};
constexpr std::array<Option, 7> kStationOptions = {Option::Verify,  Option::Force,    Option::Count, Option::Log,
                                                   Option::Timeout, Option::Progress, Option::Quiet};

struct Command {
    std::string_view name;
    std::size_t operandCount;
    std::string_view missingOperand;  // for "missing ..." when too few are given
    std::span<const Option> options;
    Outcome (*run)(const CommandLine&, const Streams&);
    std::optional<int> troubleStatus;  // one status for every failure, usage included
};

constexpr std::array<Command, 10> kCommands = {{
    {"format", 1, "input file", kFormatOptions, RunFormat, std::nullopt},
    {"show", 1, "input file", kShowOptions, RunShow, std::nullopt},
    {"pack", 1, "input file", kPackOptions, RunPack, std::nullopt},
    {"unpack", 1, "image file", kUnpackOptions, RunUnpack, std::nullopt},
    {"diff", 2, "file to compare", kDiffOptions, RunDiff, kDiffTrouble},
    {"list", 0, {}, {}, RunList, std::nullopt},
    {"read", 0, {}, kReadOptions, RunRead, std::nullopt},
    {"write", 1, "input file", kWriteOptions, RunWrite, std::nullopt},
    {"station", 1, "input file", kStationOptions, RunStation, std::nullopt},
    {"legend", 1, "input file", kLegendOptions, RunLegend, std::nullopt},
}};

// diff, like the diff tool, has one status for every kind of trouble; the
// other commands tell a failed operation from wrong usage.
int StatusOf(const Command& command, const Failure& failure) { return command.troubleStatus.value_or(failure.status); }

int RunCommand(const Command& command, std::span<const std::string_view> args, const Streams& streams)
{
    const Result<CommandLine> parsed = ParseCommandLine(command.name, args, command.options);
    if (!parsed.HasValue())
        return Report(streams.err, parsed.Error(), StatusOf(command, parsed.Error()));
    const CommandLine& line = parsed.Value();
    if (line.help) {
        if (const std::optional<Failure> failure = WriteToStream(streams.out, *CommandHelp(command.name)))
            return Report(streams.err, *failure, StatusOf(command, *failure));
        return kExitSuccess;
    }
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

int RunVelnoctl(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err,
                const Environment& environment, ErrorStream errorStream)
{
    const Streams streams{in, out, err, environment, errorStream == ErrorStream::Terminal};
    if (args.empty())
        return Report(err, MainUsageFailure("missing command"), kExitUsage);

    const std::string_view first = args.front();
    if (first == "-h" || first == "--help" || first == "--version") {
        const std::string_view text = first == "--version" ? VersionText() : MainHelp();
        if (const std::optional<Failure> failure = WriteToStream(out, text))
            return Report(err, *failure, failure->status);
        return kExitSuccess;
    }
    const auto command =
        std::find_if(kCommands.begin(), kCommands.end(), [first](const Command& c) { return c.name == first; });
    if (command == kCommands.end()) {
        const std::string what = first.starts_with('-') ? "unknown option '" : "unknown command '";
        return Report(err, MainUsageFailure(what + std::string(first) + "'"), kExitUsage);
    }
    return RunCommand(*command, args.subspan(1), streams);
}

}  // namespace velno::cli
