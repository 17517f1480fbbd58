// The main window, driven offscreen: key faces and descriptions from the
// configuration, the commands that change it, the USB status from a virtual
// keypad, and the language commands with the restart.
#include "app/file_commands.h"
#include "app/key_texts.h"
#include "app/main_commands.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/zirel_unp_app.h"
#include "app/zirel_unp_dlg.h"
#include "strings/string_table.h"
#include "tests/app/dialog_test_support.h"
#include <velno/virtual_keypad.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(velno::Language)

using namespace velno;
using namespace velno::testing;

namespace {

// Key codes used as data; the tests rely only on how the key-name tables show them, such as a or A
// for kA and LShift for kLShift.
constexpr KeyCode kF1 = 1;
constexpr KeyCode kA = 42;
constexpr KeyCode kB = 59;
constexpr KeyCode kC = 57;
constexpr KeyCode kLShift = 54;
constexpr KeyCode kNumPlus = 105;  // "n_+"

// The window with its restart observed instead of carried out.
class TestDlg : public CZirelUnpDlg {
public:
    using CZirelUnpDlg::CZirelUnpDlg;
    // Counts calls of RestartProgram; languageCommand checks it stays 0 until the window closes.
    int restarts = 0;
    // The answer to the question about unsaved changes, given without the
    // box; none: the real box comes up.
    std::optional<int> unsavedAnswer = IDNO;
    // Counts each question, whether answered here or by the real box, so a test can check that a
    // command asked nothing more.
    int unsavedAsked = 0;

protected:
    // Replaces the real restart, so the test process keeps running after a language switch closes
    // the window.
    void RestartProgram() override { ++restarts; }
    int AskAboutUnsavedChanges() override
    {
        ++unsavedAsked;
        // With unsavedAnswer reset, the real question box comes up and AnswerNextBox presses its
        // button, as unsavedChangesAreAskedAbout does.
        return unsavedAnswer ? *unsavedAnswer : CZirelUnpDlg::AskAboutUnsavedChanges();
    }
};

// Notes the class of the next modal window that comes up and closes it
// with Escape.
void CloseNextModal(QString& className)
{
    // A zero timer fires once an event loop runs, which is the modal window's own loop, so the
    // window is up by then. If none is active, the name stays empty and the caller's comparison
    // fails. Escape ends the window and hands control back to the command that opened it.
    QTimer::singleShot(0, [&className] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        className = QString::fromLatin1(modal->metaObject()->className());
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

// Stands in for the desktop: notes each file it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Each URL handed to QDesktopServices::openUrl for the file scheme once this object is its
    // handler; nothing is launched.
    QList<QUrl> opened;

public slots:
    // A slot because setUrlHandler names the method by string and invokes it through the
    // meta-object system.
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace

class ZirelUnpDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newClearsKeysAndReturnsToLayer1();
    void clearAll_data();
    void clearAll();
    void layerChangeRedrawsOnlyChangedKeys();
    void keyMenu_data();
    void keyMenu();
    void rightClickOffersTheKeyMenu();
    void clickOpensTheBoardOnTheKey();
    void commandsOpenTheirWindows_data();
    void commandsOpenTheirWindows();
    void fileCommandsAskForAFile();
    void description_data();
    void description();
    void cutDescription_data();
    void cutDescription();
    void tooWideDescriptionIsCutInTheWindow();
    void statusFollowsTheKeypad();
    void virtualKeypadThatCannotServe();
    void keypadThatRefusesThisUser_data();
    void keypadThatRefusesThisUser();
    void helpOpensTheManualOfTheLanguage_data();
    void helpOpensTheManualOfTheLanguage();
    void helpSaysWhereItLookedForAMissingManual();
    void escapeAndEnterDoNothing();
    void menuBarKeepsEscapeAndEnter();
    void toolBarAndMenus();
    void languageCommand_data();
    void languageCommand();
    void languageFileThatCannotBeWritten();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void savedOpenedReadOrWrittenIsNotModified();
    void undoAndRedoFromTheEditMenuAndTheKeyboard();
    void menuKeysRunTheirCommands_data();
    void menuKeysRunTheirCommands();
    void copyAndPasteAKey();
    void languageSwitchHandsTheEditsOver();
    void dataFolderThatCannotBeMade();

private:
    // Creates the window on first use in a test function and returns the same one afterwards. The
    // window is built after init and after any language the test sets, so both apply to it.
    [[nodiscard]] TestDlg& Window();
    [[nodiscard]] QString DataFolderPath() const { return m_home->path() + QStringLiteral("/VelnoU"); }

    // Lives for the whole run: it holds the virtual keypad's state file and serves as
    // XDG_DATA_HOME, so the tests write nowhere outside it.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_keypadFile;
    // The window is given this configuration and these key names. Tests edit m_app.m_config
    // directly, and the window's faces and descriptions show those edits once redrawn; init resets
    // both.
    CZirelUnpApp m_app;
    // Destroyed in cleanup, so each test function starts with a new window.
    std::unique_ptr<TestDlg> m_dlg;
};

void ZirelUnpDlgTest::initTestCase()
{
    // Every window of this test sees the virtual keypad, unplugged until a
    // test creates its state file, never a real one.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    m_keypadFile = m_home->filePath(QStringLiteral("keypad.state"));
    // Set once, before any window exists. The variable points the keypad link at this file, whose
    // presence the tests treat as the keypad plugged in.
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_keypadFile));
}

void ZirelUnpDlgTest::init()
{
    platform::SetLanguageInForce(Language::English);
    // The data folder and the Language.ini written in it land inside the temporary home. Removing
    // the folder and the keypad file each time starts every test with nothing saved and the keypad
    // unplugged.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    QDir(DataFolderPath()).removeRecursively();
    QFile::remove(m_keypadFile);

    // Defaults and the English key names again, so one test's edits and a Chinese table cannot
    // reach the next test.
    InitDefaults(m_app.m_config);
    LoadEnglishKeyNames(m_app.m_keyNames);
}

void ZirelUnpDlgTest::cleanup() { m_dlg.reset(); }

TestDlg& ZirelUnpDlgTest::Window()
{
    // Shown as soon as it is made, so tests can wait for it to be exposed or active.
    if (!m_dlg) {
        m_dlg = std::make_unique<TestDlg>(m_app.m_config, m_app.m_keyNames);
        m_dlg->show();
    }
    return *m_dlg;
}

void ZirelUnpDlgTest::newClearsKeysAndReturnsToLayer1()
{
    TestDlg& dlg = Window();
    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 0, 1, {kA});
    SetCodes(config, 5, 0, {kB});
    SetLayerSwitch(config, 7, 2);
    config.keyProperty.sound = 1;
    config.tracks[1].enabled = 0;
    // The selector moves and OnLayerChange is called by hand, so layer index 1, Layer 2 in the
    // texts, is shown before New.
    dlg.LayerSelector().setCurrentIndex(1);
    dlg.OnLayerChange();
    // SetCodes changes only the configuration; the faces of keys 0 and 7 change once
    // RefreshKeyFace redraws them, to a on layer 2 and to L2 for the switch.
    for (int k : {0, 7})
        dlg.RefreshKeyFace(k);
    QCOMPARE(dlg.KeyButton(0).text(), QStringLiteral("a"));
    QCOMPARE(dlg.KeyButton(7).text(), QStringLiteral("L2"));

    // New clears the keys, seen here as every face empty on layer 1 and key 5 without its code,
    // and returns to layer 1. Unlike Clear All, it keeps the key property and the card tracks.
    dlg.OnNew();

    QCOMPARE(dlg.LayerSelector().currentIndex(), 0);
    QCOMPARE(config.currentLayer, 0);
    for (int k = 0; k < KeyCount; ++k)
        QVERIFY2(dlg.KeyButton(k).text().isEmpty(), qPrintable(QString::number(k)));
    QCOMPARE(config.keys[5].layers[0].count, 0);
    QCOMPARE(config.keyProperty.sound, 1);
    QCOMPARE(config.tracks[1].enabled, 0);
}

