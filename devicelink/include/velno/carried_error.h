// An error code as it leaves the library. Where each module links the C++
// runtime statically (MinGW builds), every module has error categories of
// its own, and codes of two modules never compare equal. So the library
// hands out the value and which category it is of, and inline functions
// rebuild the code with the caller's own categories.
#pragma once

#include <system_error>

namespace velno {

struct CarriedError {
    enum class Category : int { None, Generic, System };
    Category category = Category::None;
    int value = 0;
};

[[nodiscard]] inline std::error_code Rebuilt(CarriedError carried)
{
    switch (carried.category) {
    case CarriedError::Category::None: return {};
    case CarriedError::Category::Generic: return {carried.value, std::generic_category()};
    case CarriedError::Category::System: return {carried.value, std::system_category()};
    }
    return std::make_error_code(std::errc::io_error);
}

}  // namespace velno
