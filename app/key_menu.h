// The pop-up menu of a key of the main window: clear its shown layer or all
// of it, make it a layer switch, copy it, paste a copied key.
#pragma once

class QPoint;
class QWidget;

namespace velno {

// Shows the menu at `at` (global) over `parent` and returns the command
// chosen (ID_KEY_...), or 0 when the menu was closed. Paste is offered only
// when `canPaste`.
[[nodiscard]] int ChooseFromKeyMenu(QWidget* parent, const QPoint& at, bool canPaste);

}  // namespace velno