void ZirelUnpDlgTest::clearAll_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("Yes") << QStringLiteral("&Yes") << true;
    QTest::newRow("No") << QStringLiteral("&No") << false;
}

void ZirelUnpDlgTest::clearAll()
{
    QFETCH(QString, answer);
    QFETCH(bool, cleared);
    TestDlg& dlg = Window();
    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 3, 0, {kA});
    SetCodes(config, 3, 2, {kB});
    config.keyProperty.repeat = 1;
    config.tracks[0].enabled = 0;
    dlg.LayerSelector().setCurrentIndex(2);
    dlg.OnLayerChange();
    QCOMPARE(dlg.KeyButton(3).text(), QStringLiteral("b"));

    // The next box is answered with the given button text, and what it showed is kept in seen.
    std::optional<SeenBox> seen;
    AnswerNextBox(answer, seen);
    dlg.OnClearAll();

    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QStringLiteral("All Clear"));
    QCOMPARE(seen->text, QStringLiteral("Are you sure to clear the all settings ?"));
    QCOMPARE(seen->buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    // The question icon is compared as rendered at 32 by 32 pixels at the window's device pixel
    // ratio, so the check holds on high-density screens too.
    QCOMPARE(seen->icon, MsgBoxIcon(MSGBOX_ICON_QUESTION).pixmap(QSize(32, 32), dlg.devicePixelRatio()).toImage());
    // Yes clears the keys, the key property and the card track back to their defaults and returns
    // to layer 1. No leaves the layer shown, the key and the settings as they were.
    if (cleared) {
        QCOMPARE(dlg.LayerSelector().currentIndex(), 0);
        QCOMPARE(config.currentLayer, 0);
        QCOMPARE(dlg.KeyButton(3).text(), QString());
        QCOMPARE(config.keys[3].layers[0].count, 0);
        QCOMPARE(config.keyProperty.repeat, 0);
        QCOMPARE(config.tracks[0].enabled, DefaultCardTrack().enabled);
    } else {
        QCOMPARE(dlg.LayerSelector().currentIndex(), 2);
        QCOMPARE(config.currentLayer, 2);
        QCOMPARE(dlg.KeyButton(3).text(), QStringLiteral("b"));
        QCOMPARE(config.keys[3].layers[0].count, 1);
        QCOMPARE(config.keyProperty.repeat, 1);
        QCOMPARE(config.tracks[0].enabled, 0);
    }
}

void ZirelUnpDlgTest::layerChangeRedrawsOnlyChangedKeys()
{
    TestDlg& dlg = Window();
    KeyboardConfig& config = m_app.m_config;
    SetCodes(config, 0, 0, {kLShift, kA});  // empty on layer 2
    SetCodes(config, 1, 0, {kA});
    SetCodes(config, 1, 1, {kB});
    SetCodes(config, 2, 0, {kA});  // the same on both layers
    SetCodes(config, 2, 1, {kA});
    SetCodes(config, 3, 0, {kA, kB});  // same first code, other count
    SetCodes(config, 3, 1, {kA});
    SetCodes(config, 4, 0, {kA, kB});  // codes past the count mean nothing
    SetCodes(config, 4, 1, {kA, kC});
    config.keys[4].layers[0].count = 1;
    config.keys[4].layers[1].count = 1;
    SetCodes(config, 5, 1, {kC});
    config.keys[5].layerSwitch = 3;  // a switch with codes beside it
    for (int k = 0; k < KeyCount; ++k)
        dlg.RefreshKeyFace(k);
    QCOMPARE(dlg.KeyButton(0).text(), QStringLiteral("LShift\r\nA"));
    QCOMPARE(dlg.KeyButton(5).text(), QStringLiteral("L3"));

    // A face that is not redrawn keeps whatever it shows.
    for (int k = 0; k < KeyCount; ++k)
        dlg.KeyButton(k).setText(QStringLiteral("untouched"));
    dlg.LayerSelector().setCurrentIndex(1);
    // After the switch to layer 2, only keys whose codes differ between the layers are redrawn:
    // key 0 loses its codes, key 1 goes from a to b, and key 3 drops from two codes to a. Key 2 is
    // the same on both layers, key 4 differs only past its count, key 5 is a switch whatever the
    // layer, and key 6 is empty on both, so these keep the text put on them.
    dlg.OnLayerChange();

    QCOMPARE(config.currentLayer, 1);
    QCOMPARE(dlg.KeyButton(0).text(), QString());
    QCOMPARE(dlg.KeyButton(1).text(), QStringLiteral("b"));
    QCOMPARE(dlg.KeyButton(2).text(), QStringLiteral("untouched"));
    QCOMPARE(dlg.KeyButton(3).text(), QStringLiteral("a"));
    QCOMPARE(dlg.KeyButton(4).text(), QStringLiteral("untouched"));
    QCOMPARE(dlg.KeyButton(5).text(), QStringLiteral("untouched"));
    QCOMPARE(dlg.KeyButton(6).text(), QStringLiteral("untouched"));
}

void ZirelUnpDlgTest::keyMenu_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("switchBefore");
    QTest::addColumn<QString>("faceLayer1");
    QTest::addColumn<QString>("faceLayer2");
    QTest::addColumn<QString>("hover");

    // The key holds a on layer 1 and b on layer 2; layer 1 is shown.
    QTest::newRow("Clear Layer") << ID_KEY_CLEAR_LAYER << 0 << QString() << QStringLiteral("b")
                                 << QStringLiteral("Layer 2: b\r\n");
    // Clear Layer on a switch key removes the switch too: layer 1 then shows nothing and layer 2
    // shows its b again.
    QTest::newRow("Clear Layer on a switch key")
        << ID_KEY_CLEAR_LAYER << 2 << QString() << QStringLiteral("b") << QStringLiteral("Layer 2: b\r\n");
    // Clear All empties both layers, leaving no face and no description.
    QTest::newRow("Clear All") << ID_KEY_CLEAR_ALL << 0 << QString() << QString() << QString();
    QTest::newRow("Layer 1") << ID_KEY_SWITCH_LAYER1 << 0 << QStringLiteral("L1") << QStringLiteral("L1")
                             << QStringLiteral("L1 (Layer 1)");
    // The switch commands are consecutive ids from ID_KEY_SWITCH_LAYER1, so adding 2 sets layer 3.
    // A switch key shows Ln on every layer, and its description names the layer.
    QTest::newRow("Layer 3") << ID_KEY_SWITCH_LAYER1 + 2 << 0 << QStringLiteral("L3") << QStringLiteral("L3")
                             << QStringLiteral("L3 (Layer 3)");
    // Setting a switch replaces one already there, here 3 by 2.
    QTest::newRow("Layer 2 over Layer 3") << ID_KEY_SWITCH_LAYER1 + 1 << 3 << QStringLiteral("L2")
                                          << QStringLiteral("L2") << QStringLiteral("L2 (Layer 2)");
}

