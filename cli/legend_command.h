// velnoctl legend: a sheet of key legends, as PDF, SVG or PNG.
#pragma once

#include "cli/command.h"
#include "cli/command_line.h"

namespace velno::cli {

// Builds without Qt have no drawing and refuse the command.
[[nodiscard]] Outcome RunLegend(const CommandLine& line, const Streams& streams);

}  // namespace velno::cli
