// The key set board on real widgets, offscreen: the rows it shows and their
// names, the on-screen keyboard and the special list that append codes, the
// right-click deletion, the 52-code limit, and what Confirm, Cancel, Esc and
// Enter leave in the configuration.
#include "app/keyboard_dlg.h"
#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "tests/app/dialog_test_support.h"

#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace velno;
using namespace velno::platform;
using namespace velno::testing;

namespace {

// Key codes index the on-screen keyboard's buttons through KeyButton and are what a layer stores.
// The Key Value column shows each code plus one: kA 42 shows "43" and kLShift 54 shows "55".
constexpr KeyCode kF1 = 1;
constexpr KeyCode kA = 42;
constexpr KeyCode kB = 59;
constexpr KeyCode kSlash = 64;
constexpr KeyCode kLShift = 54;
// The test passes this to done() itself, so when RunModal returns it, the dialog was still open
// and no key or button had ended it with IDOK or IDCANCEL.
constexpr int kStillOpen = 99;

// Builds the expected Num column, the row indexes as text from zero. A count of 3 gives {"0", "1",
// "2"}; zero gives an empty list.
QStringList Numbers(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QString::number(i);
    return texts;
}

}  // namespace

// Registering Language lets it be a QTest data column, read back with QFETCH in texts and
// screenReaderNames.
Q_DECLARE_METATYPE(velno::Language)

class KeyboardDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void texts_data();
    void texts();
    void keyboardLayout();
    void opensOnTheShownLayer();
    void shiftAndCapsNameTheRows();
    void deletion_data();
    void deletion();
    void rightClickBesideTheRows();
    void newRowIsScrolledIntoView();
    void limit_data();
    void limit();
    void confirm_data();
    void confirm();
    void cancel_data();
    void cancel();
    void enterDoesNothing_data();
    void enterDoesNothing();
    void inertControls();
    void screenReaderNames_data();
    void screenReaderNames();

private:
    // Sets which key and layer the dialog opens on and gives that layer its codes, so each test
    // starts from a known shown sequence.
    void SetShownLayer(int k, int layer, const std::vector<KeyCode>& codes);

    // The configuration each dialog edits in place. Tests compare it afterwards to see what
    // Confirm, Cancel or a key press wrote back.
    KeyboardConfig m_config;
    KeyNameTable m_names;
};

// Every dialog only reads the name table, so it is filled once for the whole run.
void KeyboardDlgTest::initTestCase() { LoadEnglishKeyNames(m_names); }

// QTest calls this before each test and each data row. The language goes back to English because
// texts and screenReaderNames switch it, and the configuration goes back to defaults so no row
// sees another row's edits.
void KeyboardDlgTest::init()
{
    SetLanguageInForce(Language::English);
    m_config = KeyboardConfig{};
    InitDefaults(m_config);
}

void KeyboardDlgTest::SetShownLayer(int k, int layer, const std::vector<KeyCode>& codes)
{
    m_config.currentKey = k;
    m_config.currentLayer = layer;
    AssignCodes(m_config.keys[static_cast<std::size_t>(k)].layers[static_cast<std::size_t>(layer)], codes);
}

void KeyboardDlgTest::texts_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("texts");  // caption, three groups, three buttons
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("English") << Language::English
                             << QStringList{"KeySet Board", "Key Setting List", "Special Key List", "User Key List",
                                            "Confirm",      "Cancel",           "Add User Key"}
                             << QStringList{"Num", "Key Code", "Key Value", "Layer"};
    QTest::newRow("Chinese") << Language::SimplifiedChinese
                             << QStringList{"按键设置面板", "按键设置列表", "特殊键码",  "常用组合键",
                                            "确认设置",     "取消设置",     "添加常用键"}
                             << QStringList{"序号", "键码", "键值", "层"};
}

