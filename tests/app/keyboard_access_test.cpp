// The main window without a mouse, offscreen: the arrow keys over the
// keypad's grid, the tab order, the focus ring, the key menu from the
// keyboard, the description that follows the focus, and what screen readers
// are told of the keys and the window in both languages.
#include "app/zirel_unp_app.h"
#include "app/zirel_unp_dlg.h"
#include "tests/app/dialog_test_support.h"
#include <velno/virtual_keypad.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Registers the language type with Qt's meta-type system, which QTest needs before it can hold a
// Language in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(velno::Language)

using namespace velno;
using namespace velno::testing;

namespace {

// Key codes placed on keys with SetCodes; with the English names that init loads, the tests expect
// them to read as F1, A and LShift in the names and descriptions.
constexpr KeyCode kF1 = 1;
constexpr KeyCode kA = 42;
constexpr KeyCode kLShift = 54;

// Returns the text that screen readers are given for the widget. When there is no interface, it
// returns a marker that matches no expected text, so the comparison fails and shows what went
// wrong.
QString AccessibleText(QWidget& widget, QAccessible::Text text)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face != nullptr ? face->text(text) : QStringLiteral("<no accessible interface>");
}

// Any word other than left, right or up gives Down, so a misspelt arrow in the test data moves
// down instead of failing on its own.
Qt::Key ArrowKey(const QString& word)
{
    if (word == QLatin1String("left"))
        return Qt::Key_Left;
    if (word == QLatin1String("right"))
        return Qt::Key_Right;
    if (word == QLatin1String("up"))
        return Qt::Key_Up;
    return Qt::Key_Down;
}

// What the next pop-up menu showed, and where.
struct SeenMenu {
    // The text of every action in order, so that the menus opened by mouse and by keyboard can be
    // compared item by item.
    QStringList items;
    // The menu's position when the timer saw it; a pop-up menu is a window of its own, so this is
    // in screen coordinates.
    QPoint at;
};

// What ChooseInNextMenu is told to close the menu with.
constexpr int kNoCommand = -1;

// Notes the next pop-up menu and chooses `commandId` from it, or closes it
// when no item has that command.
void ChooseInNextMenu(int commandId, std::optional<SeenMenu>& seen)
{
    // The timer has to be started before the call that opens the menu, because the menu runs its
    // own event loop and the timer fires inside it. `seen` is captured by reference, so the caller
    // must keep it alive and wait at least 50 ms.
    QTimer::singleShot(50, [commandId, &seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No menu open by then: `seen` stays empty, and that is how a test learns that no menu
        // opened.
        if (menu == nullptr)
            return;
        seen = SeenMenu{{}, menu->pos()};
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            seen->items << action->text();
            // Only actions that carry data can match, so separators and items without a command
            // are never chosen.
            if (action->data().isValid() && action->data().toInt() == commandId)
                chosen = action;
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        // The item is made current and chosen with Return, the way a keyboard user would choose
        // it.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

}  // namespace

// All tests share one application object, and a test has a window only once Window() is called.
// init resets the shared configuration, and cleanup destroys the window, so each test builds its
// window from its own settings and language.
class KeyboardAccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arrowKeysFollowTheGrid_data();
    void arrowKeysFollowTheGrid();
    void spaceOpensTheBoardOnTheFocusedKey();
    void tabWalksTheWindowTopToBottom();
    void focusRingWaitsForTheKeyboard_data();
    void focusRingWaitsForTheKeyboard();
    void keyMenuFromTheKeyboardOpensAtTheKey_data();
    void keyMenuFromTheKeyboardOpensAtTheKey();
    void descriptionFollowsTheKeyboard();
    void keyNames_data();
    void keyNames();
    void namesFollowTheLayerAndTheKey();
    void windowPartsHaveNames_data();
    void windowPartsHaveNames();
    void statusNameFollowsTheKeypad();

private:
    [[nodiscard]] CZirelUnpDlg& Window();
    // The window, active, with key k holding the focus.
    [[nodiscard]] CZirelUnpDlg& WindowWithFocusOn(int k);

    // Lives until the test object is destroyed, so the keypad file and the data home set in
    // initTestCase stay valid for every test.
    std::unique_ptr<QTemporaryDir> m_home;
    // The keypad counts as plugged in while this file exists. statusNameFollowsTheKeypad creates
    // and deletes it, and init removes it.
    QString m_keypadFile;
    CZirelUnpApp m_app;
    // Created on the first call to Window() and reset in cleanup. A test must set the language and
    // the codes it wants before that first call.
    std::unique_ptr<CZirelUnpDlg> m_dlg;
};

void KeyboardAccessTest::initTestCase()
{
    // A virtual keypad, unplugged until a test creates its state file.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_keypadFile = m_home->filePath(QStringLiteral("keypad.state"));
    // Set before any window is created, so every window watches this file rather than a real
    // keypad.
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_keypadFile));
    // Data the program keeps under the user's data directory goes into the temporary directory, so
    // nothing is read from an earlier run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
}

