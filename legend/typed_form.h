// Typed text as a font can draw it: where neither the font nor the fonts the
// toolkit falls back on hold the symbol for Enter, Tab or Space, the name in
// brackets stands in for it ("<Enter>"). Used by the key faces and the
// legends.
#pragma once

#include "model/key_name_table.h"
#include "model/typed_text.h"

#include <QFont>

namespace velno::legend {

[[nodiscard]] TypedForm DrawableForm(TypedForm form, const QFont& font, const KeyNameTable& names);

}  // namespace velno::legend
