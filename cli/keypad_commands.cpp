#include "cli/keypad_commands.h"

#include "cli/config_file.h"
#include "cli/interrupt.h"
#include "cli/keypad_link.h"
#include "cli/keypad_transfers.h"
#include "cli/output.h"
#include "cli/save_time.h"
#include <velno/hid_interfaces.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace velno::cli {
namespace {

std::string Hex4(std::uint16_t value)
{
    std::array<char, 5> digits{};
    std::snprintf(digits.data(), digits.size(), "%04x", static_cast<unsigned>(value));
    return digits.data();
}

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string ListText(const std::vector<HidInterface>& interfaces)
{
    constexpr std::string_view PathHeader = "PATH";
    std::size_t pathWidth = PathHeader.size();
    for (const HidInterface& interface : interfaces)
        pathWidth = std::max(pathWidth, interface.path.size());

    std::string text = Padded(std::string(PathHeader), pathWidth) + "  VENDOR  PRODUCT  INTERFACE  KEYPAD\n";
    for (const HidInterface& interface : interfaces) {
        const std::string number = interface.interfaceNumber < 0 ? "-" : std::to_string(interface.interfaceNumber);
        std::string row = Padded(interface.path, pathWidth) + "  " + Padded(Hex4(interface.vendorId), 6) + "  "
            + Padded(Hex4(interface.productId), 7) + "  " + Padded(number, 9) + "  "
            + (interface.isKeypad ? "yes" : "");
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + '\n';
    }
    return text;
}

void Notice(std::ostream& err, const std::string& text)
{
    err << "velnoctl: " << text << '\n';
    err.flush();
}

}  // namespace

Outcome RunList(const CommandLine&, const Streams& streams)
{
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    const std::vector<HidInterface> interfaces = ListHidInterfaces();
    if (interfaces.empty()) {
        Notice(streams.err, "no HID interfaces");
        return kExitSuccess;
    }
    if (const std::optional<Failure> failure = WriteToStream(streams.out, ListText(interfaces)))
        return *failure;
    const bool keypadListed =
        std::any_of(interfaces.begin(), interfaces.end(), [](const HidInterface& i) { return i.isKeypad; });
    if (keypadListed && MayNotOpenKeypad())
        Notice(streams.err, NotPermitted().message);
    return kExitSuccess;
}

Outcome RunRead(const CommandLine& line, const Streams& streams)
{
    const Result<KeypadOptions> options = ParseKeypadOptions("read", line, streams);
    if (!options.HasValue())
        return options.Error();
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();

    std::array<std::uint8_t, kImageSize> image{};
    {
        KeypadLink link;
        if (const std::optional<Failure> failure = Connect(link, options.Value()))
            return *failure;
        const InterruptWatch interrupts;
        if (const std::optional<Failure> failure = ReadKeypad(link, image, "read", "reading", options.Value(), streams))
            return *failure;
    }
    if (const std::optional<Failure> failure = WriteConfig(ConfigFromReadImage(image), line, time.Value(), streams.out))
        return *failure;
    return kExitSuccess;
}

Outcome RunWrite(const CommandLine& line, const Streams& streams)
{
    const Result<KeypadOptions> options = ParseKeypadOptions("write", line, streams);
    if (!options.HasValue())
        return options.Error();
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    const Result<ConfigToWrite> toWrite = ReadConfigToWrite(line.operands[0], line, streams);
    if (!toWrite.HasValue())
        return toWrite.Error();

    KeypadLink link;
    if (const std::optional<Failure> failure = Connect(link, options.Value()))
        return *failure;
    const InterruptWatch interrupts;
    const WriteEnd end = WriteToKeypad(link, toWrite.Value(), line.verify, options.Value(), streams);
    if (!end.failure)
        return kExitSuccess;
    if (!end.differences.empty()) {
        std::string text;
        for (const std::string& difference : end.differences)
            text += difference + '\n';
        if (const std::optional<Failure> failure = WriteToStream(streams.out, text))
            return *failure;
    }
    return *end.failure;
}

}  // namespace velno::cli
