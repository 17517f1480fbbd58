// Turning a moment into the local date and time written on a file's date line.
#pragma once

#include "model/config_text.h"

#include <ctime>
#include <optional>

namespace velno::cli {

// The moment in the local time zone of the process (TZ on Linux and macOS).
// Nothing when the C library cannot represent it. Not safe to call from two
// threads at once; velnoctl has one.
[[nodiscard]] std::optional<LocalTime> ToLocalTime(std::time_t moment);

}  // namespace velno::cli
