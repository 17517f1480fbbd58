/*
 * Connects velnoctl's commands to the model's reading and writing of configurations. ReadConfig
 * bounds the size of a .dat input and parses it over the start-up defaults; ConfigAsKeypadHoldsIt
 * and ConfigFromReadImage pass a configuration through the device image form; WriteConfig builds
 * the file text and writes it to the command's output.
 */
#include "cli/config_file.h"

#include "cli/file_paths.h"
#include "cli/input.h"
#include "cli/output.h"
#include "model/file_bytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace velno::cli {
namespace {

// The name the program's save dialog offers.
constexpr std::string_view kDefaultFileName = "USER.dat";

// "-o dir/my.dat" gives "my.dat"; output to "-", or a path with an empty file name such as "dir/",
// falls back to kDefaultFileName.
std::string FileLineName(const CommandLine& line)
{
    if (line.name)
        return *line.name;
    if (line.output && *line.output != kStandardStreamArgument) {
        std::string name = Utf8FromPath(PathFromUtf8(*line.output).filename());
        if (!name.empty())
            return name;
    }
    return std::string(kDefaultFileName);
}

}  // namespace

Acceptance AcceptanceOf(const CommandLine& line)
{
    return line.force ? Acceptance::Anything : Acceptance::ConfigurationOnly;
}

Result<KeyboardConfig> ReadConfig(std::string_view path, std::istream& in, Acceptance acceptance)
{
    // The limit asked for is one above kMaxConfigInputSize, so a result longer than the limit
    // tells an oversized input apart from one of exactly the limit; the message shows 64 << 20 >>
    // 20, that is 64 MiB.
    Result<std::string> bytes = ReadInput(path, in, kMaxConfigInputSize + 1);
    if (!bytes.HasValue())
        return bytes.Error();
    if (bytes.Value().size() > kMaxConfigInputSize)
        return Failure{kExitUsage,
                       InputName(path) + ": larger than " + std::to_string(kMaxConfigInputSize >> 20)
                           + " MiB, not a keypad configuration"};
    // The program starts from its start-up state before it reads a file.
    KeyboardConfig config;
    InitDefaults(config);
    const ConfigTextFindings found = ParseConfigText(config, ConfigTextFromFileBytes(bytes.Value()));
    // With --force an input in which nothing was found is kept, and the result is just the
    // defaults.
    if (found.FoundNothing() && acceptance == Acceptance::ConfigurationOnly)
        return Failure{kExitUsage, InputName(path) + ": not a keypad configuration"};
    return config;
}

KeyboardConfig ConfigAsKeypadHoldsIt(const KeyboardConfig& config)
{
    // The packed image is turned into the form a read returns before parsing, so the result keeps
    // only what a round trip through the keypad keeps.
    std::array<std::uint8_t, kImageSize> written{};
    PackDeviceReports(config, written);
    std::array<std::uint8_t, kImageSize> read{};
    ReadImageFromWriteImage(written, read);
    return ConfigFromReadImage(read);
}

KeyboardConfig ConfigFromReadImage(ImageView image)
{
    KeyboardConfig config;
    InitDefaults(config);
    ParseDeviceReports(config, image);
    return config;
}

std::optional<Failure> WriteConfig(const KeyboardConfig& config, const CommandLine& line, const LocalTime& time,
                                   std::ostream& out)
{
    const std::string text = BuildConfigText(config, FileLineName(line), time);
    return WriteOutput(line.output, FileBytesFromConfigText(text), out);
}

}  // namespace velno::cli
