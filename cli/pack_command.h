// velnoctl pack: the configuration image that is written to the keypad, made from a configuration file.
#pragma once

#include "cli/command.h"

namespace velno::cli {

extern const Command kPackCommand;

}  // namespace velno::cli