// The expected order is the window title, then the titled group boxes in child order, then
// Confirm, Cancel and Add User Key. The same list checks both languages.
void KeyboardDlgTest::texts()
{
    QFETCH(Language, language);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, headings);
    SetLanguageInForce(language);

    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    QStringList groups;
    for (const QGroupBox* group : dlg.findChildren<QGroupBox*>()) {
        // Group boxes without a title are left out, so only the three captioned frames are
        // compared.
        if (!group->title().isEmpty())
            groups << group->title();
    }
    const QStringList shown = QStringList{dlg.windowTitle()} + groups
        + QStringList{dlg.ConfirmButton().text(), dlg.CancelButton().text(), dlg.AddUserKeyButton().text()};
    QCOMPARE(shown, texts);
    // Each button must be wider than its label in the language in force, so neither the English
    // nor the Chinese text is clipped.
    for (QPushButton* button : {&dlg.ConfirmButton(), &dlg.CancelButton(), &dlg.AddUserKeyButton()})
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->text()));

    QCOMPARE(Headings(dlg.KeySettingList()), headings);
    // The special and user lists have no Layer column, so they carry only the first three
    // headings.
    QCOMPARE(Headings(dlg.SpecialKeyList()), headings.mid(0, 3));
    QCOMPARE(Headings(dlg.UserKeyList()), headings.mid(0, 3));
    const QList<int> widths{40, 140, 80, 60};
    for (int column = 0; column < 4; ++column)
        QCOMPARE(dlg.KeySettingList().columnWidth(column), widths[column]);
    // The cast gives both list pointers the common type QTableWidget*, which the braced list needs
    // to deduce one element type.
    for (QTableWidget* list : {static_cast<QTableWidget*>(&dlg.KeySettingList()), &dlg.SpecialKeyList()}) {
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(list->showGrid());
    }
    // The special list holds the half-second delay, and the user list nothing.
    QCOMPARE(Column(dlg.SpecialKeyList(), 0), QStringList{"0"});
    QCOMPARE(Column(dlg.SpecialKeyList(), 1), QStringList{"Delay0.5s"});
    QCOMPARE(Column(dlg.SpecialKeyList(), 2), QStringList{"114"});
    QCOMPARE(dlg.UserKeyList().rowCount(), 0);
}

void KeyboardDlgTest::keyboardLayout()
{
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    // Expected places are written in dialog units and converted through the dialog's font, the way
    // the dialog lays itself out.
    const DialogUnits dlu(dlg.font());
    const QRect frame = dlg.Keyboard().geometry();
    QCOMPARE(frame, dlu.Rect(12, 155, 580, 134));

    std::vector<QRect> places;
    // Every key id from the first to the last is checked. Its object name is the id, it is the
    // same button as KeyButton at index id minus the first id, its text comes from the resource,
    // it lies inside the keyboard frame, and it overlaps none of the keys checked before it.
    for (int id = COnScreenKeyboard::IDC_FIRST_KEY; id <= COnScreenKeyboard::IDC_LAST_KEY; ++id) {
        auto* button = dlg.findChild<QPushButton*>(QString::number(id));
        QVERIFY2(button, qPrintable(QString::number(id)));
        QCOMPARE(button, &dlg.Keyboard().KeyButton(id - COnScreenKeyboard::IDC_FIRST_KEY));
        QCOMPARE(button->text(), ResourceText("dialog 103", id));
        // The button's rectangle is mapped into dialog coordinates so it can be compared with the
        // frame's geometry.
        const QRect place(button->mapTo(&dlg, QPoint(0, 0)), button->size());
        QVERIFY2(frame.contains(place), qPrintable(QString::number(id)));
        // Each new key is tested against all earlier ones, so every pair of keys is checked
        // exactly once.
        for (std::size_t other = 0; other < places.size(); ++other) {
            QVERIFY2(
                !places[other].intersects(place),
                qPrintable(QStringLiteral("%1 overlaps %2").arg(id).arg(COnScreenKeyboard::IDC_FIRST_KEY + other)));
        }
        places.push_back(place);
    }

    // The keys whose places are not on a row's pitch.
    struct Place {
        int id;
        QRect units;
    };
    // clang-format off
    const Place samples[] = {
        {1007, {19, 165, 23, 19}},   // Esc
        {1019, {355, 165, 23, 19}},  // F12
        {1033, {331, 186, 47, 18}},  // Backspace
        {1047, {338, 206, 40, 18}},  // backslash
        {1060, {327, 226, 51, 18}},  // Enter
        {1072, {311, 246, 67, 18}},  // right Shift
        {1076, {109, 266, 147, 18}}, // Space
        {1093, {419, 246, 30, 18}},  // Up
        {1109, {490, 266, 47, 18}},  // numeric 0
        {1112, {562, 206, 23, 37}},  // numeric +
        {1113, {562, 246, 23, 37}},  // numeric Enter
    };
    // clang-format on
    for (const Place& sample : samples) {
        const QPushButton& button = dlg.Keyboard().KeyButton(sample.id - COnScreenKeyboard::IDC_FIRST_KEY);
        const QRect units = sample.units;
        // A one-by-one rectangle converts only the position, and the size is converted separately
        // with Size. A key passes only if both match its dialog-unit sample.
        QCOMPARE(QRect(button.mapTo(&dlg, QPoint(0, 0)), button.size()).topLeft(),
                 dlu.Rect(units.x(), units.y(), 1, 1).topLeft());
        QCOMPARE(button.size(), dlu.Size(units.width(), units.height()));
    }

    // The lock indicators above the numeric pad.
    for (int id = COnScreenKeyboard::IDC_NUM_LOCK; id <= COnScreenKeyboard::IDC_SCROLL_LOCK; ++id) {
        const QRadioButton* indicator = dlg.Keyboard().LockIndicator(id);
        QVERIFY(indicator);
        QCOMPARE(indicator->text(), ResourceText("dialog 103", id));
        QCOMPARE(indicator->mapTo(&dlg, QPoint(0, 0)).y(), dlu.Y(168));
    }
}

