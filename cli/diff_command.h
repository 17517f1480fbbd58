// velnoctl diff: the settings that two configuration files would program differently into the keypad.
#pragma once

#include "cli/command.h"

namespace velno::cli {

extern const Command kDiffCommand;

}  // namespace velno::cli
