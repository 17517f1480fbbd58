#include "app/keypad_keyboard_access.h"

#include "app/key_texts.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>

#include <vector>

namespace velno {

KeypadKeyboardAccess::KeypadKeyboardAccess(const KeypadControls& controls, const KeyboardConfig& config,
                                           const KeyNameTable& keyNames, Describe describe)
    : m_controls(controls)
    , m_config(config)
    , m_keyNames(keyNames)
    , m_describe(std::move(describe))
{
    // Tab walks the window top to bottom: the tool bar, the layer selector,
    // the keys as one reads them, the description.
    std::vector<QWidget*> chain;
    for (QAction* action : m_controls.toolBar.actions()) {
        QWidget* button = m_controls.toolBar.widgetForAction(action);
        if (button == nullptr || action->isSeparator())
            continue;
        button->setFocusPolicy(Qt::TabFocus);
        chain.push_back(button);
    }
    chain.push_back(&m_controls.layerSelector);
    for (const int k : KeysInReadingOrder())
        chain.push_back(&m_controls.keys[static_cast<std::size_t>(k)]);
    chain.push_back(&m_controls.description);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    // The description is read line by line from the keyboard as well.
    m_controls.description.setFocusPolicy(Qt::StrongFocus);
    m_controls.description.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // On Linux Qt names a combo box by the item it shows; what the box is
    // for goes out as its description there, and as its name elsewhere.
    m_controls.layerSelector.setAccessibleName(platform::LoadString(IDS_LAYER_SELECTOR_NAME));
    m_controls.layerSelector.setAccessibleDescription(platform::LoadString(IDS_LAYER_SELECTOR_NAME));
    m_controls.description.setAccessibleName(platform::LoadString(IDS_DESCRIPTION_NAME));
    NameStatus();
    NameAllKeys();

    qApp->installEventFilter(this);
}

bool KeypadKeyboardAccess::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // While the keyboard walks the menu bar, Enter opens a menu and
        // Escape leaves the bar, as in any menu.
        if (widget != &m_controls.menuBar && (widget == &m_controls.window || m_controls.window.isAncestorOf(widget))) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
    }
    const int k = KeyIndexOf(watched);
    if (k >= 0 && event->type() == QEvent::KeyPress && MoveKeyFocus(k, *static_cast<QKeyEvent*>(event)))
        return true;
    if ((k >= 0 || watched == &m_controls.description)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        DescribeFocus(k, *static_cast<QFocusEvent*>(event));
    return false;
}

int KeypadKeyboardAccess::KeyIndexOf(const QObject* object) const
{
    for (int k = 0; k < KeyCount; ++k) {
        if (object == &m_controls.keys[static_cast<std::size_t>(k)])
            return k;
    }
    return -1;
}

int KeypadKeyboardAccess::KeyboardFocusKey() const
{
    return m_controls.window.testAttribute(Qt::WA_KeyboardFocusChange) ? KeyIndexOf(QApplication::focusWidget()) : -1;
}

bool KeypadKeyboardAccess::MoveKeyFocus(int k, const QKeyEvent& event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    Towards direction = Towards::Left;
    switch (event.key()) {
    case Qt::Key_Left: direction = Towards::Left; break;
    case Qt::Key_Right: direction = Towards::Right; break;
    case Qt::Key_Up: direction = Towards::Up; break;
    case Qt::Key_Down: direction = Towards::Down; break;
    default: return false;
    }
    // At the keypad's edge the arrow is taken all the same: it never leaves
    // the keypad for another control.
    m_keyCursor.Enter(k);
    if (m_keyCursor.Move(direction)) {
        m_controls.window.setAttribute(Qt::WA_KeyboardFocusChange);
        m_controls.keys[static_cast<std::size_t>(m_keyCursor.Key())].setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void KeypadKeyboardAccess::DescribeFocus(int k, const QFocusEvent& event)
{
    // Once the keyboard is in use, the box describes the key with the focus
    // as it does the key under the pointer, and keeps it while the focus
    // goes on into the box to be read, or to the key's menu.
    if (!m_controls.window.testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    if (event.gotFocus()) {
        if (k >= 0)
            m_describe(k, true);
    } else if (event.reason() != Qt::PopupFocusReason && QApplication::focusWidget() != &m_controls.description) {
        m_describe(k, false);
    }
}

void KeypadKeyboardAccess::NameKey(int k)
{
    const AccessibleKeyTexts texts = AccessibleKeyTextsOf(m_config, m_keyNames, k);
    // Set only when changed: each change is announced to screen readers.
    CButtonCtrl& button = m_controls.keys[static_cast<std::size_t>(k)];
    if (button.accessibleName() != texts.name)
        button.setAccessibleName(texts.name);
    if (button.accessibleDescription() != texts.description)
        button.setAccessibleDescription(texts.description);
}

void KeypadKeyboardAccess::NameAllKeys()
{
    for (int k = 0; k < KeyCount; ++k)
        NameKey(k);
}

void KeypadKeyboardAccess::NameStatus()
{
    m_controls.status.setAccessibleName(platform::LoadString(IDS_STATUS_NAME).arg(m_controls.status.text()));
}

}  // namespace velno