void KeyboardAccessTest::init()
{
    // Each test starts in English, with the keypad unplugged and the default configuration.
    // Removing a file that is not there only returns false, which is ignored here.
    platform::SetLanguageInForce(Language::English);
    QFile::remove(m_keypadFile);
    InitDefaults(m_app.m_config);
    LoadEnglishKeyNames(m_app.m_keyNames);
}

void KeyboardAccessTest::cleanup() { m_dlg.reset(); }

CZirelUnpDlg& KeyboardAccessTest::Window()
{
    // The window is built once per test and shown right away. Later calls return the same window,
    // whatever has changed in the configuration since.
    if (!m_dlg) {
        m_dlg = std::make_unique<CZirelUnpDlg>(m_app.m_config, m_app.m_keyNames);
        m_dlg->show();
    }
    return *m_dlg;
}

CZirelUnpDlg& KeyboardAccessTest::WindowWithFocusOn(int k)
{
    CZirelUnpDlg& dlg = Window();
    dlg.activateWindow();
    // Failing to become active only warns; the focus is still set, and the test's own comparisons
    // decide the outcome.
    if (!QTest::qWaitForWindowActive(&dlg))
        qWarning("the window did not become active");
    dlg.KeyButton(k).setFocus(Qt::OtherFocusReason);
    return dlg;
}

void KeyboardAccessTest::arrowKeysFollowTheGrid_data()
{
    // Keys by index; the keypad's rows, with 11 and 20 two rows tall and 18
    // two columns wide:
    //    0  1  2  3
    //    4  5  6  7
    //    8  9 10 11
    //   12 13 14 11
    //   15 16 17 20
    //   18 18 19 20
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<int>("to");

    QTest::newRow("along a row") << 5 << "right right" << 7;
    QTest::newRow("along a column") << 1 << "down down down" << 13;
    QTest::newRow("left edge") << 8 << "left" << 8;
    QTest::newRow("right edge") << 3 << "right" << 3;
    QTest::newRow("top edge") << 2 << "up" << 2;
    // A tall key remembers the row it was entered on. From 10 (row 2) or 14 (row 3), Right lands
    // on 11, and Left goes back to the key it came from: 14 right left gives 14, not 10.
    QTest::newRow("onto the tall key from its first row") << 10 << "right" << 11;
    QTest::newRow("onto the tall key from its second row") << 14 << "right" << 11;
    QTest::newRow("back from the tall key to where it came from") << 14 << "right left" << 14;
    // From 7, Down reaches 11, and Down again leaves 11's lower row for 20 in the same column.
    QTest::newRow("through the tall key down the column") << 7 << "down down" << 20;
    // From 19, Right gives 20 and Up gives 11, entered through its lower row, so Left lands on 14.
    QTest::newRow("up the tall keys and out on their upper rows") << 19 << "right up left" << 14;
    QTest::newRow("onto the wide key from its right half") << 16 << "down" << 18;
    // The wide key remembers its column: 16 down up returns to 16, and 15 down up returns to 15.
    QTest::newRow("back up from the wide key to its column") << 16 << "down up" << 16;
    QTest::newRow("left half of the wide key") << 15 << "down up" << 15;
    QTest::newRow("right off the wide key") << 15 << "down right" << 19;
    // From 19, Left enters 18 by its right half, so Up leaves through that half's column, onto 16.
    QTest::newRow("into the wide key from the right, then up") << 19 << "left up" << 16;
    QTest::newRow("bottom edge under the wide key") << 16 << "down down" << 18;
    QTest::newRow("bottom edge under the tall key") << 20 << "down" << 20;
    // Arrows carrying the keypad modifier move the same way: 0 right gives 1, then down gives 5.
    QTest::newRow("the keypad's own arrows") << 0 << "keypad-right keypad-down" << 5;
}

