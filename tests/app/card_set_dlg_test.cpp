// The card setting dialog on real widgets, offscreen: the three tracks with
// their switches, prefixes and suffixes, the keyboard that types into the
// list last chosen, the 10-code limit, and what Confirm, Cancel, Esc and
// Enter leave in the configuration.
#include "app/card_set_dlg.h"
#include "app/contrast.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "tests/app/dialog_test_support.h"

#include <QLabel>
#include <QtTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace velno;
using namespace velno::platform;
using namespace velno::testing;

namespace {

constexpr KeyCode kF1 = 1;
constexpr KeyCode kA = 42;
constexpr KeyCode kB = 59;
constexpr KeyCode kLShift = 54;
constexpr KeyCode kEnter = 53;
// Key codes address the on-screen keyboard's buttons through KeyButton. kStillOpen is a result
// that is neither IDOK nor IDCANCEL, so a test can tell that the dialog was still open when the
// test itself closed it.
constexpr int kStillOpen = 99;

// Clicks 4 pixels from the left edge at mid-height rather than at the centre. The centre of a
// check box that is wider than its text can miss the area that toggles it.
void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, button.height() / 2)); }

}  // namespace

// Needed so that QTest::addColumn<Language> and QFETCH can carry the language enum through the
// data rows.
Q_DECLARE_METATYPE(velno::Language)

class CardSetDlgTest : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once for the whole class; init runs before every test function and every
    // data row.
    void initTestCase();
    void init();

    void texts_data();
    void texts();
    void opensOnTrack1();
    void editAndConfirm();
    void cancel_data();
    void cancel();
    void enterDoesNothing();
    void enterAfterDataFollowsTheSwitch_data();
    void enterAfterDataFollowsTheSwitch();
    void keyboardTypesIntoTheChosenList();
    void tenCodeLimit_data();
    void tenCodeLimit();
    void longerSequenceIsKeptUntilDeleted();

private:
    // The dialog is given this config and writes into it on Confirm, so each test checks these
    // fields after the dialog is done.
    KeyboardConfig m_config;
    KeyNameTable m_names;
};

// Key names are only read and never edited, so they are loaded once for all tests.
void CardSetDlgTest::initTestCase() { LoadEnglishKeyNames(m_names); }

void CardSetDlgTest::init()
{
    SetLanguageInForce(Language::English);
    // Reset before InitDefaults so that each test starts from the same state, whatever an earlier
    // test wrote.
    m_config = KeyboardConfig{};
    InitDefaults(m_config);
}

void CardSetDlgTest::texts_data()
{
    // Each row lists twelve texts in the same order as the list that texts() builds from the
    // dialog.
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("texts");

    // Caption, tracks, switches, buttons, groups, keyboard frame.
    QTest::newRow("English") << Language::English
                             << QStringList{"Card Setting", "Track 1",          "Track 2", "Track 3",
                                            "Enable",       "Enter after data", "Confirm", "Cancel",
                                            "Track",        "Prefix",           "Suffix",  "Keyboard input: Prefix"};
    QTest::newRow("Chinese") << Language::SimplifiedChinese
                             << QStringList{"磁卡设置", "磁道1",        "磁道2",    "磁道3",
                                            "启用磁道", "数据后加回车", "确认设置", "取消设置",
                                            "磁道选择", "前缀",         "后缀",     "键盘输入到：前缀"};
}

