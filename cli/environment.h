// The environment variables velnoctl looks at, handed to the commands as a
// value so that tests can set them without touching the process.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velno::cli {

// Seconds since 1970-01-01 00:00 UTC to write on a file's date line instead
// of the current time, so that a file can be rebuilt byte for byte.
inline constexpr std::string_view kSourceDateEpochVariable = "SOURCE_DATE_EPOCH";

// The system's user-interface language, in the order they are consulted.
inline constexpr std::array<std::string_view, 4> kUiLanguageVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class Environment {
public:
    Environment() = default;
    Environment(std::initializer_list<std::pair<const std::string, std::string>> variables);

    // The variables above as the process has them.
    [[nodiscard]] static Environment FromProcess();

    // Nothing when the variable is not set; a set variable may be empty.
    [[nodiscard]] std::optional<std::string_view> Get(std::string_view name) const;
    void Set(std::string name, std::string value);

private:
    std::map<std::string, std::string, std::less<>> m_variables;
};

}  // namespace velno::cli
