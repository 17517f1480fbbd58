// The program's texts in the language in force.
//
// The language in force is chosen once at start-up (from Language.ini, or
// the system's default) and never changes while the program runs; a change
// takes effect through a restart. The key names are the exception: they are
// taken in the system's default language before Language.ini is applied.
#pragma once

#include "strings/string_table.h"

#include <QString>

#include <string_view>

namespace velno::platform {

// The system's user-interface language, as the program takes it before it
// has looked at Language.ini.
[[nodiscard]] Language SystemDefaultLanguage();

void SetLanguageInForce(Language language);
[[nodiscard]] Language LanguageInForce();

// String-table entry `id`; empty when the table lacks it.
[[nodiscard]] QString LoadString(int id);
[[nodiscard]] QString LoadString(Language language, int id);

// A text of a menu or dialog resource ("menu 128", "dialog 102").
[[nodiscard]] QString ResourceText(std::string_view resource, int id);

}  // namespace velno::platform