void CardSetDlgTest::texts()
{
    QFETCH(Language, language);
    QFETCH(QStringList, texts);
    SetLanguageInForce(language);

    CCardSetDlg dlg(m_config, m_names);
    dlg.show();
    // Compared position by position. The "Track" group is taken as the dialog's first QGroupBox
    // child, so this relies on the order of the children.
    QCOMPARE(
        (QStringList{dlg.windowTitle(), dlg.TrackButton(0).text(), dlg.TrackButton(1).text(), dlg.TrackButton(2).text(),
                     dlg.EnableBox().text(), dlg.EnterAtEndBox().text(), dlg.ConfirmButton().text(),
                     dlg.CancelButton().text(), dlg.findChildren<QGroupBox*>().value(0)->title(),
                     dlg.PrefixGroup().title(), dlg.SuffixGroup().title(), dlg.Keyboard().title()}),
        texts);

    // Every text fits its control, whatever the language.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             &dlg.TrackButton(0), &dlg.TrackButton(1), &dlg.TrackButton(2), &dlg.EnableBox(), &dlg.EnterAtEndBox(),
             &dlg.ConfirmButton(), &dlg.CancelButton()}) {
        // Passes if either the preferred or the minimum size hint fits the present width. The next
        // check then requires the rendered text to be strictly narrower than the button.
        QVERIFY2(button->sizeHint().width() <= button->width() || button->minimumSizeHint().width() <= button->width(),
                 qPrintable(button->text()));
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->text()));
    }
    auto* hint = dlg.findChild<QLabel*>(QString::number(CCardSetDlg::IDC_HINT));
    QVERIFY(hint && !hint->text().isEmpty());
    // The hint label's wrapped text must need no more height than the label has, or its last lines
    // would be cut off.
    QVERIFY2(hint->heightForWidth(hint->width()) <= hint->height(), qPrintable(hint->text()));
    // The lists' columns, as on the key set board, without "Layer".
    QCOMPARE(dlg.PrefixList().columnCount(), 3);
    // The header text is compared with the resource string, so it follows whichever language is in
    // force.
    QCOMPARE(dlg.PrefixList().horizontalHeaderItem(1)->text(), LoadString(18));
    // The keyboard is the key set board's, without its lock indicators.
    QCOMPARE(dlg.Keyboard().KeyButton(kA).text(), QStringLiteral("A"));
    // A null indicator means the keyboard was built without its lock indicators.
    QVERIFY(dlg.Keyboard().LockIndicator(COnScreenKeyboard::IDC_NUM_LOCK) == nullptr);
}