void ZirelUnpDlgTest::keyMenu()
{
    QFETCH(int, command);
    QFETCH(int, switchBefore);
    QFETCH(QString, faceLayer1);
    QFETCH(QString, faceLayer2);
    QFETCH(QString, hover);
    TestDlg& dlg = Window();
    KeyboardConfig& config = m_app.m_config;
    constexpr int k = 9;
    SetCodes(config, k, 0, {kA});
    SetCodes(config, k, 1, {kB});
    config.keys[k].layerSwitch = switchBefore;
    config.currentKey = k;

    // OnKeyMenu acts on config.currentKey and redraws that key's face itself, which the first
    // comparison sees without a RefreshKeyFace.
    dlg.OnKeyMenu(command);

    QCOMPARE(dlg.KeyButton(k).text(), faceLayer1);
    dlg.LayerSelector().setCurrentIndex(1);
    dlg.OnLayerChange();
    dlg.RefreshKeyFace(k);
    QCOMPARE(dlg.KeyButton(k).text(), faceLayer2);
    dlg.ShowKeyDescription(k, true);
    // The expected description uses CR LF line ends, while the box's plain text has line feeds
    // only, hence the replace before comparing.
    QCOMPARE(dlg.Description().toPlainText(), QString(hover).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ZirelUnpDlgTest::rightClickOffersTheKeyMenu()
{
    TestDlg& dlg = Window();
    constexpr int k = 14;
    SetCodes(m_app.m_config, k, 0, {kF1});
    dlg.RefreshKeyFace(k);

    QStringList offered;
    // The menu runs its own event loop inside the posted right click, so the timer inspects it
    // from there. It notes each item, a separator as "-", then highlights Clear All by its data
    // and presses Return.
    QTimer::singleShot(50, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions())
            offered << (action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == ID_KEY_CLEAR_ALL)
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Posted as the key button posts it, with IDC_KEY_FIRST + k naming the key. The handler runs
    // later in the event loop, hence the QTRY comparisons.
    dlg.post(WM_KEYBUTTON_RCLICK, CZirelUnpDlg::IDC_KEY_FIRST + k, 0);

    QTRY_COMPARE(
        offered,
        (QStringList{QStringLiteral("Clear Layer"), QStringLiteral("Clear All"), QStringLiteral("Set As Layer Key"),
                     QStringLiteral("-"), QStringLiteral("Copy Key"), QStringLiteral("Paste Key")}));
    QTRY_COMPARE(dlg.KeyButton(k).text(), QString());
    // The right click made key 14 current, so Clear All acted on it.
    QCOMPARE(m_app.m_config.currentKey, k);
    QCOMPARE(m_app.m_config.keys[k].layers[0].count, 0);
}

void ZirelUnpDlgTest::clickOpensTheBoardOnTheKey()
{
    TestDlg& dlg = Window();
    SetCodes(m_app.m_config, 18, 0, {kLShift, kA});
    dlg.RefreshKeyFace(18);
    // The window must be exposed before a mouse click reaches the button.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // For keys 18, 0, 20 and 11, each click opens the keyboard board modally and makes the clicked
    // key current; CloseNextModal ends the board again.
    for (int k : {18, 0, 20, 11}) {
        QString opened;
        CloseNextModal(opened);
        QTest::mouseClick(&dlg.KeyButton(k), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("velno::CKeyboardDlg"));
        QCOMPARE(m_app.m_config.currentKey, k);
    }
    // Cancelled: the key is left as it was, and still drawn.
    QCOMPARE(dlg.KeyButton(18).text(), QStringLiteral("LShift\r\nA"));
    QCOMPARE(m_app.m_config.keys[18].layers[0].count, 2);

    // The face is redrawn after the board whatever its result: a key
    // changed behind the window's back shows its codes once the board is
    // cancelled.
    SetCodes(m_app.m_config, 0, 0, {kB});
    // The face still shows the old empty text, since nothing redrew key 0 after SetCodes.
    QCOMPARE(dlg.KeyButton(0).text(), QString());
    QString opened;
    CloseNextModal(opened);
    QTest::mouseClick(&dlg.KeyButton(0), Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("velno::CKeyboardDlg"));
    QCOMPARE(dlg.KeyButton(0).text(), QStringLiteral("b"));
}

void ZirelUnpDlgTest::commandsOpenTheirWindows_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("card") << ID_CARD_SETTING << QStringLiteral("velno::CCardSetDlg");
    QTest::newRow("key property") << ID_KEY_PROPERTY << QStringLiteral("velno::CVoiceSetDlg");
    // With no keypad plugged in, as init leaves it, Read and Write show a message box.
    QTest::newRow("read, no keypad") << ID_READ_KEYBOARD << QStringLiteral("velno::CMsgBox");
    QTest::newRow("write, no keypad") << ID_WRITE_KEYBOARD << QStringLiteral("velno::CMsgBox");
    QTest::newRow("about") << ID_ABOUT << QStringLiteral("velno::CAboutDlg");
}

// Each command, from the tool bar where it has a button and from the menu
// bar, opens its window.
void ZirelUnpDlgTest::commandsOpenTheirWindows()
{
    QFETCH(int, command);
    QFETCH(QString, window);
    TestDlg& dlg = Window();
    // Every action carrying the command id in its data is collected, from the tool bar and from
    // any menu. Each must open the window and leave the main window shown.
    std::vector<QAction*> sources;
    for (QAction* button : dlg.ToolBar().actions())
        if (button->data().toInt() == command)
            sources.push_back(button);
    for (QAction* menu : dlg.MenuBar().actions())
        for (QAction* item : menu->menu()->actions())
            if (item->data().toInt() == command)
                sources.push_back(item);
    QVERIFY(!sources.empty());
    for (QAction* source : sources) {
        QString opened;
        CloseNextModal(opened);
        // trigger runs the handler at once; the modal window opened inside it is ended by the
        // timer set just before.
        source->trigger();
        QCOMPARE(opened, window);
        QVERIFY(dlg.isVisible());
    }
}

void ZirelUnpDlgTest::fileCommandsAskForAFile()
{
    TestDlg& dlg = Window();
    std::vector<QFileDialog::AcceptMode> asked;
    // Stands in for the file dialog: each request notes whether it opens or saves and answers
    // empty, as a cancel. The guard clears the answer when the function returns, even after a
    // failed check.
    SetFileDialogAnswer([&asked](const QFileDialog& dialog) {
        asked.push_back(dialog.acceptMode());
        return QString();  // cancelled
    });
    const auto answerGuard = qScopeGuard([] { SetFileDialogAnswer({}); });
    std::vector<QFileDialog::AcceptMode> expected;
    for (QAction* button : dlg.ToolBar().actions()) {
        const int command = button->data().toInt();
        if (command == ID_FILE_OPEN || command == ID_FILE_SAVE) {
            button->trigger();
            expected.push_back(command == ID_FILE_OPEN ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        }
    }
    // The File menu is the first one on the menu bar.
    for (QAction* item : dlg.MenuBar().actions()[0]->menu()->actions()) {
        const int command = item->data().toInt();
        if (command == ID_FILE_OPEN || command == ID_FILE_SAVE) {
            item->trigger();
            expected.push_back(command == ID_FILE_OPEN ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        }
    }
    // Open and Save, each from the tool bar and from the File menu, make four requests, asked in
    // the order they were triggered.
    QCOMPARE(expected.size(), std::size_t{4});
    QVERIFY(asked == expected);
}

void ZirelUnpDlgTest::description_data()
{
    QTest::addColumn<std::vector<KeyCode>>("layer1");
    QTest::addColumn<std::vector<KeyCode>>("layer2");
    QTest::addColumn<std::vector<KeyCode>>("layer3");
    QTest::addColumn<QString>("expected");

    // Layers without codes are left out, each layer shown ends its line, and a layer's codes are
    // joined by " + ".
    QTest::newRow("layers 1 and 3") << std::vector<KeyCode>{kLShift, kA} << std::vector<KeyCode>{}
                                    << std::vector<KeyCode>{kF1}
                                    << QStringLiteral("Layer 1: LShift + A\nLayer 3: F1\n");
    QTest::newRow("layer 3 only") << std::vector<KeyCode>{} << std::vector<KeyCode>{} << std::vector<KeyCode>{kF1}
                                  << QStringLiteral("Layer 3: F1\n");
    // Shift is tracked per layer: layer 1's LShift does not carry into layer 2, where kA shows as
    // a before LShift and kB as B after it.
    QTest::newRow("a fresh tracker per layer")
        << std::vector<KeyCode>{kLShift} << std::vector<KeyCode>{kA, kLShift, kB} << std::vector<KeyCode>{}
        << QStringLiteral("Layer 1: LShift\nLayer 2: a + LShift + B\n");
    QTest::newRow("no codes") << std::vector<KeyCode>{} << std::vector<KeyCode>{} << std::vector<KeyCode>{}
                              << QString();
}

void ZirelUnpDlgTest::description()
{
    QFETCH(std::vector<KeyCode>, layer1);
    QFETCH(std::vector<KeyCode>, layer2);
    QFETCH(std::vector<KeyCode>, layer3);
    QFETCH(QString, expected);
    TestDlg& dlg = Window();
    constexpr int k = 20;
    SetCodes(m_app.m_config, k, 0, layer1);
    SetCodes(m_app.m_config, k, 1, layer2);
    SetCodes(m_app.m_config, k, 2, layer3);
    // The stale text makes the QTRY comparisons see what the hover and leave messages write, not
    // text from before; the "no codes" row expects the hover itself to empty the box.
    dlg.Description().setPlainText(QStringLiteral("stale"));

    // Through the window's messages, as the key button posts them.
    dlg.post(WM_KEYBUTTON_HOVER, CZirelUnpDlg::IDC_KEY_FIRST + k, 0);
    QTRY_COMPARE(dlg.Description().toPlainText(), expected);
    dlg.Description().setPlainText(QStringLiteral("stale"));
    dlg.post(WM_KEYBUTTON_LEAVE, CZirelUnpDlg::IDC_KEY_FIRST + k, 0);
    QTRY_COMPARE(dlg.Description().toPlainText(), QString());
}

void ZirelUnpDlgTest::cutDescription_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<QString>("expected");

    // With 10 pixels a character, a box of (n + 10) * 10 pixels keeps n
    // characters before the cut.
    const QString names = QStringLiteral("Layer 1: A + n_+ + B + C + D + E + F\r\n");
    const int wide = int(names.size()) * 10;
    // A text width equal to the box width fits, and the text comes back whole, line end included.
    QTest::newRow("fits exactly") << names << 300 << 300 << names;
    // 38 characters over 380 pixels is 10 a character, so a box of 270 keeps 17 characters, "Layer
    // 1: A + n_+ ". The last + among them is the one in n_+, the text is cut after it, and " ..."
    // is added.
    QTest::newRow("last + is a name's") << names << wide << 270 << QStringLiteral("Layer 1: A + n_+ ...");
    // A box of 290 keeps 19 characters, whose last + is the separator after n_+, so that + stays
    // before the " ...".
    QTest::newRow("last + is a separator") << names << wide << 290 << QStringLiteral("Layer 1: A + n_+ + ...");
    QTest::newRow("+ is the last character kept") << names << wide << 220 << QStringLiteral("Layer 1: A + ...");
    // With 11 characters, "Layer 1: A ", no + is kept, so only " ..." is left; the same holds when
    // the box keeps nothing or the text has no + at all.
    QTest::newRow("no + before the cut") << names << wide << 210 << QStringLiteral(" ...");
    QTest::newRow("nothing kept") << names << wide << 50 << QStringLiteral(" ...");
    QTest::newRow("no + at all") << QStringLiteral("Layer 1: F1\r\nLayer 2: F2\r\nLayer 3: F3\r\n") << 1000 << 400
                                 << QStringLiteral(" ...");
    // Counted in UTF-16 units: 26 of them, 11 kept.
    QTest::newRow("Chinese layer name") << QStringLiteral("第一层: a + n_+ + b + c + d\r\n") << 260 << 210
                                        << QStringLiteral("第一层: a + ...");
}

void ZirelUnpDlgTest::cutDescription()
{
    QFETCH(QString, text);
    QFETCH(int, textWidth);
    QFETCH(int, boxWidth);
    QFETCH(QString, expected);
    QCOMPARE(CutDescription(text, textWidth, boxWidth), expected);
}

void ZirelUnpDlgTest::tooWideDescriptionIsCutInTheWindow()
{
    TestDlg& dlg = Window();
    constexpr int k = 18;
    SetCodes(m_app.m_config, k, 0, std::vector<KeyCode>(MaxKeyCodes, kNumPlus));
    // The full text the codes would give, without the line end. Every name is n_+, so the cut text
    // ends in a + whichever kind of + it is cut after.
    const QString full = QStringLiteral("Layer 1: ")
        + QStringList(QList<QString>(MaxKeyCodes, QStringLiteral("n_+"))).join(QStringLiteral(" + "));

    dlg.ShowKeyDescription(k, true);

    const QString shown = dlg.Description().toPlainText();
    QVERIFY2(shown.endsWith(QStringLiteral("+ ...")), qPrintable(shown));
    // chopped(4) removes " ...", leaving text that ends in a +. Being longer than the 9 characters
    // of "Layer 1: " shows some of a name was kept.
    const QString kept = shown.chopped(4);
    QVERIFY(kept.size() > 9);
    QVERIFY(full.startsWith(kept));
    // The box shows the whole estimate at most.
    QVERIFY(QFontMetrics(dlg.Description().font()).horizontalAdvance(shown) <= dlg.Description().width());
}

void ZirelUnpDlgTest::statusFollowsTheKeypad()
{
    TestDlg& dlg = Window();
    // Off-line from the start, since init removed the state file; in these tests bitmap 165 goes
    // with off-line and 164 with on-line.
    QCOMPARE(dlg.StatusText().text(), QStringLiteral("USB Off-Line"));
    QCOMPARE(dlg.StatusPicture().BitmapId(), 165);
    QVERIFY(!dlg.Status().Online());

    {
        // Creating the empty state file plugs in the virtual keypad. The window learns of it
        // asynchronously, so the check waits up to five seconds.
        QFile plug(m_keypadFile);
        QVERIFY(plug.open(QIODevice::WriteOnly));
    }
    QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText().text(), QStringLiteral("USB On-Line"), 5000);
    QCOMPARE(dlg.StatusPicture().BitmapId(), 164);
    QVERIFY(dlg.Status().Online());

    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText().text(), QStringLiteral("USB Off-Line"), 5000);
    QCOMPARE(dlg.StatusPicture().BitmapId(), 165);
    QVERIFY(!dlg.Status().Online());
}