void KeyboardDlgTest::opensOnTheShownLayer()
{
    // The dialog opens on layer 1 of key 6. Layer 0 holds b, and the check below shows that b does
    // not appear, so only the shown layer is listed.
    SetShownLayer(6, 1, {kLShift, kA, kF1});
    AssignCodes(m_config.keys[6].layers[0], std::vector<KeyCode>{kB});

    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    CCodeSequenceList& list = dlg.KeySettingList();
    QCOMPARE(Column(list, 0), Numbers(3));
    QCOMPARE(Column(list, 1), (QStringList{"LShift", "A", "F1"}));
    QCOMPARE(Column(list, 2), (QStringList{"55", "43", "2"}));
    // The Layer column shows the layer index plus one, so layer 1 shows "2" on every row.
    QCOMPARE(Column(list, 3), (QStringList{"2", "2", "2"}));

    // Shift is still on after the third code.
    QTest::mouseClick(&dlg.Keyboard().KeyButton(kA), Qt::LeftButton);
    QCOMPARE(Column(list, 0), Numbers(4));
    QCOMPARE(Column(list, 1), (QStringList{"LShift", "A", "F1", "A"}));
    QCOMPARE(Column(list, 2).last(), QStringLiteral("43"));
    QCOMPARE(Column(list, 3).last(), QStringLiteral("2"));
}

void KeyboardDlgTest::shiftAndCapsNameTheRows()
{
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    // Each Shift press toggles shift. The trace is: LShift on gives "A", LShift off gives "a",
    // Caps on gives "A", RShift on with Caps gives "a", and slash with shift on gives "?".
    for (KeyCode code : {kLShift, kA, kLShift, kA, 41 /* Caps */, kA, 65 /* RShift */, kA, kSlash})
        QTest::mouseClick(&dlg.Keyboard().KeyButton(code), Qt::LeftButton);
    QCOMPARE(Column(dlg.KeySettingList(), 1),
             (QStringList{"LShift", "A", "LShift", "a", "Caps", "A", "RShift", "a", "?"}));

    // The delay from the special list, by double click.
    DoubleClickRow(dlg.SpecialKeyList(), 0);
    QCOMPARE(Column(dlg.KeySettingList(), 1).last(), QStringLiteral("Delay0.5s"));
    QCOMPARE(Column(dlg.KeySettingList(), 2).last(), QStringLiteral("114"));
    QCOMPARE(dlg.KeySettingList().Sequence().count, 10);
}

