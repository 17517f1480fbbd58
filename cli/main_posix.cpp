// velnoctl's entry point: the arguments are bytes, UTF-8 by convention.
#include "cli/process.h"

#include <string_view>
#include <vector>

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return velno::cli::RunProcess(args);
}