// A virtual keypad whose state file is a folder: the window says so from
// the start, and Read and Write name the file and the reason.
void ZirelUnpDlgTest::virtualKeypadThatCannotServe()
{
    // The guard removes the folder, which init's QFile::remove could not, so the next test starts
    // unplugged.
    QVERIFY(QDir().mkpath(m_keypadFile));
    const auto removeGuard = qScopeGuard([this] { QDir(m_keypadFile).removeRecursively(); });
    TestDlg& dlg = Window();
    QCOMPARE(dlg.StatusText().text(), QStringLiteral("Virtual Keypad Unusable"));
    // The wait lets any later status update arrive; the text must still say unusable after it.
    QTest::qWait(100);
    QCOMPARE(dlg.StatusText().text(), QStringLiteral("Virtual Keypad Unusable"));
    QVERIFY(!dlg.Status().Online());
    // Write and then Read each show a box with the same title that names the state file's path.
    for (const int command : {ID_WRITE_KEYBOARD, ID_READ_KEYBOARD}) {
        std::optional<SeenBox> seen;
        AnswerNextBox(seen);
        command == ID_WRITE_KEYBOARD ? dlg.OnWriteKeyboard() : dlg.OnReadKeyboard();
        QVERIFY(seen);
        QCOMPARE(seen->title, QStringLiteral("Virtual Keypad"));
        QVERIFY2(seen->text.contains(m_keypadFile), qPrintable(seen->text));
    }
}