void KeyboardDlgTest::deletion_data()
{
    QTest::addColumn<std::vector<KeyCode>>("initial");
    QTest::addColumn<int>("row");  // -1: Clear All
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("nextB");  // the name of a b appended afterwards

    const std::vector<KeyCode> twoShifts{kLShift, kA, kLShift, kA};
    // Deleting the first LShift rebuilds the names from shift off. The first A becomes "a", the
    // remaining LShift turns shift on and gives "A", and a later b shows as "B".
    QTest::newRow("first of two Shifts") << twoShifts << 0 << QStringList{"a", "LShift", "A"}
                                         << QStringList{"43", "55", "43"} << "B";
    // Deleting the second LShift leaves shift on through both A rows and for the appended b.
    QTest::newRow("second of two Shifts")
        << twoShifts << 2 << QStringList{"LShift", "A", "A"} << QStringList{"55", "43", "43"} << "B";
    // Deleting the trailing A keeps both LShift rows, whose toggles cancel out, so an appended b
    // shows as "b".
    QTest::newRow("last row") << twoShifts << 3 << QStringList{"LShift", "A", "LShift"} << QStringList{"55", "43", "55"}
                              << "b";
    // Clear All leaves no rows and shift off.
    QTest::newRow("Clear All") << twoShifts << -1 << QStringList{} << QStringList{} << "b";
    // Shift stays on after the rows: the names are made again from off.
    QTest::newRow("after one Shift") << std::vector<KeyCode>{kLShift, kA, kB} << 2 << QStringList{"LShift", "A"}
                                     << QStringList{"55", "43"} << "B";
    // Deleting Caps leaves A with nothing on, so it shows as "a". The LShift after it turns shift
    // on for the second A and for b.
    QTest::newRow("Caps") << std::vector<KeyCode>{41, kA, kLShift, kA} << 0 << QStringList{"a", "LShift", "A"}
                          << QStringList{"43", "55", "43"} << "B";
}

void KeyboardDlgTest::deletion()
{
    QFETCH(std::vector<KeyCode>, initial);
    QFETCH(int, row);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QString, nextB);
    SetShownLayer(2, 0, initial);
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    CCodeSequenceList& list = dlg.KeySettingList();
    QCOMPARE(list.rowCount(), int(initial.size()));

    // Row -1 stands for Clear All, done by right-clicking row 1. Either way the menu must offer
    // both commands in this order.
    const int command = row >= 0 ? ID_SEQUENCE_CLEAR_SELECTED : ID_SEQUENCE_CLEAR_ALL;
    QCOMPARE(RightClickRow(list, row >= 0 ? row : 1, command), (QStringList{"Clear Selected", "Clear All"}));

    QCOMPARE(Column(list, 0), Numbers(int(names.size())));
    QCOMPARE(Column(list, 1), names);
    QCOMPARE(Column(list, 2), values);
    QCOMPARE(list.Sequence().count, names.size());
    // The name given to the appended b shows the shift state that the rebuilt rows left behind.
    QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
    QCOMPARE(Column(list, 1).last(), nextB);
    // Nothing reaches the configuration before Confirm.
    QCOMPARE(m_config.keys[2].layers[0].count, std::int32_t(initial.size()));
}

void KeyboardDlgTest::rightClickBesideTheRows()
{
    SetShownLayer(0, 0, {kA, kB});
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    CCodeSequenceList& list = dlg.KeySettingList();

    // Row -1 right-clicks beside the rows. The empty result means no menu appeared, and nothing is
    // selected.
    QCOMPARE(RightClickRow(list, -1, ID_SEQUENCE_CLEAR_ALL), QStringList{});
    QCOMPARE(list.SelectedRow(), -1);
    // Calling the command directly with no selection must leave both rows.
    list.OnMenuCommand(ID_SEQUENCE_CLEAR_SELECTED);
    QCOMPARE(Column(list, 1), (QStringList{"a", "b"}));

    // After the last row went, a second Clear Selected finds nothing to delete.
    QCOMPARE(RightClickRow(list, 1, ID_SEQUENCE_CLEAR_SELECTED).size(), 2);
    // After the deletion the selected index still reads 1, past the only remaining row, and the
    // next command must not remove row 0 because of it.
    QCOMPARE(list.SelectedRow(), 1);
    list.OnMenuCommand(ID_SEQUENCE_CLEAR_SELECTED);
    QCOMPARE(Column(list, 1), QStringList{"a"});
    QCOMPARE(list.Sequence().count, 1);
}

