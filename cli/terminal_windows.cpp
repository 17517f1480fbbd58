// Windows.
#include "cli/terminal.h"

#include <cstdio>
#include <io.h>

namespace velno::cli {

// _isatty returns any nonzero value for a terminal, so compare with zero.
bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace velno::cli