void ZirelUnpDlgTest::keypadThatRefusesThisUser_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << Language::English << QStringLiteral("USB No Access")
                             << QStringLiteral("No Access to the Keypad");
    QTest::newRow("Chinese") << Language::SimplifiedChinese << QStringLiteral("USB 无访问权限")
                             << QStringLiteral("无法访问键盘");
}

// A keypad that is plugged in but whose device node this user may not open
// (the virtual keypad's read-only state file) is not "USB On-Line": the
// status says so, Read and Write tell how to allow access, and the status
// follows when access is granted or the keypad is pulled out.
void ZirelUnpDlgTest::keypadThatRefusesThisUser()
{
    QFETCH(Language, language);
    QFETCH(QString, status);
    QFETCH(QString, title);
    platform::SetLanguageInForce(language);
    // Owner, group and others may read; none may write.
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Made read-only before it appears: the link must never see it writable.
    const auto plugRefused = [this, readOnly] {
        QFile plug(m_keypadFile + QStringLiteral(".new"));
        return plug.open(QIODevice::WriteOnly) && plug.setPermissions(readOnly) && plug.rename(m_keypadFile);
    };
    QVERIFY(plugRefused());
    TestDlg& dlg = Window();
    // The refusal is shown in the language in force, so the Chinese row expects its own status and
    // title.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText().text(), status, 5000);
    QCOMPARE(dlg.StatusPicture().BitmapId(), 165);
    QVERIFY(!dlg.Status().Online());

    for (const int command : {ID_WRITE_KEYBOARD, ID_READ_KEYBOARD}) {
        std::optional<SeenBox> seen;
        AnswerNextBox(seen);
        if (command == ID_WRITE_KEYBOARD)
            dlg.OnWriteKeyboard();
        else
            dlg.OnReadKeyboard();
        QVERIFY(seen);
        QCOMPARE(seen->title, title);
        // Each box names the rules file that grants access. The state file keeps size 0, so
        // neither command wrote to it.
        QVERIFY2(seen->text.contains(QStringLiteral("70-velno-keypad.rules")), qPrintable(seen->text));
    }
    QCOMPARE(QFileInfo(m_keypadFile).size(), 0);  // nothing was written

    // Access granted while it stays plugged in (an administrator re-ran udev).
    QVERIFY(QFile::setPermissions(m_keypadFile, readOnly | QFileDevice::WriteOwner));
    QTRY_VERIFY_WITH_TIMEOUT(dlg.Status().Online(), 5000);
    // The status texts come from the string table of the language in force, so both rows compare
    // against their own text.
    QCOMPARE(dlg.StatusText().text(), platform::LoadString(IDS_ONLINE));
    QCOMPARE(dlg.StatusPicture().BitmapId(), 164);

    // Pulled out while refused: the link posts nothing, the window notices.
    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Status().Online(), 5000);
    // Plugged in again and refused, the status returns to no access. Owner write is given back
    // before the file is removed, and the status then goes off-line.
    QVERIFY(plugRefused());
    QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText().text(), status, 5000);
    QFile::setPermissions(m_keypadFile, readOnly | QFileDevice::WriteOwner);
    QVERIFY(QFile::remove(m_keypadFile));
    QTRY_COMPARE_WITH_TIMEOUT(dlg.StatusText().text(), platform::LoadString(IDS_OFFLINE), 5000);
    QVERIFY(!dlg.Status().Online());
}

void ZirelUnpDlgTest::helpOpensTheManualOfTheLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("English") << Language::English << QStringLiteral("VelnoU-manual-en.html");
    QTest::newRow("Chinese") << Language::SimplifiedChinese << QStringLiteral("VelnoU-manual-zh_CN.html");
}

// Help, from the tool bar and the menu, hands the manual of the language in
// force to the desktop; here it lies where an installed program has it.
void ZirelUnpDlgTest::helpOpensTheManualOfTheLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, fileName);
    platform::SetLanguageInForce(language);
    // The folder beside the test executable where an installed program keeps its manual; mkpath
    // makes it if it is missing.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/velnou");
    QVERIFY(QDir().mkpath(folder));
    const QString manual = QDir(folder).absoluteFilePath(fileName);
    // The guard removes the manual again, so helpSaysWhereItLookedForAMissingManual finds none.
    const auto removeGuard = qScopeGuard([manual] { QFile::remove(manual); });
    {
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    UrlRecorder recorder;
    // Registered by method name. The guard is declared after recorder and so is destroyed first,
    // unregistering the handler while recorder still exists.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    const auto handlerGuard = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

    TestDlg& dlg = Window();
    QList<QAction*> sources = dlg.ToolBar().actions();
    for (QAction* menu : dlg.MenuBar().actions())
        sources << menu->menu()->actions();
    int triggered = 0;
    for (QAction* source : sources) {
        if (source->data().toInt() == ID_USER_MANUAL) {
            source->trigger();
            ++triggered;
        }
    }
    // One tool bar button and one menu item carry the command, and each hands over the same file.
    QCOMPARE(triggered, 2);
    // The URL carries the canonical path with the ".." resolved, so it is compared against that.
    const QUrl expected = QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath());
    QCOMPARE(recorder.opened, QList<QUrl>({expected, expected}));
}

