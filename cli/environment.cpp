/*
 * Keeps a map from variable name to value. FromProcess fills it from the running process, but only
 * with SOURCE_DATE_EPOCH and the interface language variables; tests build one from a list
 * instead. Get and Set look up and replace entries by name.
 */
#include "cli/environment.h"

#include <cstdlib>

namespace velno::cli {

Environment::Environment(std::initializer_list<std::pair<const std::string, std::string>> variables)
    : m_variables(variables)
{
}

Environment Environment::FromProcess()
{
    Environment environment;
    const auto take = [&environment](std::string_view name) {
        const std::string key(name);
        // An unset variable stays out of the map, while one set to an empty string is kept, so Get
        // can tell the two apart.
        if (const char* value = std::getenv(key.c_str()))
            environment.Set(key, value);
    };
    take(kSourceDateEpochVariable);
    for (const std::string_view name : kUiLanguageVariables)
        take(name);
    return environment;
}

std::optional<std::string_view> Environment::Get(std::string_view name) const
{
    // The transparent comparator std::less<> lets the string_view be looked up without building a
    // std::string.
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
        return std::nullopt;
    return std::string_view(found->second);
}

void Environment::Set(std::string name, std::string value)
{
    m_variables.insert_or_assign(std::move(name), std::move(value));
}

}  // namespace velno::cli
