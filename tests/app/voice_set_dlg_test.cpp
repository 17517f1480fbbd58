// The key property dialog on real widgets, offscreen: what it shows as it
// opens, the sounding box that greys the mode pair, and the ways it ends,
// of which only Confirm writes the key properties back.
#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/voice_set_dlg.h"
#include "tests/app/dialog_test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace velno;
using namespace velno::testing;

namespace {

// How the user ends the dialog.
enum class Ending { Confirm, Enter, KeypadEnter, Cancel, Escape, Close };

// Finds a control by its object name, which the lookup expects to be the control id in decimal.
// Q_ASSERT stops a debug run where an id has no widget. The reference returned lets callers go
// straight on to isChecked, a click or text.
template <class Control> Control& Find(CVoiceSetDlg& dlg, int controlId)
{
    auto* control = dlg.findChild<Control*>(QString::number(controlId));
    Q_ASSERT(control != nullptr);
    return *control;
}

QCheckBox& Repeat(CVoiceSetDlg& dlg) { return Find<QCheckBox>(dlg, CVoiceSetDlg::IDC_REPEAT); }
QCheckBox& Sound(CVoiceSetDlg& dlg) { return Find<QCheckBox>(dlg, CVoiceSetDlg::IDC_SOUND); }
QRadioButton& ModeAll(CVoiceSetDlg& dlg) { return Find<QRadioButton>(dlg, CVoiceSetDlg::IDC_MODE_ALL); }
QRadioButton& ModeSpecified(CVoiceSetDlg& dlg) { return Find<QRadioButton>(dlg, CVoiceSetDlg::IDC_MODE_SPECIFIED); }

// QTest::mouseClick presses and releases at the button's centre through the normal event path. A
// greyed radio button therefore ignores it as it would a user's click, which
// soundingEnablesThePairAndKeepsTheMode relies on.
void Click(QAbstractButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }

// Keys go where the keyboard sends them: to the focused control.
void PressKey(CVoiceSetDlg& dlg, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Falls back to the dialog itself when no child has focus. Sending keys to the focused control
    // lets Return, keypad Enter and Escape take the route a real keyboard uses, so the default
    // button and the cancel key are what get tested.
    QTest::keyClick(dlg.focusWidget() ? dlg.focusWidget() : &dlg, key, modifiers);
}

void End(CVoiceSetDlg& dlg, Ending ending)
{
    switch (ending) {
    case Ending::Confirm: Click(Find<QPushButton>(dlg, CVoiceSetDlg::IDC_CONFIRM)); break;
    case Ending::Enter: PressKey(dlg, Qt::Key_Return); break;
    // Keypad Enter arrives as Key_Enter with the keypad modifier, a key distinct from the main
    // Return, so it gets its own ending.
    case Ending::KeypadEnter: PressKey(dlg, Qt::Key_Enter, Qt::KeypadModifier); break;
    case Ending::Cancel: Click(Find<QPushButton>(dlg, CVoiceSetDlg::IDC_CANCEL)); break;
    case Ending::Escape: PressKey(dlg, Qt::Key_Escape); break;
    case Ending::Close:
        // What the caption's close button delivers.
        dlg.close();
        break;
    }
}

// Fields go in the order repeat, sound, mode, the same order operator== and toString use:
// Property(0, 1, 1) has repeat 0, sound 1 and mode 1 and prints as {0, 1, 1}.
KeyProperty Property(int repeat, int sound, int mode) { return {repeat, sound, mode}; }

}  // namespace

// Found by argument lookup, for QCOMPARE.
namespace velno {

bool operator==(const KeyProperty& a, const KeyProperty& b)
{
    // Two properties are equal only when all three fields match, so a stored -1 and a 1 read back
    // count as different.
    return a.repeat == b.repeat && a.sound == b.sound && a.mode == b.mode;
}

char* toString(const KeyProperty& property)
{
    // QTest::toString returns a new[] buffer that QTest frees after printing a failed comparison,
    // for example {-1, 1, -1} for the untouched row of endings_data.
    return QTest::toString(QStringLiteral("{%1, %2, %3}").arg(property.repeat).arg(property.sound).arg(property.mode));
}

}  // namespace velno

// These declarations let Ending, KeyProperty and Language serve as QTest data columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(velno::KeyProperty)
Q_DECLARE_METATYPE(velno::Language)

class VoiceSetDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row; textsAndWidthsOfTheLanguage switches to
    // Simplified Chinese, and this reset keeps that language from reaching whatever runs after it.
    void init() { platform::SetLanguageInForce(Language::English); }

    void opensWithTheKeyProperties_data();
    void opensWithTheKeyProperties();
    void readsTheKeyPropertiesAsItOpens();
    void soundingEnablesThePairAndKeepsTheMode();
    void modeFollowsTheSelectedButton();
    void endings_data();
    void endings();
    void textsAndWidthsOfTheLanguage_data();
    void textsAndWidthsOfTheLanguage();
};

