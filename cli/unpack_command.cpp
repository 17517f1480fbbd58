/*
 * Turns a configuration image into a configuration file. It checks the --from layout and the save
 * time, then reads the image with a cap of one byte over the image size, so an oversized input is
 * caught without reading all of it. A short image is padded with zero bytes. A write-layout image
 * is converted to read layout, and the result is decoded into a KeyboardConfig that WriteConfig
 * writes to OUT or standard output.
 */
#include "cli/unpack_command.h"

#include "cli/config_file.h"
#include "cli/input.h"
#include "cli/save_time.h"
#include "model/device_reports.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace velno::cli {
namespace {

Outcome RunUnpack(const CommandLine& line, const Streams& streams)
{
    // Without --from the image is taken as read layout. Any value other than read or write is
    // refused before any input is read.
    const std::string layout = line.from.value_or("read");
    if (layout != "read" && layout != "write")
        return UsageFailure("unpack", "unknown image layout '" + std::string(layout) + "' (read or write)");
    // The time is checked before the input is read, so a failure here leaves standard input
    // untouched.
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();

    const std::string_view path = line.operands[0];
    // One byte over the cap is enough to tell: an input that yields kImageSize + 1 bytes is too
    // long, however long it really is.
    const Result<std::string> bytes = ReadInput(path, streams.in, kImageSize + 1);
    if (!bytes.HasValue())
        return bytes.Error();
    if (bytes.Value().size() > kImageSize)
        return Failure{kExitUsage,
                       InputName(path) + ": not a configuration image: longer than " + std::to_string(kImageSize)
                           + " bytes"};

    // Blocks the keypad did not send stay zero, as in the program's buffer.
    std::array<std::uint8_t, kImageSize> given{};
    // The size check above keeps the copy within the array; the bytes past the input keep the
    // zeros of the initializer.
    std::copy(bytes.Value().begin(), bytes.Value().end(), given.begin());
    // A read-layout image is decoded as given. For the write layout, received is filled from given
    // by the conversion.
    std::array<std::uint8_t, kImageSize> received = given;
    if (layout == "write")
        ReadImageFromWriteImage(given, received);

    // The image is decoded from received in every case, which is why both layouts must end up in
    // read layout.
    const KeyboardConfig config = ConfigFromReadImage(received);
    if (const std::optional<Failure> failure = WriteConfig(config, line, time.Value(), streams.out))
        return *failure;
    return kExitSuccess;
}

constexpr std::array kOptions = {Option::Output, Option::Name, Option::From};

}  // namespace

constinit const Command kUnpackCommand{
    .name = "unpack",
    .synopsis = "IMAGE [-o OUT] [--name NAME] [--from read|write]",
    .summary = "turn a configuration image into a configuration file",
    .usage = "IMAGE [-o OUT] [--name NAME] [--from read|write]",
    .help = "Turn a configuration image into a configuration file, as the program does\n"
            "after reading the keypad. IMAGE holds at most 4288 bytes; a shorter one is\n"
            "filled up with zero bytes, as the blocks that a keypad did not send are.\n"
            "\n"
            "  -o, --output OUT   write to OUT instead of standard output\n"
            "      --name NAME    file name for the file line (default: the name of OUT,\n"
            "                     else USER.dat)\n"
            "      --from read    IMAGE is laid out as the keypad sends it (the default)\n"
            "      --from write   IMAGE is laid out as it is written to the keypad, as\n"
            "                     'velnoctl pack' makes it\n"
            "  -h, --help         show this help\n"
            "\n"
            "IMAGE may be '-' for standard input. An image longer than 4288 bytes is\n"
            "refused with exit status 2.\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "image file",
    .run = RunUnpack,
};

}  // namespace velno::cli
