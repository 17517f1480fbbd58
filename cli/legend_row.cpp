/*
 * Defines the command row for velnoctl legend: the texts shown in command lists, usage lines and
 * --help, the six options it accepts, its single operand IN, and RunLegend as the function it
 * runs. No Qt type appears here, so the row compiles in every build.
 */
#include "cli/legend_command.h"

#include <array>

namespace velno::cli {
namespace {

// Deduced as a std::array of six Options; each has its own line in the help text below, so adding
// or dropping one means editing both.
constexpr std::array kOptions = {Option::Output, Option::Layer,  Option::Size,
                                 Option::Page,   Option::Labels, Option::Force};

}  // namespace

// constinit makes the compiler initialise the row before any code runs, so a static in another
// file that reads kLegendCommand never sees it unset. The help's limits (size 10 to 35, default
// 18, 300 dpi, a4 or letter) are only text here; nothing in this row checks them.
constinit const Command kLegendCommand{
    .name = "legend",
    .synopsis = "IN -o OUT.pdf|OUT.svg|OUT.png [--layer 1|2|3|all] [--size MM]\n"
                "         [--page a4|letter] [--labels FILE]",
    .summary = "draw a sheet of key legends to print and cut out",
    .usage = "IN -o OUT [--layer 1|2|3|all] [--size MM] [--page a4|letter]\n"
             "                          [--labels FILE] [--force]",
    .help = "Draw a sheet of key legends for the configuration file IN: every key's legend\n"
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
            "replaced as the other commands replace it. A velnoctl built without Qt\n"
            "cannot draw legends and says so. Exit status: 0 written, 1 IN or FILE cannot\n"
            "be read or OUT cannot be written, or no drawing in this build, 2 wrong usage.\n",
    .options = kOptions,
    .operandCount = 1,
    .missingOperand = "input file",
    .run = RunLegend,
};

}  // namespace velno::cli