void CardSetDlgTest::opensOnTrack1()
{
    m_config.tracks[0].prefix = {};
    // Four codes, two of them Shift, replace the default prefix of track 1.
    AssignCodes(m_config.tracks[0].prefix, std::vector<KeyCode>{kLShift, 64, kLShift, kA});
    CCardSetDlg dlg(m_config, m_names);
    dlg.show();

    QCOMPARE(dlg.ShownTrack(), 0);
    QVERIFY(dlg.TrackButton(0).isChecked());
    QCOMPARE(dlg.TrackSettingGroup().title(), QStringLiteral("Track 1"));
    QVERIFY(dlg.EnableBox().isChecked());
    QVERIFY(dlg.EnterAtEndBox().isChecked());
    QVERIFY(dlg.EnterAtEndBox().isEnabled());
    // Shift and Caps name the codes as on the key set board.
    QCOMPARE(Column(dlg.PrefixList(), 0), (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(Column(dlg.PrefixList(), 1), (QStringList{"LShift", "?", "LShift", "a"}));
    QCOMPARE(Column(dlg.PrefixList(), 2), (QStringList{"55", "65", "55", "43"}));
    QCOMPARE(Column(dlg.SuffixList(), 1), QStringList{";"});
    // Until the user chooses otherwise, the keyboard types into the prefix list.
    QCOMPARE(&dlg.KeyboardTarget(), &dlg.PrefixList());
}

void CardSetDlgTest::editAndConfirm()
{
    // Track 2 starts switched off, and several fields outside the tracks get values of their own.
    // The final SameConfig can then catch any write-back beyond the tracks.
    m_config.tracks[1].enabled = 0;
    m_config.tracks[1].enterAtEnd = 0;
    m_config.keys[4].layerSwitch = 2;
    m_config.keyProperty.sound = 1;
    m_config.currentKey = 7;
    KeyboardConfig expected = m_config;

    CCardSetDlg dlg(m_config, m_names);
    // The lambda drives the dialog while it runs modally. The result is the code the dialog ends
    // with.
    const int result = RunModal(dlg, [&] {
        // Track 1: one more prefix code.
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kF1), Qt::LeftButton);
        // Track 2: switched on with Enter, a suffix of its own.
        Click(dlg.TrackButton(1));
        QCOMPARE(dlg.ShownTrack(), 1);
        QCOMPARE(dlg.TrackSettingGroup().title(), QStringLiteral("Track 2"));
        // The track is switched on first. Its Enter-after-data box is greyed while the track is
        // off, so the next click would otherwise change nothing.
        Click(dlg.EnableBox());
        Click(dlg.EnterAtEndBox());
        // The default suffix is cleared so that the stored suffix holds only the three typed
        // codes.
        dlg.SuffixList().OnClearAll();
        dlg.SetKeyboardTarget(dlg.SuffixList());
        for (KeyCode code : {kLShift, kA, kEnter})
            QTest::mouseClick(&dlg.Keyboard().KeyButton(code), Qt::LeftButton);
        // Track 3: switched off, prefix emptied.
        Click(dlg.TrackButton(2));
        Click(dlg.EnableBox());
        // The lists always show the track in view, so this clears track 3's prefix only.
        dlg.PrefixList().OnClearAll();
        // Back on track 1, its edit is still there.
        Click(dlg.TrackButton(0));
        // Track 1's default two-code prefix plus the typed F1 gives three rows.
        QCOMPARE(Column(dlg.PrefixList(), 1), (QStringList{"LShift", "?", "F1"}));
        Click(dlg.TrackButton(1));
        QCOMPARE(Column(dlg.SuffixList(), 1), (QStringList{"LShift", "A", "Enter"}));
        QTest::mouseClick(&dlg.ConfirmButton(), Qt::LeftButton);
    });

    QCOMPARE(result, IDOK);
    QCOMPARE(CodesOf(m_config.tracks[0].prefix), (std::vector<KeyCode>{kLShift, 64, kF1}));
    QCOMPARE(m_config.tracks[1].enabled, 1);
    QCOMPARE(m_config.tracks[1].enterAtEnd, 1);
    QCOMPARE(CodesOf(m_config.tracks[1].suffix), (std::vector<KeyCode>{kLShift, kA, kEnter}));
    QCOMPARE(m_config.tracks[2].enabled, 0);
    QCOMPARE(m_config.tracks[2].prefix.count, 0);
    // Nothing but the tracks changed.
    expected.tracks = m_config.tracks;
    QVERIFY(SameConfig(m_config, expected));
}

void CardSetDlgTest::cancel_data()
{
    // Selects how the dialog is left; each row ends with IDCANCEL.
    QTest::addColumn<int>("way");  // 0: Cancel, 1: Esc, 2: the caption's close button
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close") << 2;
}

void CardSetDlgTest::cancel()
{
    QFETCH(int, way);
    const KeyboardConfig before = m_config;
    CCardSetDlg dlg(m_config, m_names);
    const int result = RunModal(dlg, [&] {
        // Edits are made on two tracks before leaving, so that any write-back on Cancel would show
        // in the config.
        Click(dlg.EnableBox());
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
        Click(dlg.TrackButton(2));
        dlg.SuffixList().OnClearAll();
        switch (way) {
        case 0: QTest::mouseClick(&dlg.CancelButton(), Qt::LeftButton); break;
        // Key events go to the focus widget, so Esc is sent there, or to the dialog if nothing has
        // focus.
        case 1: QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, Qt::Key_Escape); break;
        default: dlg.close(); break;
        }
    });
    QCOMPARE(result, IDCANCEL);
    QVERIFY(SameConfig(m_config, before));
}

