// What the main window says of a key: the text on its face, its description
// on all three layers, what screen readers call it, and the description cut
// to its box. Pure functions of the configuration and the string tables of
// the language in force.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QString>

namespace velno {

// The names of key k's codes on layer index `layer`, joined by `separator`.
[[nodiscard]] QString SequenceText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k, int layer,
                                   const char* separator);

// Key k's face: its switch ("L2"), or its codes on the shown layer one per
// line.
[[nodiscard]] QString KeyFaceText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k);

// Key k on all three layers as the description box has it, uncut, each
// line ending in CR LF; empty for a key that sends nothing.
[[nodiscard]] QString KeyDescriptionText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k);

struct AccessibleKeyTexts {
    QString name;  // the key's number, the shown layer and what it sends there
    QString description;  // the description box's lines, LF between them
};

// What screen readers say of key k.
[[nodiscard]] AccessibleKeyTexts AccessibleKeyTextsOf(const KeyboardConfig& config, const KeyNameTable& keyNames,
                                                      int k);

// The description as the box shows it: `text` as it stands when it fits in
// `boxWidth` pixels (`textWidth` being its width as one line); otherwise an
// estimate of the characters that fit, less ten, cut just after its last "+"
// and followed by " ...".
[[nodiscard]] QString CutDescription(const QString& text, int textWidth, int boxWidth);

}  // namespace velno