void ZirelUnpDlgTest::helpSaysWhereItLookedForAMissingManual()
{
    TestDlg& dlg = Window();
    std::optional<SeenBox> seen;
    AnswerNextBox(seen);
    // With no manual present, OnUserManual shows where it looked for the English manual: the
    // program's folder, then ../share/doc/velnou beside it, both as cleaned paths.
    dlg.OnUserManual();
    QVERIFY(seen);
    QCOMPARE(seen->title, QStringLiteral("User Manual"));
    const QDir program(QCoreApplication::applicationDirPath());
    QCOMPARE(seen->text,
             QStringLiteral("The user manual VelnoU-manual-en.html was not found.\nIt was looked for in:\n%1\n%2")
                 .arg(QDir::cleanPath(program.absolutePath()),
                      QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/doc/velnou")))));
}

void ZirelUnpDlgTest::escapeAndEnterDoNothing()
{
    TestDlg& dlg = Window();
    SetCodes(m_app.m_config, 2, 0, {kA});
    dlg.RefreshKeyFace(2);
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The spy counts clicks of the focused key button. Return and Enter must not press it, and
    // Escape must not close the window.
    QSignalSpy clicks(&dlg.KeyButton(2), &QPushButton::clicked);
    dlg.KeyButton(2).setFocus();

    QTest::keyClick(&dlg.KeyButton(2), Qt::Key_Return);
    QTest::keyClick(&dlg.KeyButton(2), Qt::Key_Enter);
    QTest::keyClick(&dlg.KeyButton(2), Qt::Key_Escape);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    // A short wait lets any posted close or click arrive before the checks.
    QTest::qWait(50);

    QVERIFY(dlg.isVisible());
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(dlg.KeyButton(2).text(), QStringLiteral("a"));
}

void ZirelUnpDlgTest::menuBarKeepsEscapeAndEnter()
{
    // Escape and Enter belong to the menu bar while the keyboard walks it:
    // Enter opens the highlighted menu, Escape leaves the bar.
    TestDlg& dlg = Window();
    QMenuBar& bar = dlg.MenuBar();
    // A style with keyboard navigation of the menu bar, as on the desktop.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    QVERIFY(style != nullptr);
    bar.setStyle(style.get());
    // The guard is declared after the unique_ptr and so is destroyed first, resetting the bar's
    // style before the style object is deleted.
    const auto restoreStyle = qScopeGuard([&bar] { bar.setStyle(nullptr); });
    QVERIFY(QTest::qWaitForWindowActive(&dlg));

    // Alt+F opens the File menu. Escape then closes the popup but leaves the bar focused, which is
    // what lets Return open the highlighted menu again.
    QTest::keyClick(&dlg, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QVERIFY(bar.hasFocus());

    QTest::keyClick(&bar, Qt::Key_Return);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), QStringLiteral("&File"));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    // Escape on the bar leaves it with no action highlighted, and the window stays open.
    QTest::keyClick(&bar, Qt::Key_Escape);
    QVERIFY(!bar.hasFocus());
    QCOMPARE(bar.activeAction(), nullptr);
    QVERIFY(dlg.isVisible());
}

void ZirelUnpDlgTest::toolBarAndMenus()
{
    TestDlg& dlg = Window();
    const QList<QAction*> buttons = dlg.ToolBar().actions();
    QCOMPARE(buttons.size(), 8);
    QCOMPARE(dlg.ToolBar().toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    const QStringList texts{"New", "Open", "Save", "Write", "Read", "Card", "Help", "Quit"};
    const QStringList tips{"Create New Config",  "Open Config File",      "Save Config File", "Write to keyboard",
                           "Read from keyboard", "Magnetic card setting", "User manual",      "Quit"};
    for (int i = 0; i < 8; ++i) {
        // The eight buttons carry consecutive command ids from ID_FILE_NEW, in the order of the
        // texts and tips.
        QCOMPARE(buttons[i]->data().toInt(), ID_FILE_NEW + i);
        QCOMPARE(buttons[i]->iconText(), texts[i]);
        QCOMPARE(buttons[i]->toolTip(), tips[i]);
        QVERIFY(buttons[i]->isEnabled());
        // One action per command: the button is its menu item.
        QCOMPARE(dlg.Action(ID_FILE_NEW + i), buttons[i]);
        const QList<QObject*> shownIn = buttons[i]->associatedObjects();
        // The button's action also appears in a menu, so a change to it shows in both places.
        QVERIFY(std::ranges::any_of(shownIn, [](QObject* object) { return qobject_cast<QMenu*>(object) != nullptr; }));
    }
    // Every command of the menu texts has its row, and so its handler;
    // the pop-ups 1..4 are menus, not commands.
    for (const Language language : BuiltInLanguages()) {
        for (const auto& [key, text] : BuiltInStrings(language).Entries()) {
            // Only texts of the section "menu 128" with an id above 4 count as commands, and the
            // check runs over the strings of each built-in language.
            if (key.section == "menu 128" && key.id > 4) {
                const MainCommand* row = FindMainCommand(key.id);
                QVERIFY2(row != nullptr && row->handler != nullptr, qPrintable(QString::number(key.id)));
                QVERIFY(dlg.Action(key.id) != nullptr);
            }
        }
    }

    QStringList menus;
    for (QAction* menu : dlg.MenuBar().actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Setting", "&Language", "&Help"}));
    // Undo and Redo wait for an edit.
    for (QAction* menu : dlg.MenuBar().actions()) {
        // Only the Edit menu may hold disabled items.
        for (QAction* item : menu->menu()->actions())
            QVERIFY(item->isEnabled() || menu->text() == QStringLiteral("&Edit"));
    }
    // Each menu's items in order, named by their text alone, a separator as
    // "-"; the keys their labels show are their shortcuts.
    const QList<QStringList> items{
        {"&New", "&Open...", "-", "&Save", "-", "Print Key &Legends...", "-", "&Quit"},
        {"Read Keyboard", "Write Keyboard", "-", "Card Setting", "-", "Key Property", "-", "Clear All Setting"},
        {"简体中文", "&English"},
        {"&User Manual", "-", "&About..."},
    };
    // The Edit menu, at index 1, is left out; the four lists belong to File, Setting, Language and
    // Help.
    const QList<int> labelled{0, 2, 3, 4};
    for (int m = 0; m < 4; ++m) {
        QStringList shown;
        for (QAction* item : dlg.MenuBar().actions()[labelled[m]]->menu()->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(shown, items[m]);
    }
}

void ZirelUnpDlgTest::languageCommand_data()
{
    QTest::addColumn<Language>("inForce");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("written");  // empty: the command does nothing

    // Switching to the other language writes the four bytes of its row to Language.ini in the data
    // folder; choosing the language already in force writes nothing.
    QTest::newRow("English to Chinese") << Language::English << ID_LANGUAGE_CHINESE
                                        << QByteArray("\x04\x08\x00\x00", 4);
    QTest::newRow("English to English") << Language::English << ID_LANGUAGE_ENGLISH << QByteArray();
    QTest::newRow("Chinese to English") << Language::SimplifiedChinese << ID_LANGUAGE_ENGLISH
                                        << QByteArray("\x09\x04\x00\x00", 4);
    QTest::newRow("Chinese to Chinese") << Language::SimplifiedChinese << ID_LANGUAGE_CHINESE << QByteArray();
}

void ZirelUnpDlgTest::languageCommand()
{
    QFETCH(Language, inForce);
    QFETCH(int, command);
    QFETCH(QByteArray, written);
    platform::SetLanguageInForce(inForce);
    TestDlg& dlg = Window();
    const QString file = DataFolderPath() + QStringLiteral("/Language.ini");

    QAction* action = dlg.Action(command);
    QVERIFY(action != nullptr);
    action->trigger();

    if (written.isEmpty()) {
        QTest::qWait(50);
        QVERIFY(!QFile::exists(file));
        QVERIFY(dlg.isVisible());
        // Without a write, the window stays, no restart is due, and none happened.
        QVERIFY(!dlg.RestartsOnClose());
        QCOMPARE(dlg.restarts, 0);
        return;
    }
    QCOMPARE(FileBytes(file), written);
    QVERIFY(dlg.RestartsOnClose());
    QCOMPARE(dlg.restarts, 0);  // only as the window closes
    // After the write, the window closes by itself, and the restart count goes from 0 to 1 only
    // once it has closed.
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.restarts, 1);
}

void ZirelUnpDlgTest::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("answer");  // the button pressed
    QTest::addColumn<QString>("saveAs");  // the save dialog's answer; empty: Cancel
    QTest::addColumn<bool>("goesOn");  // the command went ahead
    // Quit, New and Open each get four rows: Cancel, Discard, Save with a file name, and Save
    // whose file dialog is cancelled.
    for (const int command : {ID_QUIT, ID_FILE_NEW, ID_FILE_OPEN}) {
        const QByteArray name = command == ID_QUIT ? "quit" : command == ID_FILE_NEW ? "new" : "open";
        QTest::newRow(name + ", cancel") << command << QStringLiteral("Cancel") << QString() << false;
        QTest::newRow(name + ", discard") << command << QStringLiteral("&Discard") << QString() << true;
        QTest::newRow(name + ", save") << command << QStringLiteral("&Save") << QStringLiteral("saved.dat") << true;
        QTest::newRow(name + ", save cancelled") << command << QStringLiteral("&Save") << QString() << false;
    }
}

// Quit, New and Open with unsaved changes ask Save, Discard or Cancel; a save
// that does not happen stops the command.
void ZirelUnpDlgTest::unsavedChangesAreAskedAbout()
{
    QFETCH(int, command);
    QFETCH(QString, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, goesOn);
    TestDlg& dlg = Window();
    // The reset lets the real question box come up, answered through AnswerNextBox.
    dlg.unsavedAnswer.reset();
    QVERIFY(!dlg.isWindowModified());
    // An edit recorded through the history marks the window modified; Record's result is not
    // needed.
    static_cast<void>(dlg.Document().History().Record([this] { SetCodes(m_app.m_config, 2, 0, {kA}); }));
    QVERIFY(dlg.isWindowModified());

    const QString saved = m_home->filePath(saveAs);
    int dialogs = 0;
    // The save dialog returns a file under the temporary home, or empty for a cancelled save. An
    // open dialog is always cancelled, so Open never replaces the configuration here.
    SetFileDialogAnswer([&](const QFileDialog& dialog) {
        ++dialogs;
        if (dialog.acceptMode() == QFileDialog::AcceptSave)
            return saveAs.isEmpty() ? QString() : saved;
        return QString();  // Open: cancelled after the question
    });
    const auto answerGuard = qScopeGuard([] { SetFileDialogAnswer({}); });
    std::optional<SeenBox> seen;
    AnswerNextBox(answer, seen);
    switch (command) {
    // As Quit's posted close arrives: the question comes up inside it.
    case ID_QUIT: dlg.close(); break;
    case ID_FILE_NEW: dlg.OnNew(); break;
    default: dlg.OnOpen(); break;
    }
    QVERIFY(seen);
    QCOMPARE(seen->title, QStringLiteral("Unsaved Changes"));
    QCOMPARE(seen->buttons,
             (QStringList{QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("Cancel")}));
    if (!saveAs.isEmpty()) {
        QVERIFY(QFile::exists(saved));
        // New starts a configuration of no file.
        QCOMPARE(dlg.Document().FileName(), command == ID_FILE_NEW ? QString() : saved);
    }
    // The wait lets Quit's close finish before the window's visibility is checked.
    QTest::qWait(50);
    // Quit goes on by hiding the window, and New by clearing key 2's code. For Open, the file
    // dialogs are counted: Save then open gives 2, a cancelled save gives 1, Discard gives 1 and
    // Cancel gives 0.
    if (command == ID_QUIT) {
        QCOMPARE(dlg.isVisible(), !goesOn);
    } else if (command == ID_FILE_NEW) {
        QCOMPARE(m_app.m_config.keys[2].layers[0].count, goesOn ? 0 : 1);
    } else {
        // Open goes on to its file dialog only after the question.
        QCOMPARE(dialogs, (answer == QStringLiteral("&Save") ? 1 : 0) + (goesOn ? 1 : 0));
    }
}

// Nothing to ask once the settings are those last saved or opened; the
// title's mark follows. (Read and Write: transfer_test.)
void ZirelUnpDlgTest::savedOpenedReadOrWrittenIsNotModified()
{
    TestDlg& dlg = Window();
    const QString file = m_home->filePath(QStringLiteral("keys.dat"));
    // Every file dialog answers keys.dat, so Save writes it and Open reads it back.
    SetFileDialogAnswer([&file](const QFileDialog&) { return file; });
    const auto answerGuard = qScopeGuard([] { SetFileDialogAnswer({}); });
    // Each edit sets key 4's codes on layer 2 through the history, so it can be undone and marks
    // the window modified.
    const auto edit = [this, &dlg](KeyCode code) {
        static_cast<void>(dlg.Document().History().Record([this, code] { SetCodes(m_app.m_config, 4, 1, {code}); }));
        QVERIFY(dlg.isWindowModified());
    };

    edit(kA);
    dlg.OnSave();
    QVERIFY(!dlg.isWindowModified());
    edit(kB);
    // Open with the B edit unsaved asks once, is answered by the override, and goes on: the file's
    // A comes back and nothing is unsaved.
    dlg.OnOpen();
    QCOMPARE(dlg.unsavedAsked, 1);
    QVERIFY(!dlg.isWindowModified());
    QCOMPARE(CodesOf(m_app.m_config.keys[4].layers[1]), std::vector<KeyCode>{kA});
    // Undoing the Open is a change against the file opened.
    dlg.OnUndo();
    QVERIFY(dlg.isWindowModified());
    dlg.OnRedo();
    QVERIFY(!dlg.isWindowModified());
    // Nothing is unsaved, so Quit closes the window without asking again.
    dlg.OnQuit();
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.unsavedAsked, 1);  // nothing unsaved at the end
}

void ZirelUnpDlgTest::undoAndRedoFromTheEditMenuAndTheKeyboard()
{
    TestDlg& dlg = Window();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QList<QAction*> menus = dlg.MenuBar().actions();
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Edit"));
    QCOMPARE(menus.at(2)->text(), platform::ResourceText("menu 128", 2));
    const QList<QAction*> items = menus.at(1)->menu()->actions();
    QAction* undo = items.at(0);
    QAction* redo = items.at(1);
    QVERIFY(!undo->isEnabled());

    m_app.m_config.currentKey = 6;
    // Two edits are recorded in order: key 6 becomes a layer 2 switch, then key 0 gets kB. The
    // SetCodes between them is not recorded; it only empties key 0 first.
    dlg.OnKeyMenu(ID_KEY_SWITCH_LAYER1 + 1);
    SetCodes(m_app.m_config, 0, 0, {});
    static_cast<void>(dlg.Document().History().Record([this] { SetCodes(m_app.m_config, 0, 0, {kB}); }));
    QVERIFY(undo->isEnabled());

    struct Step {
        QKeySequence keys;
        int switchOf6;
        int codesOf0;
    };
    // Ctrl+Z undoes kB (switch 2, count 0), a second Ctrl+Z undoes the switch (0, 0), Ctrl+Shift+Z
    // redoes the switch (2, 0), and Ctrl+Y redoes kB (2, 1), so both redo keys work.
    const Step steps[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 2, 0},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), 0, 0},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 2, 0},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), 2, 1},
    };
    for (const Step& step : steps) {
        QTest::keySequence(&dlg, step.keys);
        QCOMPARE(m_app.m_config.keys[6].layerSwitch, step.switchOf6);
        QCOMPARE(m_app.m_config.keys[0].layers[0].count, step.codesOf0);
    }
    // The faces show what undo put back.
    undo->trigger();
    // After two undos from the menu, key 6 is no longer a switch and its face is empty; one redo
    // makes it L2 again.
    undo->trigger();
    QCOMPARE(dlg.KeyButton(6).text(), QString());
    redo->trigger();
    QCOMPARE(dlg.KeyButton(6).text(), QStringLiteral("L2"));
}