void KeyboardAccessTest::arrowKeysFollowTheGrid()
{
    QFETCH(int, from);
    QFETCH(QString, arrows);
    QFETCH(int, to);
    CZirelUnpDlg& dlg = WindowWithFocusOn(from);
    QCOMPARE(QApplication::focusWidget(), &dlg.KeyButton(from));

    // The word is a copy because the "keypad-" prefix (7 characters) is removed from it. Each
    // press goes to whichever widget has the focus at that moment, so the arrows chain.
    for (QString word : arrows.split(u' ')) {
        const bool keypad = word.startsWith(QLatin1String("keypad-"));
        if (keypad)
            word.remove(0, 7);
        QTest::keyClick(QApplication::focusWidget(), ArrowKey(word), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    }

    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus == &dlg.KeyButton(to), qPrintable(focus ? focus->accessibleName() : QStringLiteral("no focus")));
}

void KeyboardAccessTest::spaceOpensTheBoardOnTheFocusedKey()
{
    CZirelUnpDlg& dlg = WindowWithFocusOn(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), &dlg.KeyButton(5));

    QString opened;
    // Queued before the Space press: the board opens modal and blocks in its own loop, where this
    // records the dialog's class and closes it with Escape so that keyClick returns. If no modal
    // dialog opens, `opened` stays empty.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    QTest::keyClick(&dlg.KeyButton(5), Qt::Key_Space);

    QCOMPARE(opened, QStringLiteral("velno::CKeyboardDlg"));
    // Opening the board makes the focused key current: key 5, reached from 0 by Down and then
    // Right.
    QCOMPARE(m_app.m_config.currentKey, 5);
}

void KeyboardAccessTest::tabWalksTheWindowTopToBottom()
{
    CZirelUnpDlg& dlg = Window();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    std::vector<QWidget*> expected;
    // The tab order to expect: the widget of each toolbar action except separators, then the layer
    // selector, the keys and the description.
    for (QAction* action : dlg.ToolBar().actions()) {
        if (!action->isSeparator())
            expected.push_back(dlg.ToolBar().widgetForAction(action));
    }
    QVERIFY(!expected.empty());
    expected.push_back(&dlg.LayerSelector());
    // Keys in the reading order of where each one starts: 11 once, after 10; 20 after 17 in row 4;
    // then 18 and 19 in the last row.
    for (const int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 18, 19})
        expected.push_back(&dlg.KeyButton(k));
    expected.push_back(&dlg.Description());

    const auto name = [](const QWidget* widget) {
        return widget == nullptr
            ? QStringLiteral("nothing")
            : QStringLiteral("%1 \"%2\"")
                  .arg(QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName());
    };
    // Records the focus before the first press and after each press, one press per stop, so the
    // result has one more entry than `expected`. The last press must wrap around to the first
    // stop.
    const auto walk = [&](Qt::Key key) {
        std::vector<QWidget*> visited{QApplication::focusWidget()};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited.push_back(QApplication::focusWidget());
        }
        return visited;
    };

    expected.front()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> forward = expected;
    forward.push_back(expected.front());  // round to the start
    const std::vector<QWidget*> tabbed = walk(Qt::Key_Tab);
    for (std::size_t i = 0; i < forward.size(); ++i)
        QVERIFY2(tabbed[i] == forward[i],
                 qPrintable(QStringLiteral("stop %1: %2, not %3").arg(i).arg(name(tabbed[i]), name(forward[i]))));

    // The backward walk starts where the forward walk ended, on the first stop, so its first
    // Backtab must wrap to the description and the list then runs in reverse.
    std::vector<QWidget*> backward(forward.rbegin(), forward.rend());
    const std::vector<QWidget*> backtabbed = walk(Qt::Key_Backtab);
    for (std::size_t i = 0; i < backward.size(); ++i)
        QVERIFY2(backtabbed[i] == backward[i],
                 qPrintable(QStringLiteral("stop %1: %2, not %3").arg(i).arg(name(backtabbed[i]), name(backward[i]))));
}

