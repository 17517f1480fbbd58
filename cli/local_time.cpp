#include "cli/local_time.h"

namespace velno::cli {

std::optional<LocalTime> ToLocalTime(std::time_t moment)
{
    // std::localtime rather than a platform's reentrant variant keeps this
    // file standard C++; it fills one shared buffer, read at once.
    const std::tm* local = std::localtime(&moment);
    if (local == nullptr)
        return std::nullopt;
    return LocalTime{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                     local->tm_hour,        local->tm_min,     local->tm_sec};
}

}  // namespace velno::cli
