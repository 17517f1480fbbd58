/*
 * Implements velnoctl show: RunShow reads IN, names keys in the system's language and writes
 * ShowText's listing to standard output; kShowCommand is the command's row, whose help documents
 * the listing's format.
 */
#include "cli/show_command.h"

#include "cli/config_file.h"
#include "cli/describe.h"
#include "cli/output.h"
#include "cli/show.h"
#include "cli/system_language.h"

#include <array>

namespace velno::cli {
namespace {

Outcome RunShow(const CommandLine& line, const Streams& streams)
{
    // The same read as pack's, so both refuse or accept the same files.
    const Result<KeyboardConfig> config = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!config.HasValue())
        return config.Error();
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    // Always standard output, since show takes no -o; a write error becomes kExitFailed.
    if (const std::optional<Failure> failure = WriteToStream(streams.out, ShowText(config.Value(), names)))
        return *failure;
    return kExitSuccess;
}

// Only --force: show has no -o.
constexpr std::array kOptions = {Option::Force};

}  // namespace

// No .group is given, so the row takes that field's default, unlike station's
// CommandGroup::Keypad; the line formats the help describes must agree with ShowText and the
// settings it is built from.
constinit const Command kShowCommand{
    .name = "show",
    .synopsis = "IN [--force]",
    .summary = "list the keys by layer, the card tracks and the key properties",
    .usage = "IN [--force]",
    .help = "List the configuration file IN readably, one 'setting: value' line each:\n"
            "\n"
            "  key K layer L: NAMES  typed: TEXT\n"
            "                             what key K (1..21) sends on layer L (1..3),\n"
            "                             names joined by ' + ', then what it types as\n"
            "                             its face in VelnoU reads; or (empty)\n"
            "  key K: switch to layer N (LN)\n"
            "                             a key that switches layers, for all its layers\n"
            "  track T: on|off            card track T (1..3), then its 'Enter after data',\n"
            "                             'prefix' and 'suffix' lines\n"
            "  Key Batter: on|off\n"
            "  Keystroke sounding: on|off\n"
            "  sound mode: For All Key|For Specified Key\n"
            "\n"
            "A value a file holds beyond these words is shown as its number. Key names\n"
            "follow the system's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).\n"
            "IN may be '-' for standard input. Without --force, an IN in which nothing\n"
            "of a keypad configuration is found is refused with exit status 2, as is an\n"
            "IN larger than 64 MiB.\n"
            "\n"
            "      --force  read IN even when nothing of a keypad configuration is found\n"
            "               in it: the settings it does not hold are shown at their\n"
            "               fixed values\n"
            "  -h, --help   show this help\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunShow,
};

}  // namespace velno::cli
