#include "cli/config_file.h"

#include "cli/input.h"
#include "cli/output.h"
#include "model/file_bytes.h"

#include <filesystem>
#include <string>

namespace velno::cli {
namespace {

// The name the program's save dialog offers.
constexpr std::string_view kDefaultFileName = "USER.dat";

std::string FileLineName(const CommandLine& line)
{
    if (line.name)
        return *line.name;
    if (line.output && *line.output != kStandardStreamArgument) {
        std::string name = std::filesystem::path(*line.output).filename().string();
        if (!name.empty())
            return name;
    }
    return std::string(kDefaultFileName);
}

}  // namespace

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
