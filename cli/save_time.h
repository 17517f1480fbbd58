// The time a written configuration file is dated with.
#pragma once

#include "cli/environment.h"
#include "cli/failure.h"
#include "model/config_text.h"

namespace velno::cli {

// SOURCE_DATE_EPOCH when it is set, else now, in local time. A value that is
// not a plain decimal number of seconds, or that the local time cannot show,
// is a usage failure: a reproducible build must not quietly get today's date.
[[nodiscard]] Result<LocalTime> SaveTime(const Environment& environment);

}  // namespace velno::cli
