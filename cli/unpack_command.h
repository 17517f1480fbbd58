// velnoctl unpack: a configuration image turned into a configuration file.
#pragma once

#include "cli/command.h"

namespace velno::cli {

extern const Command kUnpackCommand;

}  // namespace velno::cli
