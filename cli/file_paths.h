// Paths as velnoctl has them: UTF-8 text from the command line. Windows
// names files in UTF-16, and a narrow path there would go through the ANSI
// code page and lose every character it lacks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace velno::cli {

[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view path);
[[nodiscard]] std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen by a UTF-8 path; on failure null with errno set. A folder that
// cannot be opened fails with EISDIR on Windows too, where the system
// itself says EACCES.
[[nodiscard]] std::FILE* OpenFile(std::string_view path, const char* mode);

}  // namespace velno::cli