void KeyboardAccessTest::focusRingWaitsForTheKeyboard_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ring");
    QTest::newRow("no focus") << "none" << false;
    QTest::newRow("focus from the mouse") << "mouse" << false;
    QTest::newRow("focus by Tab") << "tab" << true;
    QTest::newRow("focus by an arrow") << "arrow" << true;
}

// The ring shows once the keyboard has moved the focus, as the platform's
// own buttons do, and not on a key merely clicked.
void KeyboardAccessTest::focusRingWaitsForTheKeyboard()
{
    QFETCH(QString, how);
    QFETCH(bool, ring);
    constexpr int k = 1;
    CZirelUnpDlg& dlg = WindowWithFocusOn(0);
    CButtonCtrl& key = dlg.KeyButton(k);
    // Moves the focus off key 1 before the reference image is grabbed, so `plain` shows the face
    // with no focus at all.
    dlg.LayerSelector().setFocus(Qt::OtherFocusReason);
    const QImage plain = key.grab().toImage();

    if (how == QLatin1String("mouse")) {
        key.setFocus(Qt::MouseFocusReason);
    } else if (how != QLatin1String("none")) {
        // From key 0, the key before it in both the grid and the tab order.
        dlg.KeyButton(0).setFocus(Qt::OtherFocusReason);
        // Key 0 comes just before key 1 both in the grid (Right) and in the tab order (Tab), so
        // either key brings the focus to key 1.
        QTest::keyClick(&dlg.KeyButton(0), how == QLatin1String("tab") ? Qt::Key_Tab : Qt::Key_Right);
    }
    // Checks first that the focus really arrived, so a missing ring cannot be mistaken for a
    // missing focus.
    QCOMPARE(key.hasFocus(), how != QLatin1String("none"));

    const QImage shown = key.grab().toImage();
    // Any changed pixel counts as a ring, so focus from the mouse must leave the face exactly as
    // it was without focus.
    QCOMPARE(shown != plain, ring);
    if (ring) {
        // Amber, on the face's edge halfway down the left side.
        const QColor edge = shown.pixelColor(2 * shown.devicePixelRatio(), shown.height() / 2);
        QVERIFY2(edge.red() > 200 && edge.green() > 140 && edge.blue() < 90, qPrintable(edge.name()));
    }
}

void KeyboardAccessTest::keyMenuFromTheKeyboardOpensAtTheKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    // The key is stored as an int and turned back into Qt::Key when pressed. Only the Menu key and
    // Shift+F10 open the menu; F10 alone or with Ctrl must not.
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("F10 alone") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

