/*
 * Runs velnoctl on UTF-8 arguments: sets the standard streams' mode, styles errors by whether
 * standard error is a terminal, and runs the command.
 */
#include "cli/process.h"

#include "cli/binary_stdio.h"
#include "cli/terminal.h"
#include "cli/velnoctl.h"

#include <iostream>

namespace velno::cli {

int RunProcess(std::span<const std::string_view> args)
{
    UseBinaryStandardStreams();
    const ErrorStream errorStream = StandardErrorIsTerminal() ? ErrorStream::Terminal : ErrorStream::Plain;
    return RunVelnoctl(args, std::cin, std::cout, std::cerr, Environment::FromProcess(), errorStream);
}

}  // namespace velno::cli
