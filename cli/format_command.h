// velnoctl format: a configuration file rewritten exactly as the program saves it.
#pragma once

#include "cli/command.h"

namespace velno::cli {

extern const Command kFormatCommand;

}  // namespace velno::cli
