// The Language menu's commands: the choice kept in Language.ini of the data
// folder, and the document handed to the instance the restart starts.
#pragma once

#include "app/config_document.h"
#include "strings/string_table.h"  // Language

namespace velno {

enum class LanguageSwitch {
    NotNeeded,  // the language chosen is the one in force
    Failed,  // no folder for the choice, or Language.ini not written (a box said so)
    HandedOver,  // restart: the next instance takes the document
    NotHandedOver,  // close, asking about unsaved changes as on any close
};

// Keeps the choice of `to` for the next start and hands `document` over to
// it.
[[nodiscard]] LanguageSwitch PrepareLanguageSwitch(Language to, const ConfigDocument& document);

}  // namespace velno
