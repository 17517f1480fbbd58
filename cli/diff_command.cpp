/*
 * Implements velnoctl diff. RunDiff reads both operands as configurations and brings each to the
 * form the keypad would hold with ConfigAsKeypadHoldsIt. It gets the differing settings from
 * DifferenceLines, prints them and turns the result into diff's own statuses. kDiffCommand ties
 * RunDiff to its help, its two operands and --force, and sets troubleStatus to kDiffTrouble.
 */
#include "cli/diff_command.h"

#include "cli/config_file.h"
#include "cli/describe.h"
#include "cli/diff.h"
#include "cli/input.h"
#include "cli/output.h"
#include "cli/system_language.h"

#include <array>
#include <string>
#include <vector>

namespace velno::cli {
namespace {

Outcome RunDiff(const CommandLine& line, const Streams& streams)
{
    // Both operands read from the same streams.in, which can be consumed only once. So '-' for
    // both is refused as wrong usage before anything is read.
    if (line.operands[0] == kStandardStreamArgument && line.operands[1] == kStandardStreamArgument)
        return UsageFailure("diff", "standard input can stand for only one of the files");
    // A is read completely before B. A failure on A returns at once, so B is not opened in that
    // case. Both files get the same acceptance, derived from --force.
    const Result<KeyboardConfig> a = ReadConfig(line.operands[0], streams.in, AcceptanceOf(line));
    if (!a.HasValue())
        return a.Error();
    const Result<KeyboardConfig> b = ReadConfig(line.operands[1], streams.in, AcceptanceOf(line));
    if (!b.HasValue())
        return b.Error();

    // Two files differ where the keypad would hold something else.
    const KeyNameTable names = KeyNames(SystemLanguage(streams.environment));
    const std::vector<std::string> lines =
        DifferenceLines(ConfigAsKeypadHoldsIt(a.Value()), ConfigAsKeypadHoldsIt(b.Value()), names);
    // All the output is built first and written in one call, so a write failure is reported once.
    // With no differences an empty string is written.
    std::string text;
    for (const std::string& difference : lines)
        text += difference + '\n';
    if (const std::optional<Failure> failure = WriteToStream(streams.out, text))
        return *failure;
    // The status comes from the lines, not from what was printed: no lines gives kDiffSame (0),
    // any line gives kDiffDifferent (1).
    return lines.empty() ? kDiffSame : kDiffDifferent;
}

// --force is the one option listed for diff.
constexpr std::array kOptions = {Option::Force};

}  // namespace

// Like the diff tool, diff has one status for every kind of trouble.
constinit const Command kDiffCommand{
    .name = "diff",
    .synopsis = "A B [--force]",
    .summary = "list the settings that two configuration files would program\n"
               "differently into the keypad",
    .usage = "A B [--force]",
    .help = "Tell whether the configuration files A and B would program the keypad\n"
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
            "be read, or is no keypad configuration).\n",
    .options = kOptions,
    .operandCount = 2,
    .missingOperand = "file to compare",
    .run = RunDiff,
    .troubleStatus = kDiffTrouble,
};

}  // namespace velno::cli
