#include "cli/help.h"

#include "cli/config_file.h"

#include <array>
#include <utility>

#ifndef VELNOCTL_VERSION
#error "VELNOCTL_VERSION must be defined by the build"
#endif

namespace velno::cli {
namespace {

static_assert(kMaxConfigInputSize == std::size_t{64} << 20, "the help texts say 64 MiB");

constexpr std::string_view kMain = "Usage: velnoctl COMMAND [OPTION]... ARGUMENT...\n"
                                   "Work on keypad configuration files (.dat) and configuration images, and\n"
                                   "read and write the keypad's configuration.\n"
                                   "\n"
                                   "Commands:\n"
                                   "  format IN [-o OUT] [--name NAME] [--force]\n"
                                   "        rewrite a configuration file exactly as the program saves it\n"
                                   "  show IN [--force]\n"
                                   "        list the keys by layer, the card tracks and the key properties\n"
                                   "  pack IN [-o IMAGE] [--force]\n"
                                   "        make the 4288-byte image that is written to the keypad\n"
                                   "  unpack IMAGE [-o OUT] [--name NAME] [--from read|write]\n"
                                   "        turn a configuration image into a configuration file\n"
                                   "  diff A B [--force]\n"
                                   "        list the settings that two configuration files would program\n"
                                   "        differently into the keypad\n"
                                   "  legend IN -o OUT.pdf|OUT.svg|OUT.png [--layer 1|2|3|all] [--size MM]\n"
                                   "         [--page a4|letter] [--labels FILE]\n"
                                   "        draw a sheet of key legends to print and cut out\n"
                                   "\n"
                                   "Keypad commands:\n"
                                   "  list\n"
                                   "        list the HID interfaces present, the keypad marked\n"
                                   "  read [-o OUT] [--name NAME]\n"
                                   "        read the keypad's configuration into a configuration file\n"
                                   "  write IN [--verify] [--force]\n"
                                   "        write a configuration file into the keypad\n"
                                   "On Linux, users may open the keypad once 70-velno-keypad.rules is installed\n"
                                   "in the udev rules folder (e.g. /lib/udev/rules.d/).\n"
                                   "\n"
                                   "IN and IMAGE may be '-' for standard input. Without -o, or with -o -, the\n"
                                   "output goes to standard output. An IN in which nothing of a keypad\n"
                                   "configuration is found, an empty one among them, is refused unless --force\n"
                                   "is given; an IN larger than 64 MiB is always refused.\n"
                                   "\n"
                                   "An OUT that is a regular file is replaced whole, on disk, or left as it was;\n"
                                   "a symbolic link is followed, a hard link is split (its other names keep the\n"
                                   "old content), and a read-only OUT is refused. A FIFO, a terminal or\n"
                                   "/dev/stdout is written where it stands; a block device or a folder is\n"
                                   "refused.\n"
                                   "\n"
                                   "Options:\n"
                                   "  -h, --help     show this help; after a command, that command's help\n"
                                   "      --version  show the version\n"
                                   "\n"
                                   "Environment:\n"
                                   "  SOURCE_DATE_EPOCH   date written files with this many seconds since\n"
                                   "                      1970-01-01 00:00 UTC, shown in local time (TZ)\n"
                                   "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
                                   "                      key names in Simplified Chinese when the first one set\n"
                                   "                      starts with 'zh', else in English\n"
                                   "  VELNO_VIRTUAL_KEYPAD\n"
                                   "                      talk to a virtual keypad kept in this file instead of\n"
                                   "                      USB; it is plugged in while the file exists\n"
                                   "\n"
                                   "Exit status: 0 success, 1 a file could not be read or written or the keypad\n"
                                   "failed or was in use by another program, 2 wrong usage or unacceptable\n"
                                   "input; diff: 0 same, 1 different, 2 trouble. A read or write broken off by\n"
                                   "Ctrl-C or a termination request ends with 130 or 143.\n";

constexpr std::string_view kFormat = "Usage: velnoctl format IN [-o OUT] [--name NAME] [--force]\n"
                                     "Read the configuration file IN and write it again exactly as the program\n"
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
                                     "64 MiB.\n";

constexpr std::string_view kShow = "Usage: velnoctl show IN [--force]\n"
                                   "List the configuration file IN readably, one 'setting: value' line each:\n"
                                   "\n"
                                   "  key K layer L: NAMES       what key K (1..21) sends on layer L (1..3),\n"
                                   "                             names joined by ' + ', or (empty)\n"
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
                                   "  -h, --help   show this help\n";

constexpr std::string_view kPack = "Usage: velnoctl pack IN [-o IMAGE] [--force]\n"
                                   "Make the configuration image that the program writes to the keypad for the\n"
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
                                   "0 or 1 as on) is named in a warning on standard error.\n";

constexpr std::string_view kUnpack = "Usage: velnoctl unpack IMAGE [-o OUT] [--name NAME] [--from read|write]\n"
                                     "Turn a configuration image into a configuration file, as the program does\n"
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
                                     "refused with exit status 2.\n";

constexpr std::string_view kDiff = "Usage: velnoctl diff A B [--force]\n"
                                   "Tell whether the configuration files A and B would program the keypad\n"
                                   "differently: each is compared as the keypad holds it once written (what\n"
                                   "it cannot store, such as 'Enter after data' of a track that is off, is no\n"
                                   "difference), and one line is printed for each setting that differs, in the\n"
                                   "order 'velnoctl show' lists them:\n"
                                   "\n"
                                   "  SETTING: VALUE IN A | VALUE IN B\n"
                                   "\n"
                                   "for example 'key 3 layer 2: Delay0.5s | (empty)'. SETTING and the values are\n"
                                   "written as 'velnoctl show' writes them. Keys are compared on layers 1..3;\n"
                                   "two keys that both switch layers are compared by their switch alone, in one\n"
                                   "'key K' line, and a key that switches layers against one that does not\n"
                                   "layer by layer, its switch standing on each layer. Either file may be '-'\n"
                                   "for standard input.\n"
                                   "\n"
                                   "      --force  read A and B even when nothing of a keypad configuration is\n"
                                   "               found in them\n"
                                   "  -h, --help   show this help\n"
                                   "\n"
                                   "Exit status: 0 no differences, 1 differences, 2 trouble (a file that cannot\n"
                                   "be read, or is no keypad configuration).\n";

constexpr std::string_view kList = "Usage: velnoctl list\n"
                                   "List the HID interfaces present, one line each: the path, the vendor and\n"
                                   "product as four hexadecimal digits, the interface number ('-' when the system\n"
                                   "does not say) and 'yes' under KEYPAD for the keypad's configuration\n"
                                   "interface, after a header line. When there is none, standard output stays\n"
                                   "empty and 'no HID interfaces' is said on standard error. When the keypad is\n"
                                   "listed but this user may not open it, a line on standard error says how to\n"
                                   "allow it. The exit status is 0 in either case.\n"
                                   "\n"
                                   "  -h, --help   show this help\n";

constexpr std::string_view kRead = "Usage: velnoctl read [-o OUT] [--name NAME] [--wait S] [--timeout S]\n"
                                   "Read the keypad's configuration and write it as the program saves it.\n"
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
                                   "not end in time, 2 wrong usage.\n";

constexpr std::string_view kWrite = "Usage: velnoctl write IN [--verify] [--force] [--wait S] [--timeout S]\n"
                                    "Write the configuration file IN into the keypad, as the program does.\n"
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
                                    "or IN is no keypad configuration (without --force) or larger than 64 MiB.\n";

constexpr std::string_view kLegend =
    "Usage: velnoctl legend IN -o OUT [--layer 1|2|3|all] [--size MM] [--page a4|letter]\n"
    "                          [--labels FILE] [--force]\n"
    "Draw a sheet of key legends for the configuration file IN: every key's legend\n"
    "at its place on the keypad, with cut marks and a 50 mm ruler, to print and\n"
    "cut out for the keypad's clear keycaps.\n"
    "\n"
    "  -o, --output OUT   the sheet's file; its name's ending sets the format:\n"
    "                     .pdf (every page), .svg or .png (one page, at 300 dpi)\n"
    "      --layer L      the legends of layer 1, 2 or 3, as many copies as fit\n"
    "                     on the page, or all three layers (default all)\n"
    "      --size MM      a normal key's legend is MM millimetres square, from 10\n"
    "                     to 35 (default 18); keys sit MM + 1 mm apart\n"
    "      --page P       a4 or letter paper (default a4)\n"
    "      --labels FILE  the legends' own texts, from a legend file (default:\n"
    "                     IN.legend when there is one)\n"
    "      --force        draw IN even when nothing of a keypad configuration is\n"
    "                     found in it\n"
    "  -h, --help         show this help\n"
    "\n"
    "A legend shows its key's names as 'velnoctl show' lists them, joined by\n"
    "' + ' (numeric-pad keys without their prefix), the layer's name for a layer\n"
    "key, nothing for an empty key; a legend file gives any key on any layer a\n"
    "text of its own. Text that does not fit wraps, then ends in '...'. Print the\n"
    "sheet at its actual size: the ruler measures 50 mm when nothing was scaled.\n"
    "All three layers go on one page when they fit, else on a page each; SVG and\n"
    "PNG hold one page, so a sheet of more pages is refused for them. OUT is\n"
    "replaced as the other commands replace it. Builds without Qt have no legend\n"
    "command. Exit status: 0 written, 1 IN or FILE cannot be read or OUT cannot be\n"
    "written, 2 wrong usage.\n";

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCommands = {{
    {"format", kFormat},
    {"show", kShow},
    {"pack", kPack},
    {"unpack", kUnpack},
    {"diff", kDiff},
    {"list", kList},
    {"read", kRead},
    {"write", kWrite},
    {"legend", kLegend},
}};

constexpr std::string_view kVersion = "velnoctl " VELNOCTL_VERSION "\n";

}  // namespace

std::string_view MainHelp() { return kMain; }

std::optional<std::string_view> CommandHelp(std::string_view command)
{
    for (const auto& [name, help] : kCommands) {
        if (name == command)
            return help;
    }
    return std::nullopt;
}

std::string_view VersionText() { return kVersion; }

}  // namespace velno::cli
