// velnoctl legend: a sheet of key legends, as PDF, SVG or PNG.
#pragma once

#include "cli/command.h"

namespace velno::cli {

// The same row in every build (cli/legend_row.cpp); only RunLegend differs.
extern const Command kLegendCommand;

// Draws the sheet (cli/legend_command.cpp); builds without Qt have no
// drawing and refuse the command (cli/legend_command_absent.cpp).
[[nodiscard]] Outcome RunLegend(const CommandLine& line, const Streams& streams);

}  // namespace velno::cli
