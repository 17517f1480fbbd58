#include "cli/local_time.h"

#include <array>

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

std::optional<std::string> IsoLocalTime(std::time_t moment)
{
    const std::tm* local = std::localtime(&moment);
    if (local == nullptr)
        return std::nullopt;
    // %z gives the offset as "+0800"; ISO 8601's extended form has "+08:00".
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", local);
    std::string iso(text.data(), length);
    if (length < 5 || (iso[length - 5] != '+' && iso[length - 5] != '-'))
        return std::nullopt;
    iso.insert(iso.size() - 2, 1, ':');
    return iso;
}

}  // namespace velno::cli
