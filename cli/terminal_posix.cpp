// Linux and macOS.
#include "cli/terminal.h"

#include <unistd.h>

namespace velno::cli {

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace velno::cli
