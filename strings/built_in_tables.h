// The string tables compiled in: one row per table of strings/CMakeLists.txt,
// English first.
#pragma once

#include "strings/string_table.h"  // Language

#include <span>
#include <string_view>

namespace velno::resources {

struct BuiltInTable {
    Language language;
    // The table's text; a pointer, as the embedded text is defined in
    // another file.
    const std::string_view* source;
};

[[nodiscard]] std::span<const BuiltInTable> BuiltInTables();

}  // namespace velno::resources