void CardSetDlgTest::enterDoesNothing()
{
    const KeyboardConfig before = m_config;
    CCardSetDlg dlg(m_config, m_names);
    int prefixRows = -1;
    const int result = RunModal(dlg, [&] {
        // Typing B gives the prefix three rows: the two defaults plus B.
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
        // Return and keypad Enter are each pressed on a keyboard key, the Confirm button, the list
        // and a check box. None of them may close the dialog or add a code.
        for (QWidget* focus : std::initializer_list<QWidget*>{&dlg.Keyboard().KeyButton(kA), &dlg.ConfirmButton(),
                                                              &dlg.PrefixList(), &dlg.EnableBox()}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        }
        // Lets any queued close or insertion take effect before the rows and visibility are read.
        QCoreApplication::processEvents();
        prefixRows = dlg.PrefixList().rowCount();
        // If Enter had accepted the dialog, it would already be hidden and the result would be
        // IDOK. Otherwise the test ends it with kStillOpen.
        if (dlg.isVisible())
            dlg.done(kStillOpen);
    });
    QCOMPARE(result, kStillOpen);
    // Three rows means Enter on the focused A key typed nothing.
    QCOMPARE(prefixRows, 3);
    QVERIFY(SameConfig(m_config, before));
}

void CardSetDlgTest::enterAfterDataFollowsTheSwitch_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("enterAtEnd");
    QTest::addColumn<bool>("click");  // the user switches the track over
    QTest::addColumn<bool>("enterBoxEnabled");
    QTest::addColumn<int>("storedEnabled");

    // Row "-1, switched off": -1 shows as checked, the click unchecks it, and 0 is stored. The
    // greyed Enter box keeps its raw -1.
    QTest::newRow("on, untouched") << 1 << 1 << false << true << 1;
    QTest::newRow("off, untouched") << 0 << 1 << false << false << 0;
    QTest::newRow("on, switched off") << 1 << 1 << true << false << 0;
    QTest::newRow("off, switched on") << 0 << 0 << true << true << 1;
    // A file may hold other values; shown as on, kept unless switched.
    QTest::newRow("-1, untouched") << -1 << -1 << false << true << -1;
    QTest::newRow("-1, switched off") << -1 << -1 << true << false << 0;
}

void CardSetDlgTest::enterAfterDataFollowsTheSwitch()
{
    QFETCH(int, enabled);
    QFETCH(int, enterAtEnd);
    QFETCH(bool, click);
    QFETCH(bool, enterBoxEnabled);
    QFETCH(int, storedEnabled);
    m_config.tracks[2].enabled = enabled;
    m_config.tracks[2].enterAtEnd = enterAtEnd;

    CCardSetDlg dlg(m_config, m_names);
    dlg.show();
    Click(dlg.TrackButton(2));
    // Any nonzero stored value shows as checked; the Enter box is enabled only while the track is
    // enabled.
    QCOMPARE(dlg.EnableBox().isChecked(), enabled != 0);
    QCOMPARE(dlg.EnterAtEndBox().isChecked(), enterAtEnd != 0);
    QCOMPARE(dlg.EnterAtEndBox().isEnabled(), enabled != 0);
    if (click)
        Click(dlg.EnableBox());
    QCOMPARE(dlg.EnterAtEndBox().isEnabled(), enterBoxEnabled);
    // A greyed box cannot be changed, and keeps what it shows.
    Click(dlg.EnterAtEndBox());
    // The click toggles the box only when it is enabled. For "off, switched on", enterAtEnd 0 with
    // an enabled box gives false != true, so the box is checked.
    QCOMPARE(dlg.EnterAtEndBox().isChecked(), (enterAtEnd != 0) != enterBoxEnabled);

    // Switching tracks and back shows the same.
    Click(dlg.TrackButton(0));
    // Track 1 is enabled by default, so its box is enabled. The box's state belongs to each track
    // and is not carried over from track 3.
    QVERIFY(dlg.EnterAtEndBox().isEnabled());
    Click(dlg.TrackButton(2));
    QCOMPARE(dlg.EnterAtEndBox().isEnabled(), enterBoxEnabled);

    // The dialog is shown but not run modally, so Confirm's handler is called directly.
    dlg.OnConfirm();
    QCOMPARE(m_config.tracks[2].enabled, storedEnabled);
    // An enabled box was toggled by the click above, so it stores the inverse as 0 or 1. A greyed
    // box stores the original value unchanged, -1 included.
    QCOMPARE(m_config.tracks[2].enterAtEnd, enterBoxEnabled ? (enterAtEnd != 0 ? 0 : 1) : enterAtEnd);
}

