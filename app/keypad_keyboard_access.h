// The main window from the keyboard and for screen readers: Escape and Enter
// kept from its controls (a press would click a button), the tab order
// (tool bar, layer selector, the keys as one reads them, the description),
// the arrow keys from key to key over the keypad, the description following
// the key with the focus, and the accessible names of the keys, the layer
// selector, the description and the USB status.
#pragma once

#include "app/button_ctrl.h"
#include "app/keypad_cursor.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QObject>

#include <functional>
#include <span>

class QComboBox;
class QFocusEvent;
class QKeyEvent;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QToolBar;

namespace velno {

struct KeypadControls {
    QWidget& window;
    QMenuBar& menuBar;
    QToolBar& toolBar;
    QComboBox& layerSelector;
    std::span<CButtonCtrl, KeyCount> keys;
    QPlainTextEdit& description;
    QLabel& status;
};

class KeypadKeyboardAccess : public QObject {
public:
    // Describes key k in the description box, or empties it (on false).
    using Describe = std::function<void(int k, bool on)>;

    // Sets up the tab order and the names of `controls`, which outlive this,
    // and follows their keys and focus in the whole application. Keys are
    // named from `config`.
    KeypadKeyboardAccess(const KeypadControls& controls, const KeyboardConfig& config, const KeyNameTable& keyNames,
                         Describe describe);

    // The key whose focus the keyboard shows, or -1.
    [[nodiscard]] int KeyboardFocusKey() const;

    // Names key k after what it sends on the shown layer.
    void NameKey(int k);
    void NameAllKeys();
    // Names the status after the text it shows.
    void NameStatus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] int KeyIndexOf(const QObject* object) const;
    // Whether the arrow key `event` was taken to move the focus from key k.
    [[nodiscard]] bool MoveKeyFocus(int k, const QKeyEvent& event);
    // The description box after `event` on key k, or on the box (k = -1).
    void DescribeFocus(int k, const QFocusEvent& event);

    KeypadControls m_controls;
    const KeyboardConfig& m_config;
    const KeyNameTable& m_keyNames;
    Describe m_describe;
    KeypadCursor m_keyCursor;  // where the arrow keys are on the keypad
};

}  // namespace velno
