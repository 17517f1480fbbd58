#include "cli/local_time.h"

#include <array>
#include <chrono>
#include <cstdio>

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
    const std::tm fields = *local;
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &fields);
    if (length == 0)
        return std::nullopt;
    // The offset is the local time read as UTC less the moment: strftime's
    // %z is a zone's name rather than "+0800" on some C libraries.
    using namespace std::chrono;
    const sys_days day = year{fields.tm_year + 1900} / (fields.tm_mon + 1) / fields.tm_mday;
    const long long asUtc = duration_cast<seconds>(day.time_since_epoch()).count() + fields.tm_hour * 3600LL
        + fields.tm_min * 60LL + fields.tm_sec;
    const long long offset = asUtc - static_cast<long long>(moment);
    const long long minutes = (offset < 0 ? -offset : offset) / 60;
    std::array<char, 8> zone{};
    std::snprintf(zone.data(), zone.size(), "%c%02lld:%02lld", offset < 0 ? '-' : '+', minutes / 60 % 100,
                  minutes % 60);
    return std::string(text.data(), length) + zone.data();
}

}  // namespace velno::cli
