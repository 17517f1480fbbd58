// Turning a moment into the local date and time: as written on a file's
// date line, and as the station stamps each keypad.
#pragma once

#include "model/config_text.h"

#include <ctime>
#include <optional>
#include <string>

namespace velno::cli {

// The moment in the local time zone of the process (TZ on Linux and macOS).
// Nothing when the C library cannot represent it. Not safe to call from two
// threads at once; velnoctl has one.
[[nodiscard]] std::optional<LocalTime> ToLocalTime(std::time_t moment);

// The moment in the local time zone as ISO 8601 with the offset from UTC,
// "2024-03-05T17:05:07+08:00". Nothing when the C library cannot represent
// it. As ToLocalTime, one thread at a time.
[[nodiscard]] std::optional<std::string> IsoLocalTime(std::time_t moment);

}  // namespace velno::cli
