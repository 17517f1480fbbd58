/*
 * Reads SOURCE_DATE_EPOCH from the given Environment rather than the process, checks it strictly
 * and converts it, or else the clock's current time, with ToLocalTime.
 */
#include "cli/save_time.h"

#include "cli/local_time.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>

namespace velno::cli {
namespace {

Failure InvalidEpoch(std::string_view value, std::string_view why)
{
    return Failure{kExitUsage,
                   std::string(kSourceDateEpochVariable) + ": invalid value '" + std::string(value) + "' ("
                       + std::string(why) + ")"};
}

}  // namespace

Result<LocalTime> SaveTime(const Environment& environment)
{
    const std::optional<std::string_view> epoch = environment.Get(kSourceDateEpochVariable);
    if (!epoch) {
        const std::time_t now = std::time(nullptr);
        // std::time gives (time_t)-1 when no clock time is available.
        const std::optional<LocalTime> local = now == std::time_t(-1) ? std::nullopt : ToLocalTime(now);
        if (!local)
            return Failure{kExitFailed, "cannot read the current local time"};
        return *local;
    }

    const std::string_view text = *epoch;
    // Digits only: this refuses an empty value, a sign, spaces and hex, which from_chars would
    // accept ('-5') or stop early on.
    const bool digitsOnly =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly)
        return InvalidEpoch(text, "expected a decimal number of seconds since 1970-01-01 00:00 UTC");
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars fails past the int64 range; the time_t bound matters where time_t is narrower,
    // e.g. '3000000000' with a 32-bit time_t.
    if (error != std::errc() || end != text.data() + text.size()
        || seconds > static_cast<std::int64_t>(std::numeric_limits<std::time_t>::max()))
        return InvalidEpoch(text, "too large");
    // A value within time_t can still be beyond what localtime converts; that too is reported as
    // too large.
    const std::optional<LocalTime> local = ToLocalTime(static_cast<std::time_t>(seconds));
    if (!local)
        return InvalidEpoch(text, "too large");
    return *local;
}

}  // namespace velno::cli