void VoiceSetDlgTest::opensWithTheKeyProperties_data()
{
    QTest::addColumn<KeyProperty>("property");
    QTest::addColumn<bool>("repeatTicked");
    QTest::addColumn<bool>("soundTicked");
    QTest::addColumn<bool>("specifiedSelected");

    // Each row is a stored property and what the open dialog shows. The first row shows the mode
    // selection kept while the pair is greyed; the last shows -1 read as 1 is, ticking both boxes
    // and selecting the specified mode.
    QTest::newRow("silent, specified mode kept greyed") << Property(0, 0, 1) << false << false << true;
    QTest::newRow("all on, all keys") << Property(1, 1, 0) << true << true << false;
    QTest::newRow("sound for specified keys") << Property(0, 1, 1) << false << true << true;
    QTest::newRow("repeat only") << Property(1, 0, 0) << true << false << false;
    QTest::newRow("values a file may hold") << Property(-1, -1, -1) << true << true << true;
}

void VoiceSetDlgTest::opensWithTheKeyProperties()
{
    QFETCH(KeyProperty, property);
    QFETCH(bool, repeatTicked);
    QFETCH(bool, soundTicked);
    QFETCH(bool, specifiedSelected);
    KeyboardConfig config;
    config.keyProperty = property;

    CVoiceSetDlg dlg(config);
    // Shown without a modal loop: only the state at opening is checked, the dialog is never ended,
    // and the configuration must come out unchanged.
    dlg.show();

    QCOMPARE(Repeat(dlg).isChecked(), repeatTicked);
    QCOMPARE(Sound(dlg).isChecked(), soundTicked);
    QCOMPARE(ModeSpecified(dlg).isChecked(), specifiedSelected);
    QCOMPARE(ModeAll(dlg).isChecked(), !specifiedSelected);
    // The mode pair is enabled exactly when the sound box is ticked, whichever mode is selected;
    // "repeat only" opens with both radio buttons greyed.
    QCOMPARE(ModeAll(dlg).isEnabled(), soundTicked);
    QCOMPARE(ModeSpecified(dlg).isEnabled(), soundTicked);
    QCOMPARE(config.keyProperty, property);
}

void VoiceSetDlgTest::readsTheKeyPropertiesAsItOpens()
{
    KeyboardConfig config;
    CVoiceSetDlg dlg(config);
    // The properties change after the dialog is built and before it runs, so the ticks seen inside
    // show the dialog reads the configuration as it opens, not in its constructor.
    config.keyProperty = Property(1, 1, 1);

    // The lambda acts while the dialog is up, and after Confirm the test expects IDOK back.
    const int result = RunModal(dlg, [&dlg] {
        QVERIFY(Repeat(dlg).isChecked());
        QVERIFY(ModeSpecified(dlg).isEnabled());
        End(dlg, Ending::Confirm);
    });

    QCOMPARE(result, IDOK);
    QCOMPARE(config.keyProperty, Property(1, 1, 1));
}

void VoiceSetDlgTest::soundingEnablesThePairAndKeepsTheMode()
{
    KeyboardConfig config;
    config.keyProperty = Property(0, 0, 1);
    CVoiceSetDlg dlg(config);

    const int result = RunModal(dlg, [&dlg] {
        // Greyed, the pair takes no click.
        Click(ModeAll(dlg));
        QVERIFY(ModeSpecified(dlg).isChecked());

        // The first click ticks sound and enables the pair with mode 1 still selected; the second
        // unticks it, greying the pair again without clearing the selection.
        Click(Sound(dlg));
        QVERIFY(ModeAll(dlg).isEnabled());
        QVERIFY(ModeSpecified(dlg).isEnabled());
        QVERIFY(ModeSpecified(dlg).isChecked());

        Click(Sound(dlg));
        QVERIFY(!ModeAll(dlg).isEnabled());
        QVERIFY(!ModeSpecified(dlg).isEnabled());
        QVERIFY(ModeSpecified(dlg).isChecked());
        End(dlg, Ending::Confirm);
    });

    QCOMPARE(result, IDOK);
    // Sound ticked and then unticked ends as it began, so Confirm stores (0, 0, 1) unchanged.
    QCOMPARE(config.keyProperty, Property(0, 0, 1));
}

void VoiceSetDlgTest::modeFollowsTheSelectedButton()
{
    KeyboardConfig config;
    config.keyProperty = Property(0, 1, 1);
    CVoiceSetDlg dlg(config);

    const int result = RunModal(dlg, [&dlg] {
        Click(ModeAll(dlg));
        // The radio buttons are exclusive: selecting all unselects specified, and after all,
        // specified, all the last click decides, storing mode 0.
        QVERIFY(!ModeSpecified(dlg).isChecked());
        Click(ModeSpecified(dlg));
        Click(ModeAll(dlg));
        End(dlg, Ending::Confirm);
    });

    QCOMPARE(result, IDOK);
    QCOMPARE(config.keyProperty, Property(0, 1, 0));
}