// The menu the right button opens at the pointer, the keyboard opens below
// the key with the focus, wherever the pointer is.
void KeyboardAccessTest::keyMenuFromTheKeyboardOpensAtTheKey()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    constexpr int k = 5;
    SetCodes(m_app.m_config, k, 0, {kA});
    CZirelUnpDlg& dlg = WindowWithFocusOn(k);
    dlg.RefreshKeyFace(k);
    // The pointer is placed 120 pixels from the window's right edge and 30 down, away from key 5,
    // so a menu at the pointer and a menu at the key appear in different places.
    const QPoint pointer = dlg.mapToGlobal(QPoint(dlg.width() - 120, 30));
    QCursor::setPos(pointer);
    QCOMPARE(QCursor::pos(), pointer);

    std::optional<SeenMenu> byMouse;
    ChooseInNextMenu(kNoCommand, byMouse);
    // Opens the key's menu the mouse way. It gives the pointer position and the item list that the
    // keyboard-opened menu must match. It is closed without a choice, and the test waits until it
    // is gone.
    dlg.post(WM_KEYBUTTON_RCLICK, CZirelUnpDlg::IDC_KEY_FIRST + k, kMenuByMouse);
    QTRY_VERIFY(byMouse.has_value());
    QCOMPARE(byMouse->at, pointer);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    std::optional<SeenMenu> byKeyboard;
    ChooseInNextMenu(ID_KEY_CLEAR_ALL, byKeyboard);
    QTest::keyClick(&dlg.KeyButton(k), Qt::Key(key), modifiers);
    // Gives the 50 ms timer time to run; in the cases that must not open a menu, `byKeyboard`
    // stays empty.
    QTest::qWait(150);

    if (!opens) {
        QVERIFY(!byKeyboard.has_value());
        QCOMPARE(dlg.KeyButton(k).text(), QStringLiteral("a"));
        return;
    }
    QVERIFY(byKeyboard.has_value());
    QCOMPARE(byKeyboard->items, byMouse->items);
    const CButtonCtrl& button = dlg.KeyButton(k);
    // Below the key: the menu's top-left corner sits on the key's bottom-left corner, in screen
    // coordinates.
    QCOMPARE(byKeyboard->at, button.mapToGlobal(QPoint(0, button.height())));
    // Clear All, chosen from the keyboard menu, empties both the face and the codes of layer 1
    // (layer index 0).
    QTRY_COMPARE(dlg.KeyButton(k).text(), QString());
    QCOMPARE(m_app.m_config.keys[k].layers[0].count, 0);
}

