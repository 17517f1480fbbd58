// Where the main window's controls go, in pixels: the placements of dialog
// 102 in dialog units of the dialog font, the Chinese window's other size,
// and the tool bar, whose height is in pixels whatever the font.
#pragma once

#include "model/keyboard_config.h"
#include "strings/string_table.h"

#include <QRect>
#include <QSize>

#include <array>

class QFont;

namespace velno {

struct MainWindowLayout {
    QSize client;  // the client area below the menu bar
    QRect keypadFrame;
    QRect layerGroup;
    QRect layerSelector;  // its drop-down; the closed box is one line high
    QRect statusPicture;
    QRect statusText;
    std::array<QRect, KeyCount> keys;
    QRect description;
};

// The layout for `font` in `language`, below a tool bar `toolBarHeight`
// pixels high.
[[nodiscard]] MainWindowLayout LayOutMainWindow(const QFont& font, Language language, int toolBarHeight);

}  // namespace velno