void KeyboardDlgTest::newRowIsScrolledIntoView()
{
    // Forty rows are more than the list shows at once, so row 39 starts out of view.
    SetShownLayer(0, 0, std::vector<KeyCode>(40, kF1));
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    // The window must be exposed before rectangles are read, or the viewport and item geometry are
    // not laid out yet.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CCodeSequenceList& list = dlg.KeySettingList();
    QVERIFY(!list.viewport()->rect().contains(list.visualItemRect(list.item(39, 0))));

    QTest::mouseClick(&dlg.Keyboard().KeyButton(kA), Qt::LeftButton);
    QCOMPARE(list.rowCount(), 41);
    // The appended row 40 being inside the viewport shows the list scrolled to the new row.
    QVERIFY(list.viewport()->rect().contains(list.visualItemRect(list.item(40, 0))));
}

void KeyboardDlgTest::limit_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("accepted");  // codes added before the refusal

    // With 51 codes one more is accepted, which reaches 52, and the next add is refused.
    QTest::newRow("51 codes, key clicks") << 51 << false << 1;
    QTest::newRow("51 codes, delay") << 51 << true << 1;
    QTest::newRow("52 codes, key click") << 52 << false << 0;
    QTest::newRow("52 codes, delay") << 52 << true << 0;
    // A file may give a layer up to 54 codes: they are kept and shown.
    QTest::newRow("54 codes from a file") << 54 << false << 0;
}

void KeyboardDlgTest::limit()
{
    QFETCH(int, before);
    QFETCH(bool, special);
    QFETCH(int, accepted);
    SetShownLayer(8, 0, std::vector<KeyCode>(static_cast<std::size_t>(before), kF1));
    CKeyboardDlg dlg(m_config, m_names);
    dlg.show();
    CCodeSequenceList& list = dlg.KeySettingList();
    QCOMPARE(list.rowCount(), before);

    // Adds one code, either the delay from the special list or the A key.
    const auto add = [&] {
        if (special) {
            DoubleClickRow(dlg.SpecialKeyList(), 0);
        } else {
            QTest::mouseClick(&dlg.Keyboard().KeyButton(kA), Qt::LeftButton);
        }
    };
    for (int i = 0; i < accepted; ++i) {
        // AnswerNextBox records any message box that opens. An empty optional means none opened.
        std::optional<SeenBox> seen;
        AnswerNextBox(seen);
        add();
        // Pending events are processed so a box raised later by the add is still seen before the
        // check.
        QCoreApplication::processEvents();
        QVERIFY(!seen.has_value());
    }
    std::optional<SeenBox> seen;
    AnswerNextBox(seen);
    add();
    QVERIFY2(seen.has_value(), "no message box");
    QCOMPARE(seen->title, QStringLiteral("Prohibit Operation"));
    QCOMPARE(seen->text, QStringLiteral("The max key combination is 52 !!"));
    QCOMPARE(seen->buttons, QStringList{"Ok"});
    // The refused add changes neither the rows nor the sequence count.
    QCOMPARE(list.rowCount(), before + accepted);
    QCOMPARE(list.Sequence().count, before + accepted);

    // Confirm is called directly, without running the dialog modally. The layer count must equal
    // the list's count, for example 51 plus 1 gives 52.
    dlg.OnConfirm();
    QCOMPARE(m_config.keys[8].layers[0].count, before + accepted);
}

void KeyboardDlgTest::confirm_data()
{
    QTest::addColumn<int>("layerSwitch");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<std::vector<KeyCode>>("written");

    // Layer 2 of the key holds a, b and something past its count.
    QTest::newRow("appended") << 0 << false << std::vector<KeyCode>{kA, kB, kF1};
    QTest::newRow("switch key becomes ordinary") << 3 << false << std::vector<KeyCode>{kA, kB, kF1};
    // Clear All before Confirm writes a count of 0, whatever the key's layer switch was.
    QTest::newRow("empty list") << 0 << true << std::vector<KeyCode>{};
    QTest::newRow("empty list on a switch key") << 2 << true << std::vector<KeyCode>{};
}