void ZirelUnpDlgTest::menuKeysRunTheirCommands_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("English") << Language::English;
    QTest::newRow("Chinese") << Language::SimplifiedChinese;
}

void ZirelUnpDlgTest::menuKeysRunTheirCommands()
{
    QFETCH(Language, language);
    platform::SetLanguageInForce(language);
    TestDlg& dlg = Window();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Each key reaches the command's action; the handlers, with their boxes
    // and dialogs, are tested on their own.
    const auto pressed = [&dlg](QAction* action, const QKeySequence& keys,
                                const std::function<void()>& beforeKeys = {}) {
        // The window's handler is cut off from the action, so a pressed key is counted by the spy
        // and opens no box or dialog.
        QObject::disconnect(action, &QAction::triggered, &dlg, nullptr);
        // Active again after a box.
        dlg.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&dlg));
        if (beforeKeys)
            beforeKeys();
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keySequence(&dlg, keys);
        return triggered.count();
    };
    int labelled = 0;
    for (const MainCommand& command : MainCommands()) {
        const QString label = platform::ResourceText("menu 128", command.id);
        const qsizetype tab = label.indexOf(u'\t');
        // Only commands whose menu text shows a key after a tab are checked; commands with a
        // textId other than 0 are left out.
        if (command.textId != 0 || tab < 0)
            continue;
        ++labelled;
        QAction* action = dlg.Action(command.id);
        // The key after the tab is parsed in portable form and must be the action's shortcut,
        // while the text before the tab must be the action's text.
        const QKeySequence keys = QKeySequence::fromString(label.mid(tab + 1).trimmed(), QKeySequence::PortableText);
        QVERIFY(!keys.isEmpty());
        QCOMPARE(action->shortcut(), keys);
        QCOMPARE(action->text(), label.left(tab).trimmed());
        // Write's key asks a question first and is tested on its own further down.
        if (command.id == ID_WRITE_KEYBOARD)
            continue;
        QVERIFY2(pressed(action, keys) == 1, qPrintable(action->text()));
    }
    // Eleven labelled commands are expected, plus F1 for the manual, which no label shows.
    QCOMPARE(labelled, 11);
    QCOMPARE(pressed(dlg.Action(ID_USER_MANUAL), QKeySequence(Qt::Key_F1)), 1);

    // Ctrl+W asks first, No the default; the menu item writes at once.
    QAction* write = dlg.Action(ID_WRITE_KEYBOARD);
    for (const bool yes : {false, true}) {
        std::optional<SeenBox> seen;
        bool noIsDefault = false;
        const auto answer = [&] {
            // The timer looks inside the box's loop to check that its second button is the
            // default.
            QTimer::singleShot(0, [&noIsDefault] {
                if (auto* box = qobject_cast<CMsgBox*>(QApplication::activeModalWidget()))
                    noIsDefault = ButtonsOf(*box).value(1) != nullptr && ButtonsOf(*box).value(1)->isDefault();
            });
            AnswerNextBox(platform::LoadString(yes ? 29 : 30), seen);
        };
        // The answer chosen by yes decides the count: the action is triggered once or not at all.
        // The write-by-key question is asked either way.
        QCOMPARE(pressed(write, QKeySequence(Qt::CTRL | Qt::Key_W), answer), yes ? 1 : 0);
        QVERIFY(seen);
        QCOMPARE(seen->text, platform::LoadString(IDS_WRITE_BY_KEY_QUESTION));
        QVERIFY(noIsDefault);
    }
    QSignalSpy clicked(write, &QAction::triggered);
    // Triggering the menu item writes with no question and is counted once.
    write->trigger();
    QCOMPARE(clicked.count(), 1);
}

