/*
 * Implements velnoctl pack: RunPack reads IN, warns on standard error of values the image alters,
 * packs the configuration into a fixed-size byte image and writes it to the -o file or standard
 * output. kPackCommand is the row that names and describes the command.
 */
#include "cli/pack_command.h"

#include "cli/config_file.h"
#include "cli/output.h"
#include "cli/packed_changes.h"
#include "model/device_reports.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace velno::cli {
namespace {

// A view of the image's bytes as characters, with no copy: it is valid only while the image lives.
std::string_view Bytes(std::span<const std::uint8_t> image)
{
    return {reinterpret_cast<const char*>(image.data()), image.size()};
}

Outcome RunPack(const CommandLine& line, const Streams& streams)
{
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    // The warnings go out before any byte is written and never stop the pack.
    WarnOfPackedChanges(streams, line.operands[0], config.Value());
    // Zero-initialised, so any byte PackDeviceReports leaves alone reads zero.
    std::array<std::uint8_t, kImageSize> image{};
    PackDeviceReports(config.Value(), image);
    // With no -o, or '-', the image goes to standard output as raw bytes.
    if (const std::optional<Failure> failure = WriteOutput(line.output, Bytes(image), streams.out))
        return *failure;
    return kExitSuccess;
}

constexpr std::array kOptions = {Option::Output, Option::Force};

}  // namespace

constinit const Command kPackCommand{
    .name = "pack",
    .synopsis = "IN [-o IMAGE] [--force]",
    .summary = "make the 4288-byte image that is written to the keypad",
    .usage = "IN [-o IMAGE] [--force]",
    .help = "Make the configuration image that the program writes to the keypad for the\n"
            "configuration file IN: 67 blocks of 64 bytes, 4288 bytes in all.\n"
            "\n"
            "  -o, --output IMAGE   write to IMAGE instead of standard output\n"
            "      --force          read IN even when nothing of a keypad configuration\n"
            "                       is found in it\n"
            "  -h, --help           show this help\n"
            "\n"
            "IN may be '-' for standard input. Without --force, an IN in which nothing\n"
            "of a keypad configuration is found is refused with exit status 2, as is an\n"
            "IN larger than 64 MiB. A value of IN that the image cannot carry as it is\n"
            "(a negative key property goes as its low byte, a track on/off other than\n"
            "0 or 1 as on) is named in a warning on standard error.\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunPack,
};

}  // namespace velno::cli