void VoiceSetDlgTest::endings_data()
{
    QTest::addColumn<KeyProperty>("start");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("result");
    QTest::addColumn<KeyProperty>("stored");

    // The edit ticks both boxes and selects "For All Key".
    const KeyProperty silent = Property(0, 0, 1);
    const KeyProperty edited = Property(1, 1, 0);
    // clang-format off
    QTest::newRow("Confirm after edits") << silent << Ending::Confirm << true << IDOK << edited;
    QTest::newRow("Enter is Confirm") << silent << Ending::Enter << true << IDOK << edited;
    QTest::newRow("keypad Enter is Confirm") << silent << Ending::KeypadEnter << true << IDOK << edited;
    QTest::newRow("Confirm untouched") << silent << Ending::Confirm << false << IDOK << silent;
    // Confirm without edits stores the -1 values back as they were, not 1, although the dialog
    // shows them ticked and selected.
    QTest::newRow("Confirm untouched, values a file may hold")
        << Property(-1, 1, -1) << Ending::Confirm << false << IDOK << Property(-1, 1, -1);
    // Cancel, Escape and the caption's close all return IDCANCEL and leave the start values, even
    // after the full edit.
    QTest::newRow("Cancel after edits") << silent << Ending::Cancel << true << IDCANCEL << silent;
    QTest::newRow("Escape after edits") << silent << Ending::Escape << true << IDCANCEL << silent;
    QTest::newRow("caption close after edits") << silent << Ending::Close << true << IDCANCEL << silent;
    // clang-format on
}

void VoiceSetDlgTest::endings()
{
    QFETCH(KeyProperty, start);
    QFETCH(Ending, ending);
    QFETCH(bool, edit);
    QFETCH(int, result);
    QFETCH(KeyProperty, stored);
    KeyboardConfig config;
    config.keyProperty = start;
    CVoiceSetDlg dlg(config);

    const int ended = RunModal(dlg, [&dlg, edit, ending] {
        if (edit) {
            // Sound is clicked before ModeAll because the silent start greys the pair; a click on
            // ModeAll first would be ignored and mode 1 would stay.
            Click(Repeat(dlg));
            Click(Sound(dlg));
            Click(ModeAll(dlg));
        }
        End(dlg, ending);
    });

    QCOMPARE(ended, result);
    QCOMPARE(config.keyProperty, stored);
}

void VoiceSetDlgTest::textsAndWidthsOfTheLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("soundText");
    QTest::addColumn<QList<int>>("widths");  // 1090, 1091, 1300, 1301 in dialog units

    QTest::newRow("English") << Language::English << QStringLiteral("Key Property")
                             << QStringLiteral("Keystroke sounding") << QList<int>{50, 82, 51, 74};
    QTest::newRow("Chinese") << Language::SimplifiedChinese << QStringLiteral("按键属性") << QStringLiteral("击键发声")
                             << QList<int>{43, 43, 43, 50};
}

void VoiceSetDlgTest::textsAndWidthsOfTheLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, caption);
    QFETCH(QString, soundText);
    QFETCH(QList<int>, widths);
    // The language is set before the dialog is built, so its caption, sound box text and control
    // widths follow that language.
    platform::SetLanguageInForce(language);
    KeyboardConfig config;

    CVoiceSetDlg dlg(config);
    dlg.show();

    // DialogUnits converts dialog units to pixels by the dialog's own font, so the expected sizes
    // hold whatever font the platform gives; the dialog must measure 163 by 112 units.
    const platform::DialogUnits dlu(dlg.font());
    QCOMPARE(dlg.windowTitle(), caption);
    QCOMPARE(Sound(dlg).text(), soundText);
    QCOMPARE(dlg.size(), dlu.Size(163, 112));
    const QList<QWidget*> controls{&Repeat(dlg), &Sound(dlg), &ModeAll(dlg), &ModeSpecified(dlg)};
    // Widths are compared in the order of the controls list, Repeat, Sound, ModeAll,
    // ModeSpecified, matching the four entries of each row.
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->width(), dlu.X(widths[i]));
    // The rectangle gets a 1 by 1 size only so the position can be converted; just its top-left is
    // compared with where ModeSpecified sits.
    QCOMPARE(ModeSpecified(dlg).pos(), dlu.Rect(57, 63, 1, 1).topLeft());
    // Confirm being the default button is what lets Return and keypad Enter end the dialog as
    // Confirm in endings.
    QVERIFY(Find<QPushButton>(dlg, CVoiceSetDlg::IDC_CONFIRM).isDefault());
}

QTEST_MAIN(VoiceSetDlgTest)
#include "voice_set_dlg_test.moc"