void ZirelUnpDlgTest::copyAndPasteAKey()
{
    TestDlg& dlg = Window();
    SetCodes(m_app.m_config, 1, 0, {kLShift, kA});
    SetCodes(m_app.m_config, 1, 1, {kB});
    SetLayerSwitch(m_app.m_config, 2, 3);

    struct Case {
        int from;
        int layer;  // shown while copying and pasting
        int to;
        std::vector<KeyCode> codes;  // on `to`'s shown layer afterwards
        int layerSwitch;
    };
    // Key 1 holds LShift and A on layer 1 and b on layer 2, and key 2 switches to layer 3. The
    // third case copies that switch to key 8; the fourth pastes it over key 1, making it a switch
    // with no codes.
    const Case cases[] = {
        {1, 0, 5, {kLShift, kA}, 0},
        {1, 1, 5, {kB}, 0},  // the shown layer's codes only
        {2, 0, 8, {}, 3},  // a switch stays a switch
        {8, 0, 1, {}, 3},
    };
    for (const Case& c : cases) {
        // currentLayer and currentKey are set directly, since the key menu commands act on them.
        m_app.m_config.currentLayer = c.layer;
        m_app.m_config.currentKey = c.from;
        dlg.OnKeyMenu(ID_KEY_COPY);
        m_app.m_config.currentKey = c.to;
        dlg.OnKeyMenu(ID_KEY_PASTE);
        const KeyRecord& pasted = m_app.m_config.keys[static_cast<std::size_t>(c.to)];
        QCOMPARE(pasted.layerSwitch, c.layerSwitch);
        QCOMPARE(CodesOf(pasted.layers[static_cast<std::size_t>(c.layer)]), c.codes);
    }
    // Undone like any edit: key 1 was itself again before the last paste.
    dlg.OnUndo();
    // Undo reverts only the last paste: key 1 is no longer a switch and has its b on layer 2
    // again.
    QCOMPARE(m_app.m_config.keys[1].layerSwitch, 0);
    QCOMPARE(CodesOf(m_app.m_config.keys[1].layers[1]), std::vector<KeyCode>{kB});
}

// A language switch asks nothing and loses nothing: the next instance opens
// with the edits, the file name and the unsaved state.
void ZirelUnpDlgTest::languageSwitchHandsTheEditsOver()
{
    // The file name must reach the next window.
    const QString file = m_home->filePath(QStringLiteral("shop.dat"));
    {
        TestDlg& dlg = Window();
        SetFileDialogAnswer([&file](const QFileDialog&) { return file; });
        const auto answerGuard = qScopeGuard([] { SetFileDialogAnswer({}); });
        static_cast<void>(dlg.Document().History().Record([this] { SetCodes(m_app.m_config, 3, 2, {kC}); }));
        dlg.OnSave();
        static_cast<void>(dlg.Document().History().Record([this, &dlg] {
            SetLayerSwitch(m_app.m_config, 9, 1);
            // The second edit, key 9's switch and its custom legend, is still unsaved when the
            // language changes.
            dlg.Document().Legends().SetCustom(0, 9, "Coffee");
        }));
        // The switch closes the window and counts one restart.
        dlg.OnLanguageChinese();
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.restarts, 1);
    }
    m_dlg.reset();
    platform::SetLanguageInForce(Language::SimplifiedChinese);
    // A copy of the settings is taken before the configuration goes back to its defaults, so only
    // the new window can bring the edits back.
    const KeyboardConfig before = m_app.m_config;
    InitDefaults(m_app.m_config);
    TestDlg& next = Window();
    // The new window restores the settings, the file name, the modified state and the legend, and
    // key 9's face shows L1; the handover file is gone afterwards.
    QVERIFY(SameKeypadSettings(m_app.m_config, before));
    QCOMPARE(next.Document().FileName(), file);
    QVERIFY(next.isWindowModified());
    QCOMPARE(next.Document().Legends().Custom(0, 9), std::optional<std::string>("Coffee"));
    QCOMPARE(next.KeyButton(9).text(), QStringLiteral("L1"));
    QVERIFY(!QFile::exists(DataFolderPath() + QStringLiteral("/Handover.dat")));
}

void ZirelUnpDlgTest::languageFileThatCannotBeWritten()
{
    // A folder where the file should be: the folder exists, the file cannot
    // be created.
    QVERIFY(QDir().mkpath(DataFolderPath() + QStringLiteral("/Language.ini")));
    TestDlg& dlg = Window();

    std::optional<SeenBox> seen;
    // The failure box is answered with Ok, and what it showed is kept in seen.
    AnswerNextBox(QStringLiteral("Ok"), seen);
    dlg.OnLanguageChinese();

    QVERIFY(seen.has_value());
    QCOMPARE(seen->title, QStringLiteral("Work Failed"));
    QCOMPARE(seen->text, QStringLiteral("Create file failed !"));
    QTest::qWait(50);
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.RestartsOnClose());

    // Quit closes the window normally, and the failed switch leaves no restart behind.
    dlg.OnQuit();
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.restarts, 0);
}

void ZirelUnpDlgTest::dataFolderThatCannotBeMade()
{
    // The data folder's parent is missing: one level is all that is made.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("missing/share"))));
    TestDlg& dlg = Window();

    std::optional<SeenBox> seen;
    AnswerNextBox(QStringLiteral("Ok"), seen);
    dlg.OnLanguageChinese();
    QTest::qWait(50);

    // No box comes up, the missing parent is not created, and the window stays open with no
    // restart due.
    QVERIFY(!seen.has_value());
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("missing"))));
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.RestartsOnClose());
    dlg.OnQuit();
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.restarts, 0);
}

QTEST_MAIN(ZirelUnpDlgTest)
#include "zirel_unp_dlg_test.moc"
