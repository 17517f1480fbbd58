// Prints velnoctl's registry of commands for the checks of the manual page
// and the completions (packaging/cli/*_test.sh): one line a command, its
// name and then its options besides -h and --help, each spelling of an
// option that takes a value followed by '='.
#include "cli/command_line.h"
#include "cli/commands.h"

#include <iostream>
#include <string>
#include <string_view>

int main()
{
    using namespace velno::cli;
    for (const Command* command : Commands()) {
        std::string line(command->name);
        for (const Option option : command->options) {
            const OptionSpelling spelling = SpellingOf(option);
            for (const std::string_view name : {spelling.shortName, spelling.longName}) {
                if (name.empty())
                    continue;
                line += ' ';
                line += name;
                if (spelling.takesValue)
                    line += '=';
            }
        }
        std::cout << line << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
