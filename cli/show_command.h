// velnoctl show: a configuration file listed readably, one setting a line.
#pragma once

#include "cli/command.h"

namespace velno::cli {

extern const Command kShowCommand;

}  // namespace velno::cli
