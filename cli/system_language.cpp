/*
 * Takes the first variable in kUiLanguageVariables that is set and not empty. The system setting
 * is asked only when none is, and it decides alone. Otherwise the first colon-separated entry goes
 * to DefaultLanguage.
 */
#include "cli/system_language.h"

namespace velno::cli {

Language SystemLanguage(const Environment& environment)
{
    std::string_view language;
    for (const std::string_view name : kUiLanguageVariables) {
        const std::optional<std::string_view> value = environment.Get(name);
        if (value && !value->empty()) {
            language = *value;
            break;
        }
    }
    if (language.empty()) {
        if (const std::optional<Language> setting = UserInterfaceLanguageSetting())
            return *setting;
    }
    // LANGUAGE is a list of preferences ("zh_CN:en"); the first one counts.
    language = language.substr(0, language.find(':'));
    return DefaultLanguage({language});
}

}  // namespace velno::cli