void KeyboardAccessTest::descriptionFollowsTheKeyboard()
{
    // Key 0 holds F1 on layer 1; key 1 holds LShift + A on layer 3 (index 2). A description lists
    // only layers that hold codes.
    SetCodes(m_app.m_config, 0, 0, {kF1});
    SetCodes(m_app.m_config, 1, 2, {kLShift, kA});
    CZirelUnpDlg& dlg = Window();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    const QPlainTextEdit& box = dlg.Description();

    // A key clicked with the mouse leaves the box to the pointer, as before.
    dlg.KeyButton(0).setFocus(Qt::MouseFocusReason);
    QCOMPARE(box.toPlainText(), QString());

    QTest::keyClick(&dlg.KeyButton(0), Qt::Key_Right);
    QCOMPARE(box.toPlainText(), QStringLiteral("Layer 3: LShift + A\n"));
    QTest::keyClick(&dlg.KeyButton(1), Qt::Key_Left);
    QCOMPARE(box.toPlainText(), QStringLiteral("Layer 1: F1\n"));

    // The pointer passing over another key has the box for a while.
    dlg.post(WM_KEYBUTTON_HOVER, CZirelUnpDlg::IDC_KEY_FIRST + 1, 0);
    QTRY_COMPARE(box.toPlainText(), QStringLiteral("Layer 3: LShift + A\n"));
    dlg.post(WM_KEYBUTTON_LEAVE, CZirelUnpDlg::IDC_KEY_FIRST + 1, 0);
    QTRY_COMPARE(box.toPlainText(), QStringLiteral("Layer 1: F1\n"));

    // Into the box, where it stays to be read; on out of it, gone.
    dlg.Description().setFocus(Qt::TabFocusReason);
    QCOMPARE(box.toPlainText(), QStringLiteral("Layer 1: F1\n"));
    QTest::keyClick(&dlg.Description(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != &dlg.Description());
    QCOMPARE(box.toPlainText(), QString());

    // From a key straight to another control.
    dlg.KeyButton(1).setFocus(Qt::OtherFocusReason);
    QCOMPARE(box.toPlainText(), QStringLiteral("Layer 3: LShift + A\n"));
    dlg.LayerSelector().setFocus(Qt::TabFocusReason);
    QCOMPARE(box.toPlainText(), QString());
}

void KeyboardAccessTest::keyNames_data()
{
    QTest::addColumn<Language>("language");
    // Index into the layer selector; names count layers from 1. A nonzero layer switch replaces
    // the per-layer name and description: 3 gives "Layer 3 switch" and "L3 (Layer 3)".
    QTest::addColumn<int>("layerShown");  // 0..2
    QTest::addColumn<int>("layerSwitch");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // Key 6 holds LShift A on layer 1 and F1 on layer 3.
    QTest::newRow("English, layer 1") << Language::English << 0 << 0 << "Key 6, layer 1: LShift + A"
                                      << "Layer 1: LShift + A\nLayer 3: F1";
    QTest::newRow("English, layer 2, empty") << Language::English << 1 << 0 << "Key 6, layer 2: empty"
                                             << "Layer 1: LShift + A\nLayer 3: F1";
    QTest::newRow("English, layer 3") << Language::English << 2 << 0 << "Key 6, layer 3: F1"
                                      << "Layer 1: LShift + A\nLayer 3: F1";
    QTest::newRow("English, switch") << Language::English << 0 << 2 << "Key 6: Layer 2 switch"
                                     << "L2 (Layer 2)";
    QTest::newRow("English, switch on layer 3") << Language::English << 2 << 3 << "Key 6: Layer 3 switch"
                                                << "L3 (Layer 3)";
    QTest::newRow("Chinese, layer 1") << Language::SimplifiedChinese << 0 << 0
                                      << QStringLiteral("按键 6，第 1 层：LShift + A")
                                      << QStringLiteral("第一层: LShift + A\n第三层: F1");
    QTest::newRow("Chinese, layer 2, empty")
        << Language::SimplifiedChinese << 1 << 0 << QStringLiteral("按键 6，第 2 层：空")
        << QStringLiteral("第一层: LShift + A\n第三层: F1");
    QTest::newRow("Chinese, switch") << Language::SimplifiedChinese << 0 << 2 << QStringLiteral("按键 6：第 2 层切换键")
                                     << QStringLiteral("L2 (第二层)");
}

void KeyboardAccessTest::keyNames()
{
    QFETCH(Language, language);
    QFETCH(int, layerShown);
    QFETCH(int, layerSwitch);
    QFETCH(QString, name);
    QFETCH(QString, description);
    platform::SetLanguageInForce(language);
    // Replaces the English names loaded by init with those of the language under test. An empty
    // string counts as no name for that id.
    m_app.m_keyNames.Load([language](int id) -> std::optional<std::string> {
        const QString text = platform::LoadString(language, id);
        return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
    // Index 5 is named "Key 6": names count keys from 1.
    constexpr int k = 5;
    CZirelUnpDlg& dlg = Window();
    SetCodes(m_app.m_config, k, 0, {kLShift, kA});
    SetCodes(m_app.m_config, k, 2, {kF1});
    m_app.m_config.keys[k].layerSwitch = layerSwitch;
    dlg.RefreshKeyFace(k);
    dlg.LayerSelector().setCurrentIndex(layerShown);
    // The change of layer is applied by calling OnLayerChange after setting the index, here and in
    // namesFollowTheLayerAndTheKey.
    dlg.OnLayerChange();

    QCOMPARE(AccessibleText(dlg.KeyButton(k), QAccessible::Name), name);
    QCOMPARE(AccessibleText(dlg.KeyButton(k), QAccessible::Description), description);
}

// A key is named again whenever its codes or the layer shown change, also
// where its face stays as it was.
void KeyboardAccessTest::namesFollowTheLayerAndTheKey()
{
    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 2, 0, {kA});  // the same on layers 1 and 2: its face is not redrawn
    SetCodes(config, 2, 1, {kA});
    CZirelUnpDlg& dlg = Window();
    const auto nameOf = [&dlg](int k) { return AccessibleText(dlg.KeyButton(k), QAccessible::Name); };
    QCOMPARE(nameOf(2), QStringLiteral("Key 3, layer 1: a"));
    QCOMPARE(nameOf(0), QStringLiteral("Key 1, layer 1: empty"));

    dlg.LayerSelector().setCurrentIndex(1);
    dlg.OnLayerChange();
    QCOMPARE(nameOf(2), QStringLiteral("Key 3, layer 2: a"));
    QCOMPARE(nameOf(0), QStringLiteral("Key 1, layer 2: empty"));
    // Keys that hold nothing, such as 0 and 20, are named again for the new layer too.
    QCOMPARE(nameOf(20), QStringLiteral("Key 21, layer 2: empty"));

    config.currentKey = 2;
    // OnKeyMenu acts on config.currentKey; ID_KEY_SWITCH_LAYER1 plus 2 gives the name "Layer 3
    // switch".
    dlg.OnKeyMenu(ID_KEY_SWITCH_LAYER1 + 2);
    QCOMPARE(nameOf(2), QStringLiteral("Key 3: Layer 3 switch"));
    QCOMPARE(AccessibleText(dlg.KeyButton(2), QAccessible::Description), QStringLiteral("L3 (Layer 3)"));
    // Clearing the layer also ends the switch, so the key is named for the layer shown (layer 2)
    // again, with no description.
    dlg.OnKeyMenu(ID_KEY_CLEAR_LAYER);
    QCOMPARE(nameOf(2), QStringLiteral("Key 3, layer 2: empty"));
    QCOMPARE(AccessibleText(dlg.KeyButton(2), QAccessible::Description), QString());

    // Clear All returns to layer 1, redrawing only the faces that showed
    // something.
    SetCodes(config, 4, 1, {kF1});
    dlg.RefreshKeyFace(4);
    QCOMPARE(nameOf(4), QStringLiteral("Key 5, layer 2: F1"));
    std::optional<SeenBox> seen;
    // Answers the confirmation box with Yes; `seen` proves that the box was shown.
    AnswerNextBox(QStringLiteral("&Yes"), seen);
    dlg.OnClearAll();
    QVERIFY(seen.has_value());
    QCOMPARE(nameOf(4), QStringLiteral("Key 5, layer 1: empty"));
    QCOMPARE(nameOf(0), QStringLiteral("Key 1, layer 1: empty"));
}

void KeyboardAccessTest::windowPartsHaveNames_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("layerSelector");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("status");
    QTest::newRow("English") << Language::English << "Layer shown on the keys"
                             << "Key description"
                             << "Keypad connection: USB Off-Line";
    QTest::newRow("Chinese") << Language::SimplifiedChinese << QStringLiteral("按键上显示的层")
                             << QStringLiteral("按键说明")
                             << QStringLiteral("键盘连接：")
            + platform::LoadString(Language::SimplifiedChinese, IDS_OFFLINE);
}

void KeyboardAccessTest::windowPartsHaveNames()
{
    QFETCH(Language, language);
    QFETCH(QString, layerSelector);
    QFETCH(QString, description);
    QFETCH(QString, status);
    platform::SetLanguageInForce(language);
    CZirelUnpDlg& dlg = Window();
    // Qt on Linux names a combo box by its item; its purpose is its
    // description.
    QCOMPARE(AccessibleText(dlg.LayerSelector(), QAccessible::Description), layerSelector);
    QCOMPARE(AccessibleText(dlg.Description(), QAccessible::Name), description);
    // The status is named by its purpose followed by the keypad's state.
    QCOMPARE(AccessibleText(dlg.StatusText(), QAccessible::Name), status);
}

void KeyboardAccessTest::statusNameFollowsTheKeypad()
{
    CZirelUnpDlg& dlg = Window();
    QCOMPARE(AccessibleText(dlg.StatusText(), QAccessible::Name), QStringLiteral("Keypad connection: USB Off-Line"));
    {
        // Creating the empty file plugs the keypad in. The file is closed at the end of this
        // scope, before the wait.
        QFile plug(m_keypadFile);
        QVERIFY(plug.open(QIODevice::WriteOnly));
    }
    // Gives the window up to 5 seconds to notice that the file appeared; removing it must bring
    // back the off-line name.
    QTRY_COMPARE_WITH_TIMEOUT(AccessibleText(dlg.StatusText(), QAccessible::Name),
                              QStringLiteral("Keypad connection: USB On-Line"), 5000);
    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(AccessibleText(dlg.StatusText(), QAccessible::Name),
                              QStringLiteral("Keypad connection: USB Off-Line"), 5000);
}

// Creates the application and runs the private slots in the order they are declared, calling init
// and cleanup around each one.
QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
