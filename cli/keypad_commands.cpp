/*
 * Implements the keypad commands list, read and write. list prints a table of HID interfaces. read
 * connects a KeypadLink, fills a configuration image under an InterruptWatch and writes that image
 * as a file. write reads and checks its file first, then connects, writes and, with --verify,
 * reads back, printing any differences it gets. Each Run returns at its first failure and checks
 * VirtualKeypadFailure before touching a device. The three Command records tie each Run to its
 * help and its allowed options.
 */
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

// Gives four lower-case hexadecimal digits with leading zeros: the array holds four digits and the
// terminator, so 0x1a2 becomes "01a2".
std::string Hex4(std::uint16_t value)
{
    std::array<char, 5> digits{};
    std::snprintf(digits.data(), digits.size(), "%04x", static_cast<unsigned>(value));
    return digits.data();
}

// Pads on the right up to width but never cuts a longer text, so a row stays aligned only while
// its values fit their columns.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string ListText(const std::vector<HidInterface>& interfaces)
{
    // The path column is as wide as the longest path or the header, whichever is longer.
    constexpr std::string_view PathHeader = "PATH";
    std::size_t pathWidth = PathHeader.size();
    for (const HidInterface& interface : interfaces)
        pathWidth = std::max(pathWidth, interface.path.size());

    // The widths 6, 7 and 9 are the lengths of VENDOR, PRODUCT and INTERFACE, so each value starts
    // under its header.
    std::string text = Padded(std::string(PathHeader), pathWidth) + "  VENDOR  PRODUCT  INTERFACE  KEYPAD\n";
    for (const HidInterface& interface : interfaces) {
        // A negative interface number means the system gave none, and it is shown as '-'.
        const std::string number = interface.interfaceNumber < 0 ? "-" : std::to_string(interface.interfaceNumber);
        std::string row = Padded(interface.path, pathWidth) + "  " + Padded(Hex4(interface.vendorId), 6) + "  "
            + Padded(Hex4(interface.productId), 7) + "  " + Padded(number, 9) + "  "
            + (interface.isKeypad ? "yes" : "");
        // Trailing spaces are cut, such as the padded INTERFACE column of a row that is not the
        // keypad.
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + '\n';
    }
    return text;
}

// Each notice carries the program's name and is flushed, so it shows at once instead of waiting in
// the stream's buffer.
void Notice(std::ostream& err, const std::string& text)
{
    err << "velnoctl: " << text << '\n';
    err.flush();
}

Outcome RunList(const CommandLine&, const Streams& streams)
{
    // Any failure that VirtualKeypadFailure reports ends the command before the interfaces are
    // listed.
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    const std::vector<HidInterface> interfaces = ListHidInterfaces();
    // No interfaces is not an error: standard output stays empty and the status is 0.
    if (interfaces.empty()) {
        Notice(streams.err, "no HID interfaces");
        return kExitSuccess;
    }
    if (const std::optional<Failure> failure = WriteToStream(streams.out, ListText(interfaces)))
        return *failure;
    // The permission advice is given only when the keypad is in the table and MayNotOpenKeypad
    // says it cannot be opened. It goes to standard error after the table and leaves the status at
    // 0.
    const bool keypadListed =
        std::any_of(interfaces.begin(), interfaces.end(), [](const HidInterface& i) { return i.isKeypad; });
    if (keypadListed && MayNotOpenKeypad())
        Notice(streams.err, NotPermitted().message);
    return kExitSuccess;
}

Outcome RunRead(const CommandLine& line, const Streams& streams)
{
    // Options are parsed first, so wrong usage ends the command before the keypad or the clock is
    // consulted.
    const Result<KeypadOptions> options = ParseKeypadOptions("read", line, streams);
    if (!options.HasValue())
        return options.Error();
    if (const std::optional<Failure> failure = VirtualKeypadFailure())
        return *failure;
    // The save time is taken before connecting, so a failure of SaveTime costs no transfer.
    const Result<LocalTime> time = SaveTime(streams.environment);
    if (!time.HasValue())
        return time.Error();

    // When this block ends, the watch is destroyed and then the link, in reverse order of
    // creation. Both are gone before the file is written, so Ctrl-C during the file write is no
    // longer only noted.
    std::array<std::uint8_t, kImageSize> image{};
    {
        KeypadLink link;
        if (const std::optional<Failure> failure = Connect(link, options.Value()))
            return *failure;
        // The watch starts after Connect, so an interrupt while connecting still ends the process
        // at once; during the read it is only noted.
        const InterruptWatch interrupts;
        if (const std::optional<Failure> failure = ReadKeypad(link, image, "read", "reading", options.Value(), streams))
            return *failure;
    }
    // The file is written only after the whole image has come in, so a failed read leaves no
    // output.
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
    // IN is read and checked before connecting, so an unacceptable input never reaches the keypad.
    const Result<ConfigToWrite> toWrite = ReadConfigToWrite(line.operands[0], line, streams);
    if (!toWrite.HasValue())
        return toWrite.Error();

    KeypadLink link;
    if (const std::optional<Failure> failure = Connect(link, options.Value()))
        return *failure;
    // Here the link and the watch last until the function returns, so the difference lines below
    // are printed with the watch still in place.
    const InterruptWatch interrupts;
    const WriteEnd end = WriteToKeypad(link, toWrite.Value(), line.verify, options.Value(), streams);
    // No failure means the configuration was written and, with --verify, read back the same.
    if (!end.failure)
        return kExitSuccess;
    // A mismatch found by --verify comes with the differing settings. They are printed on standard
    // output before the failure is returned, and if that print fails, its failure is returned
    // instead.
    if (!end.differences.empty()) {
        std::string text;
        for (const std::string& difference : end.differences)
            text += difference + '\n';
        if (const std::optional<Failure> failure = WriteToStream(streams.out, text))
            return *failure;
    }
    return *end.failure;
}