void CardSetDlgTest::keyboardTypesIntoTheChosenList()
{
    CCardSetDlg dlg(m_config, m_names);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The bold group title marks the list the keyboard types into.
    QVERIFY(dlg.PrefixGroup().font().bold());
    QVERIFY(!dlg.SuffixGroup().font().bold());

    // A click into the suffix list makes it the target, and the keyboard's
    // own buttons do not take that away.
    QTest::mouseClick(dlg.SuffixList().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(&dlg.KeyboardTarget(), &dlg.SuffixList());
    QCOMPARE(dlg.Keyboard().title(), QStringLiteral("Keyboard input: Suffix"));
    QVERIFY(dlg.SuffixGroup().font().bold());
    QVERIFY(!dlg.PrefixGroup().font().bold());
    QVERIFY(!dlg.PrefixList().font().bold());
    // The target's title in the selection colour's hue, as dark or light as
    // it takes to read on the window.
    const QColor highlight = dlg.palette().color(QPalette::Highlight);
    const QColor title = dlg.SuffixGroup().palette().color(QPalette::WindowText);
    QVERIFY(ContrastRatio(title, dlg.palette().color(QPalette::Window)) >= kReadableContrast);
    // Hues may differ by at most 2 degrees, which leaves room for rounding when lightness is
    // adjusted for contrast.
    QVERIFY(std::abs(title.toHsl().hslHue() - highlight.toHsl().hslHue()) <= 2);
    QVERIFY(dlg.PrefixGroup().palette().color(QPalette::WindowText) != title);
    QTest::mouseClick(&dlg.Keyboard().KeyButton(kA), Qt::LeftButton);
    QTest::mouseClick(&dlg.Keyboard().KeyButton(kB), Qt::LeftButton);
    // The default suffix ";" is followed by the two typed codes. The prefix keeps its two
    // defaults.
    QCOMPARE(Column(dlg.SuffixList(), 1), (QStringList{";", "a", "b"}));
    QCOMPARE(dlg.PrefixList().rowCount(), 2);

    // Reaching the prefix list by the keyboard's Tab makes it the target.
    dlg.PrefixList().setFocus(Qt::TabFocusReason);
    QCOMPARE(&dlg.KeyboardTarget(), &dlg.PrefixList());
    QTest::mouseClick(&dlg.Keyboard().KeyButton(kF1), Qt::LeftButton);
    QCOMPARE(Column(dlg.PrefixList(), 1), (QStringList{"LShift", "?", "F1"}));

    // So does a click on the suffix list's frame.
    QTest::mouseClick(&dlg.SuffixGroup(), Qt::LeftButton, {}, QPoint(3, dlg.SuffixGroup().height() - 3));
    QCOMPARE(&dlg.KeyboardTarget(), &dlg.SuffixList());
}

void CardSetDlgTest::tenCodeLimit_data()
{
    QTest::addColumn<bool>("suffix");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("accepted");  // codes added before the refusal

    QTest::newRow("prefix of 9") << false << 9 << 1;
    QTest::newRow("prefix of 10") << false << 10 << 0;
    QTest::newRow("suffix of 9") << true << 9 << 1;
    QTest::newRow("suffix of 12") << true << 12 << 0;
}

void CardSetDlgTest::tenCodeLimit()
{
    QFETCH(bool, suffix);
    QFETCH(int, before);
    QFETCH(int, accepted);
    CardTrack& track = m_config.tracks[0];
    // The chosen list starts with `before` copies of F1.
    AssignCodes(suffix ? track.suffix : track.prefix, std::vector<KeyCode>(static_cast<std::size_t>(before), kF1));

    CCardSetDlg dlg(m_config, m_names);
    dlg.show();
    CCodeSequenceList& list = suffix ? dlg.SuffixList() : dlg.PrefixList();
    dlg.SetKeyboardTarget(list);
    // Makes accepted + 1 clicks, and only the last should be refused with a message box. For
    // "prefix of 9", the first click is taken (10 rows) and the second is refused. For "suffix of
    // 12", the first click is refused and the list stays at 12.
    for (int i = 0; i <= accepted; ++i) {
        std::optional<SeenBox> seen;
        // seen is filled only if a message box appears during the click that follows.
        AnswerNextBox(seen);
        QTest::mouseClick(&dlg.Keyboard().KeyButton(kA), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(seen.has_value(), i == accepted);
        if (seen)
            QCOMPARE((QStringList{seen->title, seen->text}),
                     (QStringList{"Prohibit Operation", "The max prefix or suffix is 10 codes !!"}));
    }
    // A refused click adds nothing, and a stored list over ten codes is not trimmed.
    QCOMPARE(list.rowCount(), before + accepted);
    dlg.OnConfirm();
    QCOMPARE((suffix ? track.suffix : track.prefix).count, before + accepted);
}

void CardSetDlgTest::longerSequenceIsKeptUntilDeleted()
{
    std::vector<KeyCode> twelve;
    // Six Shift-and-key pairs, with kA through kA + 5, make twelve codes.
    for (KeyCode code = kA; code < kA + 6; ++code)
        twelve.insert(twelve.end(), {kLShift, code});
    AssignCodes(m_config.tracks[1].prefix, twelve);

    {
        // Shown whole, the codes past the tenth marked; kept as they are.
        CCardSetDlg dlg(m_config, m_names);
        dlg.show();
        Click(dlg.TrackButton(1));
        CCodeSequenceList& list = dlg.PrefixList();
        QCOMPARE(list.rowCount(), 12);
        for (int row = 0; row < 12; ++row) {
            // A row counts as marked when its name cell has a tooltip. Rows 10 and 11 (0-based)
            // are past the tenth code.
            const bool marked = !list.item(row, 1)->toolTip().isEmpty();
            QCOMPARE(marked, row >= 10);
        }
        QCOMPARE(list.item(11, 1)->toolTip(),
                 QStringLiteral("Only the first 10 codes are saved and written to the keyboard"));
        dlg.OnConfirm();
        // Confirm stores all twelve codes, not just the first ten.
        QCOMPARE(CodesOf(m_config.tracks[1].prefix), twelve);
    }
    {
        // Deleting the first two rows brings every code within the ten.
        CCardSetDlg dlg(m_config, m_names);
        dlg.show();
        Click(dlg.TrackButton(1));
        CCodeSequenceList& list = dlg.PrefixList();
        for (int i = 0; i < 2; ++i)
            RightClickRow(list, 0, ID_SEQUENCE_CLEAR_SELECTED);
        QCOMPARE(list.rowCount(), 10);
        for (int row = 0; row < 10; ++row)
            QVERIFY(list.item(row, 1)->toolTip().isEmpty());
        QCOMPARE(Column(list, 1).first(), QStringLiteral("LShift"));
        QCOMPARE(Column(list, 1).at(1), QStringLiteral("S"));
        dlg.OnConfirm();
        // The stored prefix is the original twelve without their first two codes.
        QCOMPARE(CodesOf(m_config.tracks[1].prefix), std::vector<KeyCode>(twelve.begin() + 2, twelve.end()));
    }
}

// QTEST_MAIN creates the application and runs every slot. The .moc include that follows is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(CardSetDlgTest)
#include "card_set_dlg_test.moc"
