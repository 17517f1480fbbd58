/*
 * Without Qt, RunLegend draws nothing and always fails with kExitFailed.
 */
#include "cli/legend_command.h"

namespace velno::cli {

Outcome RunLegend(const CommandLine&, const Streams&)
{
    return Failure{kExitFailed, "legend: this velnoctl was built without Qt and cannot draw legends"};
}

}  // namespace velno::cli