// read takes neither --verify nor --force, and write takes neither --output nor --name.
constexpr std::array kReadOptions = {Option::Output,  Option::Name,     Option::Wait,
                                     Option::Timeout, Option::Progress, Option::Quiet};
constexpr std::array kWriteOptions = {Option::Verify,  Option::Force,    Option::Wait,
                                      Option::Timeout, Option::Progress, Option::Quiet};

}  // namespace

constinit const Command kListCommand{
    .name = "list",
    .group = CommandGroup::Keypad,
    .summary = "list the HID interfaces present, the keypad marked",
    .help = "List the HID interfaces present, one line each: the path, the vendor and\n"
            "product as four hexadecimal digits, the interface number ('-' when the system\n"
            "does not say) and 'yes' under KEYPAD for the keypad's configuration\n"
            "interface, after a header line. When there is none, standard output stays\n"
            "empty and 'no HID interfaces' is said on standard error. When the keypad is\n"
            "listed but this user may not open it, a line on standard error says how to\n"
            "allow it. The exit status is 0 in either case.\n"
            "\n"
            "  -h, --help   show this help\n",
    .run = RunList,
};

constinit const Command kReadCommand{
    .name = "read",
    .group = CommandGroup::Keypad,
    .synopsis = "[-o OUT] [--name NAME]",
    .summary = "read the keypad's configuration into a configuration file",
    .usage = "[-o OUT] [--name NAME] [--wait S] [--timeout S]",
    .help = "Read the keypad's configuration and write it as the program saves it.\n"
            "\n"
            "  -o, --output OUT   write to OUT instead of standard output; OUT is replaced\n"
            "                     whole, and only after the keypad has sent everything\n"
            "      --name NAME    file name for the file line (default: the name of OUT,\n"
            "                     else USER.dat)\n"
            "      --wait S       wait at most S seconds for the keypad (default 3)\n"
            "      --timeout S    give the read S seconds to end (default 30)\n"
            "      --progress     show the progress on standard error even when it is\n"
            "                     not a terminal, one line for each step\n"
            "      --quiet        show no progress\n"
            "  -h, --help         show this help\n"
            "\n"
            "S may have a decimal part, e.g. 0.5. On a terminal the progress is a bar on\n"
            "standard error. The date line shows SOURCE_DATE_EPOCH when it is set, else\n"
            "the current time. Exit status: 0 read, 1 no keypad or the read failed or did\n"
            "not end in time, 2 wrong usage.\n",
    .options = kReadOptions,
    .run = RunRead,
};

constinit const Command kWriteCommand{
    .name = "write",
    .group = CommandGroup::Keypad,
    .synopsis = "IN [--verify] [--force]",
    .summary = "write a configuration file into the keypad",
    .usage = "IN [--verify] [--force] [--wait S] [--timeout S]",
    .help = "Write the configuration file IN into the keypad, as the program does.\n"
            "\n"
            "      --verify       read the configuration back afterwards and compare it\n"
            "                     with IN as the keypad holds it; each difference is\n"
            "                     listed on standard output as 'velnoctl diff IN KEYPAD'\n"
            "                     lists it\n"
            "      --force        write IN even when nothing of a keypad configuration is\n"
            "                     found in it: the keypad gets the fixed values\n"
            "      --wait S       wait at most S seconds for the keypad (default 3)\n"
            "      --timeout S    give the write, and the read of --verify, S seconds\n"
            "                     each to end (default 30)\n"
            "      --progress     show the progress on standard error even when it is\n"
            "                     not a terminal, one line for each step\n"
            "      --quiet        show no progress\n"
            "  -h, --help         show this help\n"
            "\n"
            "IN may be '-' for standard input. S may have a decimal part, e.g. 0.5. On a\n"
            "terminal the progress is a bar on standard error. A value of IN that can\n"
            "only be sent changed (a negative key property goes as its low byte, a\n"
            "track on/off other than 0 or 1 as on) is named in a warning on standard\n"
            "error before anything is sent. Exit status: 0 written (and the same when\n"
            "read back), 1 IN cannot be read, no keypad, the write failed or did not\n"
            "end in time, or the keypad holds something else than IN, 2 wrong usage,\n"
            "or IN is no keypad configuration (without --force) or larger than 64 MiB.\n",
    .options = kWriteOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunWrite,
};

}  // namespace velno::cli
