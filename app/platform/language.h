// The language of the user interface and Language.ini, where the program
// keeps the user's choice for its next start.
//
// Language.ini holds no text: exactly four bytes, one little-endian 32-bit
// language identifier (1033 English, 2052 Simplified Chinese).
#pragma once

#include "strings/string_table.h"  // Language

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace velno::platform {

// The language a stored identifier selects, by its primary language (the
// low ten bits): 0x04 Chinese, 0x09 English. Any other value selects none.
[[nodiscard]] std::optional<Language> LanguageFromIdentifier(std::uint32_t identifier);

// The identifier stored in the file: its first four bytes, little-endian; a
// shorter file fills the low-order bytes. Nothing when the file does not
// exist or cannot be read.
[[nodiscard]] std::optional<std::uint32_t> ReadLanguageFile(const std::filesystem::path& file);

// Creates or truncates the file and writes the four bytes; false when that
// failed.
[[nodiscard]] bool WriteLanguageFile(const std::filesystem::path& file, Language language);

}  // namespace velno::platform