void KeyboardDlgTest::confirm()
{
    QFETCH(int, layerSwitch);
    QFETCH(bool, clearFirst);
    QFETCH(std::vector<KeyCode>, written);
    // Key 12 has neighbours with their own codes: layer 0 and layer 2 of key 12 and layer 1 of key
    // 13. These catch any write beyond the shown layer.
    constexpr int k = 12;
    SetShownLayer(k, 1, {kA, kB, kSlash, kSlash});
    // The count is cut to 2 after the codes are assigned, so the two slashes sit past it and must
    // survive Confirm.
    m_config.keys[k].layers[1].count = 2;
    AssignCodes(m_config.keys[k].layers[0], std::vector<KeyCode>{kLShift});
    AssignCodes(m_config.keys[k].layers[2], std::vector<KeyCode>{kB, kB});
    m_config.keys[k].layerSwitch = layerSwitch;
    AssignCodes(m_config.keys[k + 1].layers[1], std::vector<KeyCode>{kF1});
    // The expected result is the whole configuration with the layer switch set to 0, the new
    // count, and the written codes at the front. Every other field must stay as it was.
    KeyboardConfig expected = m_config;
    expected.keys[k].layerSwitch = 0;
    expected.keys[k].layers[1].count = static_cast<std::int32_t>(written.size());
    // Nothing is copied when the list is empty, so the stored a stays at position 0. The check at
    // the end of the test confirms this.
    std::ranges::copy(written, expected.keys[k].layers[1].codes.begin());

    CKeyboardDlg dlg(m_config, m_names);
    // RunModal runs the lambda while the dialog is modal and returns the result it closed with.
    const int result = RunModal(dlg, [&] {
        if (clearFirst)
            RightClickRow(dlg.KeySettingList(), 0, ID_SEQUENCE_CLEAR_ALL);
        else
            QTest::mouseClick(&dlg.Keyboard().KeyButton(kF1), Qt::LeftButton);
        QTest::mouseClick(&dlg.ConfirmButton(), Qt::LeftButton);
    });

    QCOMPARE(result, IDOK);
    QCOMPARE(m_config.keys[k].layers[1].count, static_cast<std::int32_t>(written.size()));
    // Only the count and the codes before it changed; codes past the new
    // count, the other layers, keys, tracks and properties are as they were.
    QVERIFY(SameConfig(m_config, expected));
    if (clearFirst)
        QCOMPARE(m_config.keys[k].layers[1].codes[0], kA);
}

void KeyboardDlgTest::cancel_data()
{
    QTest::addColumn<int>("way");  // 0: Cancel, 1: Esc, 2: the caption's close button
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close") << 2;
}

// Each row first edits the list by appending b and deleting row 0. It then leaves without
// confirming, and the configuration must be exactly the copy taken before, including layer switch
// 1.
void KeyboardDlgTest::cancel()
{
    QFETCH(int, way);
    SetShownLayer(3, 2, {kA, kLShift});
    m_config.keys[3].layerSwitch = 1;
    const KeyboardConfig before = m_config;

    CKeyboardDlg dlg(m_config, m_names);
    const int result = RunModal(dlg, [&] {
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
        RightClickRow(dlg.KeySettingList(), 0, ID_SEQUENCE_CLEAR_SELECTED);
        QCOMPARE(dlg.KeySettingList().rowCount(), 2);
        switch (way) {
        case 0: QTest::mouseClick(&dlg.CancelButton(), Qt::LeftButton); break;
        // Esc goes to the focused widget when there is one, or to the dialog itself, the way a
        // real key press would.
        case 1: QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_Escape); break;
        // close() stands for the caption's close button and must also give IDCANCEL.
        default: dlg.close(); break;
        }
    });

    QCOMPARE(result, IDCANCEL);
    QVERIFY(SameConfig(m_config, before));
}

void KeyboardDlgTest::enterDoesNothing_data()
{
    QTest::addColumn<int>("focus");  // 0: a key of the keyboard, 1: the list, 2: Confirm, 3: Cancel
    QTest::addColumn<int>("key");
    QTest::newRow("on a key, Return") << 0 << int(Qt::Key_Return);
    QTest::newRow("on a key, keypad Enter") << 0 << int(Qt::Key_Enter);
    QTest::newRow("on the list") << 1 << int(Qt::Key_Return);
    QTest::newRow("on Confirm") << 2 << int(Qt::Key_Return);
    QTest::newRow("on Cancel") << 3 << int(Qt::Key_Enter);
}

