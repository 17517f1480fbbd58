// The Language menu's commands: the choice kept in Language.ini of the data
// folder, and the document handed to the instance the restart starts.
#pragma once

#include "app/config_document.h"

namespace velno {

enum class LanguageSwitch {
    NotNeeded,  // the language chosen is the one in force
    Failed,  // no folder for the choice, or Language.ini not written (a box said so)
    HandedOver,  // restart: the next instance takes the document
    NotHandedOver,  // close, asking about unsaved changes as on any close
};

// Keeps the choice of Chinese (`toChinese`) or English for the next start
// and hands `document` over to it.
[[nodiscard]] LanguageSwitch PrepareLanguageSwitch(bool toChinese, const ConfigDocument& document);

}  // namespace velno
