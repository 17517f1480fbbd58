// Qt's own texts (the file dialogs, the overwrite question, the standard
// context menus) in the language of the program.
#pragma once

#include "strings/string_table.h"  // Language

namespace velno::platform {

// Installs Qt's translations for `language` into the application; English
// needs none. Call after QApplication exists and before the first dialog is
// built. False when the translations are not on this machine: Qt's texts
// then stay English.
bool InstallQtTranslations(Language language);

}  // namespace velno::platform