// After b is appended there are two rows. Return or keypad Enter on any of the four targets must
// neither close the dialog nor add a row, even with Confirm focused.
void KeyboardDlgTest::enterDoesNothing()
{
    QFETCH(int, focus);
    QFETCH(int, key);
    SetShownLayer(5, 0, {kA});
    const KeyboardConfig before = m_config;

    CKeyboardDlg dlg(m_config, m_names);
    int rowsAfter = -1;
    const int result = RunModal(dlg, [&] {
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
        QWidget* target = nullptr;
        switch (focus) {
        case 0: target = &dlg.Keyboard().KeyButton(kF1); break;
        case 1: target = &dlg.KeySettingList(); break;
        case 2: target = &dlg.ConfirmButton(); break;
        default: target = &dlg.CancelButton(); break;
        }
        target->setFocus();
        // Keypad Enter is sent with the keypad modifier, matching the event a real numeric pad
        // produces.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
        // The row count is read before the test closes the dialog, so it reflects only the key
        // press.
        rowsAfter = dlg.KeySettingList().rowCount();
        if (dlg.isVisible())
            dlg.done(kStillOpen);
    });

    // Getting kStillOpen back shows the Enter press had not closed the dialog.
    QCOMPARE(result, kStillOpen);
    QCOMPARE(rowsAfter, 2);
    QVERIFY(SameConfig(m_config, before));
}

// Add User Key must add no user key, and clicking the lock indicators must not check them. The
// shown list must stay as loaded and the configuration unchanged.
void KeyboardDlgTest::inertControls()
{
    SetShownLayer(1, 0, {kA});
    const KeyboardConfig before = m_config;
    CKeyboardDlg dlg(m_config, m_names);
    int result = RunModal(dlg, [&] {
        QTest::mouseClick(&dlg.AddUserKeyButton(), Qt::LeftButton);
        for (int id = COnScreenKeyboard::IDC_NUM_LOCK; id <= COnScreenKeyboard::IDC_SCROLL_LOCK; ++id) {
            QRadioButton* indicator = dlg.Keyboard().LockIndicator(id);
            // The click lands near the indicator's left edge, halfway down.
            QTest::mouseClick(indicator, Qt::LeftButton, {}, QPoint(4, indicator->height() / 2));
            QVERIFY(!indicator->isChecked());
        }
        QCOMPARE(Column(dlg.KeySettingList(), 1), QStringList{"a"});
        QCOMPARE(dlg.UserKeyList().rowCount(), 0);
        if (dlg.isVisible())
            dlg.done(kStillOpen);
    });
    QCOMPARE(result, kStillOpen);
    QVERIFY(SameConfig(m_config, before));
}

void KeyboardDlgTest::screenReaderNames_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("twins");  // Left Shift, Right Shift, Right Ctrl, numeric pad Enter, Enter
    QTest::newRow("English") << Language::English
                             << QStringList{"Left Shift", "Right Shift", "Right Ctrl", "Numeric pad Enter", "Enter"};
    QTest::newRow("Chinese") << Language::SimplifiedChinese
                             << QStringList{"左 Shift", "右 Shift", "右 Ctrl", "小键盘 Enter", "Enter"};
}

// Keys that share a label, such as the two Shifts or the two Enters, must get accessible names
// that tell them apart in each language.
void KeyboardDlgTest::screenReaderNames()
{
    QFETCH(Language, language);
    QFETCH(QStringList, twins);
    SetLanguageInForce(language);
    CKeyboardDlg dlg(m_config, m_names);
    COnScreenKeyboard& keyboard = dlg.Keyboard();
    QStringList named;
    for (const KeyCode code : {KEY_LSHIFT, KEY_RSHIFT, KEY_RCTRL, KEY_PAD_LAST, KEY_ENTER})
        named << keyboard.KeyButton(code).accessibleName();
    QCOMPARE(named, twins);
    // No two keys of the board share a name.
    QSet<QString> names;
    for (KeyCode code = 0; code < COnScreenKeyboard::kKeyButtonCount; ++code)
        names.insert(keyboard.KeyButton(code).accessibleName());
    QCOMPARE(names.size(), qsizetype(COnScreenKeyboard::kKeyButtonCount));
    // The lists are named by their frames.
    const QStringList lists{dlg.KeySettingList().accessibleName(), dlg.SpecialKeyList().accessibleName(),
                            dlg.UserKeyList().accessibleName()};
    // Each list's accessible name is the title of its frame, from resource entries 1 to 3 of the
    // dialog.
    QCOMPARE(
        lists,
        (QStringList{ResourceText("dialog 103", 1), ResourceText("dialog 103", 2), ResourceText("dialog 103", 3)}));
}

QTEST_MAIN(KeyboardDlgTest)
#include "keyboard_dlg_test.moc"
