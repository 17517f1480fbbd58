/*
 * Implements velnoctl format. RunFormat takes the save time, reads the input configuration and
 * writes it back through WriteConfig, which applies -o and --name. kFormatCommand registers
 * RunFormat with its help, one operand and the Output, Name and Force options.
 */
#include "cli/format_command.h"

#include "cli/config_file.h"
#include "cli/save_time.h"

#include <array>

namespace velno::cli {
namespace {

Outcome RunFormat(const CommandLine& line, const Streams& streams)
{
    // The save time is taken first, so a failure of SaveTime ends the command before any input is
    // read or any output written.
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();
    // AcceptanceOf turns --force into how much ReadConfig accepts. Without it, input in which
    // nothing of a configuration is found is refused.
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    // WriteConfig hands back an optional failure. An empty optional means the file went out, and
    // the command ends with 0.
    if (const std::optional<Failure> failure = WriteConfig(config.Value(), line, time.Value(), streams.out))
        return *failure;
    return kExitSuccess;
}

constexpr std::array kOptions = {Option::Output, Option::Name, Option::Force};

}  // namespace

// The 64 MiB in this help is tied to kMaxConfigInputSize by the static_assert in help.cpp.
constinit const Command kFormatCommand{
    .name = "format",
    .synopsis = "IN [-o OUT] [--name NAME] [--force]",
    .summary = "rewrite a configuration file exactly as the program saves it",
    .usage = "IN [-o OUT] [--name NAME] [--force]",
    .help = "Read the configuration file IN and write it again exactly as the program\n"
            "saves it: every key, track and key property in its place, a fresh date line.\n"
            "\n"
            "  -o, --output OUT   write to OUT instead of standard output; OUT is replaced\n"
            "                     whole, or left as it was if writing fails\n"
            "      --name NAME    file name for the file line (default: the name of OUT,\n"
            "                     else USER.dat)\n"
            "      --force        read IN even when nothing of a keypad configuration is\n"
            "                     found in it, as the program opens such a file\n"
            "  -h, --help         show this help\n"
            "\n"
            "IN may be '-' for standard input. The date line shows SOURCE_DATE_EPOCH when\n"
            "it is set, else the current time, in local time. Without --force, an IN in\n"
            "which no record of a configuration and no section end is found (an empty\n"
            "one among them) is refused with exit status 2, as is an IN larger than\n"
            "64 MiB.\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunFormat,
};

}  // namespace velno::cli
