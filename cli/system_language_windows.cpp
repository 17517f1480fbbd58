// Windows keeps the user's display language in the user's settings.
#include "cli/system_language.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace velno::cli {

std::optional<Language> UserInterfaceLanguageSetting()
{
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::SimplifiedChinese : Language::English;
}

}  // namespace velno::cli
