// velnoctl: wires the process's arguments, streams and environment to the
// commands.
#include "cli/binary_stdio.h"
#include "cli/terminal.h"
#include "cli/velnoctl.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char* argv[])
{
    // Set before any standard stream is read or written, so every command sees the same mode.
    velno::cli::UseBinaryStandardStreams();
    // A zero argc gives an empty range instead of skipping past argv[0].
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const velno::cli::ErrorStream errorStream =
        velno::cli::StandardErrorIsTerminal() ? velno::cli::ErrorStream::Terminal : velno::cli::ErrorStream::Plain;
    // Its result is the process's exit status.
    return velno::cli::RunVelnoctl(args, std::cin, std::cout, std::cerr, velno::cli::Environment::FromProcess(),
                                   errorStream);
}
