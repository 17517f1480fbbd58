// The library's side of CarriedError: compiled into the library only, so
// that the categories compared are the library's own.
#pragma once

#include <velno/carried_error.h>

#include <cerrno>

namespace velno::link {

[[nodiscard]] inline CarriedError Carry(const std::error_code& error)
{
    if (!error)
        return {};
    if (error.category() == std::generic_category())
        return {CarriedError::Category::Generic, error.value()};
    if (error.category() == std::system_category())
        return {CarriedError::Category::System, error.value()};
    // No other category reaches the boundary; should one, it still fails.
    return {CarriedError::Category::Generic, EIO};
}

}  // namespace velno::link
