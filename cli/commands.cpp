#include "atomic_file.h"
#include "command_line.h"
#include "config_text.h"
#include "describe.h"
#include "device_reports.h"
#include "diff.h"
#include "file_bytes.h"
#include "help.h"
#include "input.h"
#include "save_time.h"
#include "show.h"
#include "system_language.h"
#include "velnoctl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

namespace velno::cli {
namespace {

// The name the program's save dialog offers.
constexpr std::string_view DefaultFileName = "USER.dat";

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const Environment& environment;
};

// The exit status of a command that ran to its end, or why it could not.
using Outcome = Result<int>;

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

[[nodiscard]] std::optional<Failure> WriteToStream(std::ostream& out, std::string_view bytes)
{
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out)
        return Failure{ExitFailed, std::string(StandardOutputName) + ": write error"};
    return std::nullopt;
}

[[nodiscard]] std::optional<Failure> WriteOutput(const std::optional<std::string>& path, std::string_view bytes,
                                                 std::ostream& out)
{
    if (!path || *path == StandardStreamArgument)
        return WriteToStream(out, bytes);
    if (const std::error_code error = WriteFileAtomically(*path, bytes))
        return Failure{ExitFailed, *path + ": " + error.message()};
    return std::nullopt;
}

Result<KeyboardConfig> ReadConfig(std::string_view path, std::istream& in)
{
    Result<std::string> bytes = ReadInput(path, in);
    if (!bytes.HasValue())
        return bytes.Error();
    // The program starts from its start-up state before it reads a file.
    KeyboardConfig config;
    InitDefaults(config);
    ParseConfigText(config, ConfigTextFromFileBytes(bytes.Value()));
    return config;
}

std::string FileLineName(const CommandLine& line)
{
    if (line.name)
        return *line.name;
    if (line.output && *line.output != StandardStreamArgument) {
        std::string name = std::filesystem::path(*line.output).filename().string();
        if (!name.empty())
            return name;
    }
    return std::string(DefaultFileName);
}

[[nodiscard]] std::optional<Failure> WriteConfig(const KeyboardConfig& config, const CommandLine& line,
                                                 const LocalTime& time, std::ostream& out)
{
    const std::string text = BuildConfigText(config, FileLineName(line), time);
    return WriteOutput(line.output, FileBytesFromConfigText(text), out);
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
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in);
    if (!config.HasValue())
        return config.Error();
    if (const std::optional<Failure> failure = WriteConfig(config.Value(), line, time.Value(), streams.out))
        return *failure;
    return ExitSuccess;
}

Outcome RunShow(const CommandLine& line, const Streams& streams)
{
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in);
    if (!config.HasValue())
        return config.Error();
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    if (const std::optional<Failure> failure = WriteToStream(streams.out, ShowText(config.Value(), names)))
        return *failure;
    return ExitSuccess;
}

Outcome RunPack(const CommandLine& line, const Streams& streams)
{
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in);
    if (!config.HasValue())
        return config.Error();
    std::array<std::uint8_t, IMAGE_SIZE> image{};
    PackDeviceReports(config.Value(), image);
    if (const std::optional<Failure> failure = WriteOutput(line.output, Bytes(image), streams.out))
        return *failure;
    return ExitSuccess;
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
    const Result<std::string> bytes = ReadInput(path, streams.in, IMAGE_SIZE + 1);
    if (!bytes.HasValue())
        return bytes.Error();
    if (bytes.Value().size() > IMAGE_SIZE)
        return Failure{ExitUsage,
                       InputName(path) + ": not a configuration image: longer than " + std::to_string(IMAGE_SIZE)
                           + " bytes"};

    // Blocks the keypad did not send stay zero, as in the program's buffer.
    std::array<std::uint8_t, IMAGE_SIZE> given{};
    std::copy(bytes.Value().begin(), bytes.Value().end(), given.begin());
    std::array<std::uint8_t, IMAGE_SIZE> received = given;
    if (layout == "write")
        ReadImageFromWriteImage(given, received);

    KeyboardConfig config;
    InitDefaults(config);
    ParseDeviceReports(config, received);
    if (const std::optional<Failure> failure = WriteConfig(config, line, time.Value(), streams.out))
        return *failure;
    return ExitSuccess;
}

Outcome RunDiff(const CommandLine& line, const Streams& streams)
{
    if (line.operands[0] == StandardStreamArgument && line.operands[1] == StandardStreamArgument)
        return UsageFailure("diff", "standard input can stand for only one of the files");
    const Result<KeyboardConfig> a = ReadConfig(line.operands[0], streams.in);
    if (!a.HasValue())
        return a.Error();
    const Result<KeyboardConfig> b = ReadConfig(line.operands[1], streams.in);
    if (!b.HasValue())
        return b.Error();

    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    const std::vector<std::string> lines = DifferenceLines(a.Value(), b.Value(), names);
    std::string text;
    for (const std::string& difference : lines)
        text += difference + '\n';
    if (const std::optional<Failure> failure = WriteToStream(streams.out, text))
        return *failure;
    return lines.empty() ? DiffSame : DiffDifferent;
}

constexpr std::array<Option, 2> FormatOptions = {Option::Output, Option::Name};
constexpr std::array<Option, 1> PackOptions = {Option::Output};
constexpr std::array<Option, 3> UnpackOptions = {Option::Output, Option::Name, Option::From};

struct Command {
    std::string_view name;
    std::size_t operandCount;
    std::string_view missingOperand;  // for "missing ..." when too few are given
    std::span<const Option> options;
    Outcome (*run)(const CommandLine&, const Streams&);
    std::optional<int> troubleStatus;  // one status for every failure, usage included
};

constexpr std::array<Command, 5> Commands = {{
    {"format", 1, "input file", FormatOptions, RunFormat, std::nullopt},
    {"show", 1, "input file", {}, RunShow, std::nullopt},
    {"pack", 1, "input file", PackOptions, RunPack, std::nullopt},
    {"unpack", 1, "image file", UnpackOptions, RunUnpack, std::nullopt},
    {"diff", 2, "file to compare", {}, RunDiff, DiffTrouble},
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
        return ExitSuccess;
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
    return Failure{ExitUsage, std::string(what) + " (try 'velnoctl --help')"};
}

}  // namespace

int RunVelnoctl(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err,
                const Environment& environment)
{
    const Streams streams{in, out, err, environment};
    if (args.empty())
        return Report(err, MainUsageFailure("missing command"), ExitUsage);

    const std::string_view first = args.front();
    if (first == "-h" || first == "--help" || first == "--version") {
        const std::string_view text = first == "--version" ? VersionText() : MainHelp();
        if (const std::optional<Failure> failure = WriteToStream(out, text))
            return Report(err, *failure, failure->status);
        return ExitSuccess;
    }
    const auto command =
        std::find_if(Commands.begin(), Commands.end(), [first](const Command& c) { return c.name == first; });
    if (command == Commands.end()) {
        const std::string what = first.starts_with('-') ? "unknown option '" : "unknown command '";
        return Report(err, MainUsageFailure(what + std::string(first) + "'"), ExitUsage);
    }
    return RunCommand(*command, args.subspan(1), streams);
}

}  // namespace velno::cli
