/*
 * Assembles the texts printed for --help, for a command's --help and for --version, from constant
 * strings and the Command records. MainHelp writes the opening text first. Then, for each entry of
 * kGroups, it writes the heading, every command of that group and the group's note, and it ends
 * with the closing text. AppendListing formats one command's entry. CommandHelp puts a usage line
 * before the command's own help, and VersionText returns a string fixed at build time from
 * VELNOCTL_VERSION.
 */
#include "cli/help.h"

#include "cli/config_file.h"

#include <array>

#ifndef VELNOCTL_VERSION
#error "VELNOCTL_VERSION must be defined by the build"
#endif

namespace velno::cli {
namespace {

// The help texts state the input limit in words, so the build breaks if the limit changes without
// them. 64 << 20 is 67108864 bytes.
static_assert(kMaxConfigInputSize == std::size_t{64} << 20, "the help texts say 64 MiB");

constexpr std::string_view kMainStart = "Usage: velnoctl COMMAND [OPTION]... ARGUMENT...\n"
                                        "Work on keypad configuration files (.dat) and configuration images, and\n"
                                        "read and write the keypad's configuration.\n";

// Pairs a CommandGroup with the heading printed above its commands and a note printed after them,
// which may be empty.
struct Group {
    CommandGroup group;
    std::string_view heading;
    std::string_view note;  // after its commands
};

// This order is the order of the sections in the main help. A command whose group matches neither
// entry is not listed at all.
constexpr std::array kGroups = {
    Group{CommandGroup::Files, "Commands:", {}},
    Group{CommandGroup::Keypad, "Keypad commands:",
          "On Linux, users may open the keypad once 70-velno-keypad.rules is installed\n"
          "in the udev rules folder (e.g. /lib/udev/rules.d/); on Windows every user\n"
          "may open it.\n"},
};

constexpr std::string_view kMainEnd = "IN and IMAGE may be '-' for standard input. Without -o, or with -o -, the\n"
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
                                      "input; diff: 0 same, 1 different, 2 trouble. A read, write or station broken\n"
                                      "off by Ctrl-C or a termination request ends with 130 or 143.\n";

// A summary's lines go under the command, indented deeper than its name.
constexpr std::string_view kSummaryIndent = "        ";

// The version string literal is joined to the rest at compile time; the #error above stops a build
// that does not define it.
constexpr std::string_view kVersion = "velnoctl " VELNOCTL_VERSION "\n";

void AppendListing(std::string& text, const Command& command)
{
    text += "  ";
    text += command.name;
    if (!command.synopsis.empty()) {
        text += ' ';
        text += command.synopsis;
    }
    text += '\n';
    std::string_view summary = command.summary;
    // Each line of a summary gets its own indent. For example, the summary "a\nb" becomes two
    // lines under the name, each after eight spaces. A trailing line end adds no empty line, and
    // an empty summary adds nothing.
    while (!summary.empty()) {
        const std::size_t end = summary.find('\n');
        text += kSummaryIndent;
        text += summary.substr(0, end);
        text += '\n';
        // find gives npos for the last line, and npos + 1 would wrap to 0, so that case empties
        // the summary instead.
        summary = end == std::string_view::npos ? std::string_view{} : summary.substr(end + 1);
    }
}

}  // namespace

std::string MainHelp(std::span<const Command* const> commands)
{
    std::string text(kMainStart);
    for (const Group& group : kGroups) {
        text += '\n';
        text += group.heading;
        text += '\n';
        // The commands are scanned once per group, so within a group they keep the order of the
        // span that was passed in.
        for (const Command* command : commands) {
            if (command->group == group.group)
                AppendListing(text, *command);
        }
        // An empty note, as for the Files group, appends nothing.
        text += group.note;
    }
    // A blank line separates the last group from the closing text.
    text += '\n';
    text += kMainEnd;
    return text;
}

std::string CommandHelp(const Command& command)
{
    std::string text = "Usage: velnoctl ";
    text += command.name;
    // A command with an empty usage gets a usage line with its name alone, with no trailing space.
    if (!command.usage.empty()) {
        text += ' ';
        text += command.usage;
    }
    text += '\n';
    text += command.help;
    return text;
}

std::string_view VersionText() { return kVersion; }

}  // namespace velno::cli
