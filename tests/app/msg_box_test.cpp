// CMsgBox on real widgets, offscreen: results of every style, the progress
// box that only its owner can close, the caption with the percentage, the
// width that follows the text, the icons and the beep.
#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "tests/app/dialog_test_support.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace velno;
using namespace velno::platform;
using namespace velno::testing;

namespace {

// Counts beeps instead of sounding them, and finds the box's widgets by object name. The tests
// expect each object name to be the control id written in decimal.
class TestBox : public CMsgBox {
public:
    int beeps = 0;

    // Gives nullptr when the box's style has no button with that id.
    QPushButton* Button(int controlId) { return findChild<QPushButton*>(QString::number(controlId)); }
    QLabel* Label(int controlId) { return findChild<QLabel*>(QString::number(controlId)); }
    QProgressBar* Bar() { return findChild<QProgressBar*>(QString::number(IDC_PROGRESS)); }

protected:
    // Counted, so a test can see how many beeps showing and running the box produce, and no sound
    // is made.
    void SoundBeep() override { ++beeps; }
};

// The user's ways of answering a box.
enum class Action { ClickLeft, ClickRight, Escape, Enter, KeypadEnter, EnterOnRight, Close, Reject, PostClose };

// Yes if there is one; otherwise Ok, but only when a Cancel stands beside it. A lone Ok counts as
// the right button, and a box with neither gives nullptr.
QPushButton* LeftButton(TestBox& box)
{
    QPushButton* yes = box.Button(IDYES);
    return yes ? yes : (box.Button(IDCANCEL) ? box.Button(IDOK) : nullptr);
}

// The first of No, Cancel and Ok that exists and is not the left button: Cancel in an Ok/Cancel
// box, the only Ok in an Ok-only box.
QPushButton* RightButton(TestBox& box)
{
    for (int id : {IDNO, IDCANCEL, IDOK}) {
        if (QPushButton* button = box.Button(id); button && button != LeftButton(box))
            return button;
    }
    return nullptr;
}

// Keys go where the keyboard would send them: to the focused button, if
// any, from where what it does not take passes on to the box.
void PressKey(TestBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
    QTest::keyClick(target, key, modifiers);
}

// Delivers one user action to the box; the modal tests call it while the box is running.
void Perform(TestBox& box, Action action)
{
    switch (action) {
    case Action::ClickLeft: QTest::mouseClick(LeftButton(box), Qt::LeftButton); break;
    case Action::ClickRight: QTest::mouseClick(RightButton(box), Qt::LeftButton); break;
    case Action::Escape: PressKey(box, Qt::Key_Escape); break;
    case Action::Enter: PressKey(box, Qt::Key_Return); break;
    // The keypad's Enter is a different key from Return, and the box has to act on it too.
    case Action::KeypadEnter: PressKey(box, Qt::Key_Enter, Qt::KeypadModifier); break;
    // Focus moves to the right button first, so Return reaches that button instead of the default
    // one.
    case Action::EnterOnRight:
        RightButton(box)->setFocus();
        PressKey(box, Qt::Key_Return);
        break;
    case Action::Close:
        // What the caption's close button and Alt+F4 deliver.
        box.close();
        break;
    // Calls QDialog::reject() directly, with no key or close event.
    case Action::Reject: box.reject(); break;
    // The owner's way to end the box. It is posted, so it arrives through the event loop of the
    // running box.
    case Action::PostClose: PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0); break;
    }
}

}  // namespace

// Registers both types so the QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(velno::Language)

class MsgBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Some rows switch the language; setting English before each case keeps a switch from reaching
    // later cases.
    void init() { SetLanguageInForce(Language::English); }

    // An empty label means the box must not have that button; bar says whether a progress bar is
    // shown.
    void buttonsOfEachStyle_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("bar");
        QTest::newRow("0x31 error, Ok") << Language::English << 0x31 << ""
                                        << "Ok" << false;
        QTest::newRow("0x21 notice, Ok") << Language::English << 0x21 << ""
                                         << "Ok" << false;
        QTest::newRow("0x22 Ok, Cancel") << Language::English << 0x22 << "Ok"
                                         << "Cancel" << false;
        QTest::newRow("0x13 Yes, No") << Language::English << 0x13 << "&Yes"
                                      << "&No" << false;
        QTest::newRow("0x44 progress") << Language::English << 0x44 << ""
                                       << "" << true;
        // Neither style 0 nor 0x26 gets a button.
        QTest::newRow("0 nothing") << Language::English << 0 << ""
                                   << "" << false;
        QTest::newRow("0x26 nothing") << Language::English << 0x26 << ""
                                      << "" << false;
        // In Simplified Chinese the mnemonic follows the label, in parentheses.
        QTest::newRow("0x13 Chinese") << Language::SimplifiedChinese << 0x13 << "是(&Y)"
                                      << "否(&N)" << false;
        QTest::newRow("0x22 Chinese") << Language::SimplifiedChinese << 0x22 << "确定"
                                      << "取消" << false;
    }

    void buttonsOfEachStyle()
    {
        QFETCH(Language, language);
        QFETCH(int, style);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, bar);
        SetLanguageInForce(language);

        TestBox box;
        box.SetMessage(QStringLiteral("Title"), QStringLiteral("Text"), style);
        box.show();
        QCOMPARE(LeftButton(box) ? LeftButton(box)->text() : QString(), left);
        QCOMPARE(RightButton(box) ? RightButton(box)->text() : QString(), right);
        // The count matches the expected labels, so the box has no extra button anywhere.
        QCOMPARE(box.findChildren<QPushButton*>().size(), qsizetype(!left.isEmpty() + !right.isEmpty()));
        QCOMPARE(box.Bar() != nullptr, bar);
        // A new bar runs from 0 to 100 and starts empty.
        if (bar) {
            QCOMPARE(box.Bar()->minimum(), 0);
            QCOMPARE(box.Bar()->maximum(), 100);
            QCOMPARE(box.Bar()->value(), 0);
        }
        // The first button takes the keyboard focus.
        QPushButton* first = LeftButton(box) ? LeftButton(box) : RightButton(box);
        QCOMPARE(box.focusWidget(), first);
        // In the Ok/Cancel box, Ok is also the default button.
        if (style == 0x22)
            QVERIFY(LeftButton(box)->isDefault());
    }

    // The question before unsaved changes would be lost: Save, Discard,
    // Cancel, laid out as the two-button styles are, one button further left.
    void saveQuestion_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<int>("button");  // -1: Escape, -2: the close button
        QTest::addColumn<int>("result");
        QTest::newRow("Save") << Language::English << 0 << IDYES;
        QTest::newRow("Discard") << Language::English << 1 << IDNO;
        QTest::newRow("Cancel") << Language::English << 2 << IDCANCEL;
        QTest::newRow("Escape") << Language::English << -1 << IDCANCEL;
        QTest::newRow("close button") << Language::English << -2 << IDCANCEL;
        QTest::newRow("Chinese, Save") << Language::SimplifiedChinese << 0 << IDYES;
    }

    void saveQuestion()
    {
        QFETCH(Language, language);
        QFETCH(int, button);
        QFETCH(int, result);
        SetLanguageInForce(language);
        TestBox box;
        // Style 0x15 gives the three buttons checked below.
        box.SetMessage(QStringLiteral("Unsaved Changes"), QStringLiteral("Save them first?"), 0x15);
        // The lambda runs while the box is open; got is the box's result once it has closed.
        const int got = RunModal(box, [&] {
            const QList<QPushButton*> buttons = ButtonsOf(box);
            QCOMPARE(buttons.size(), qsizetype(3));
            const QStringList expected = language == Language::English
                ? QStringList{QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("Cancel")}
                : QStringList{QStringLiteral("保存(&S)"), QStringLiteral("不保存(&D)"), QStringLiteral("取消")};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(buttons[i]->text(), expected[i]);
                // Buttons are 86 wide and 96 apart. The first starts 308 = 2 * 96 + 116 from the
                // right edge, so the last lands at width - 116, where the right button of the
                // two-button styles sits.
                QCOMPARE(buttons[i]->geometry(), QRect(box.width() - 308 + 96 * i, box.height() - 42, 86, 30));
            }
            QCOMPARE(box.focusWidget(), buttons[0]);
            // The button row spans 278 pixels, from width - 308 to width - 30, so the box is at
            // least that plus the text's left margin and 28 more.
            QVERIFY(box.width() >= DialogUnits(DialogFont()).X(39) + 278 + 28);
            if (button >= 0)
                QTest::mouseClick(buttons[button], Qt::LeftButton);
            else if (button == -1)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.close();
        });
        QCOMPARE(got, result);
    }

    // Whatever the buttons, Escape, the close event and reject give IDCANCEL, and the owner's
    // close message gives IDOK.
    void results_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("result");
        // An Ok-only box's Ok is its right button (see LeftButton).
        QTest::newRow("0x31 Ok") << 0x31 << Action::ClickRight << IDOK;
        QTest::newRow("0x31 Esc") << 0x31 << Action::Escape << IDCANCEL;
        QTest::newRow("0x31 Enter") << 0x31 << Action::Enter << IDOK;
        QTest::newRow("0x31 close") << 0x31 << Action::Close << IDCANCEL;
        QTest::newRow("0x21 Ok") << 0x21 << Action::ClickRight << IDOK;
        QTest::newRow("0x22 Ok") << 0x22 << Action::ClickLeft << IDOK;
        QTest::newRow("0x22 Cancel") << 0x22 << Action::ClickRight << IDCANCEL;
        QTest::newRow("0x22 Enter") << 0x22 << Action::Enter << IDOK;
        // Return goes to the focused Cancel, not to the default Ok.
        QTest::newRow("0x22 Enter on Cancel") << 0x22 << Action::EnterOnRight << IDCANCEL;
        QTest::newRow("0x22 Esc") << 0x22 << Action::Escape << IDCANCEL;
        QTest::newRow("0x13 Yes") << 0x13 << Action::ClickLeft << IDYES;
        QTest::newRow("0x13 No") << 0x13 << Action::ClickRight << IDNO;
        QTest::newRow("0x13 Enter") << 0x13 << Action::Enter << IDYES;
        QTest::newRow("0x13 keypad Enter") << 0x13 << Action::KeypadEnter << IDYES;
        QTest::newRow("0x13 Enter on No") << 0x13 << Action::EnterOnRight << IDNO;
        QTest::newRow("0x13 Esc") << 0x13 << Action::Escape << IDCANCEL;
        QTest::newRow("0x13 close") << 0x13 << Action::Close << IDCANCEL;
        QTest::newRow("0x13 reject") << 0x13 << Action::Reject << IDCANCEL;
        QTest::newRow("0x13 WM_MSGBOX_CLOSE") << 0x13 << Action::PostClose << IDOK;
        // Rows with style 0 never call SetMessage: a bare box still ends on Escape, Return, a
        // close and the owner's message.
        QTest::newRow("no style Esc") << 0 << Action::Escape << IDCANCEL;
        QTest::newRow("no style Enter") << 0 << Action::Enter << IDOK;
        QTest::newRow("no style close") << 0 << Action::Close << IDCANCEL;
        QTest::newRow("no style WM_MSGBOX_CLOSE") << 0 << Action::PostClose << IDOK;
    }

    void results()
    {
        QFETCH(int, style);
        QFETCH(Action, action);
        QFETCH(int, result);

        TestBox box;
        if (style != 0)
            box.SetMessage(QStringLiteral("Work Failed"), QStringLiteral("Open file failed !"), style);
        QCOMPARE(RunModal(box, [&] { Perform(box, action); }), result);
        // The box is hidden once the run returns.
        QVERIFY(!box.isVisible());
    }

    // The user's ways of ending a box, each of which a progress box has to ignore.
    void progressBoxClosesOnlyOnItsOwnersMessage_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("Esc") << Action::Escape;
        QTest::newRow("Enter") << Action::Enter;
        QTest::newRow("keypad Enter") << Action::KeypadEnter;
        QTest::newRow("close event (caption button, Alt+F4)") << Action::Close;
        QTest::newRow("reject") << Action::Reject;
    }

    void progressBoxClosesOnlyOnItsOwnersMessage()
    {
        QFETCH(Action, action);

        TestBox box;
        box.SetMessage(QStringLiteral("Data Transmission"), QStringLiteral("Writing to the keypad ..."), 0x44);
        bool openAfterAction = false;
        const int result = RunModal(box, [&] {
            Perform(box, action);
            // Lets the action's events be handled before the box's visibility is read.
            QCoreApplication::processEvents();
            openAfterAction = box.isVisible();
            // Then the owner ends the box, which must give IDOK.
            PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0);
        });
        QVERIFY(openAfterAction);
        QCOMPARE(result, IDOK);
        // A progress box also has no close button and no system menu on its caption.
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    }

    void captionShowsThePercentage_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("progress box") << 0x44;
        QTest::newRow("box without a bar") << 0x31;
    }

    void captionShowsThePercentage()
    {
        QFETCH(int, style);

        TestBox box;
        box.SetMessage(QStringLiteral("Data Transmission"), QStringLiteral("Writing ..."), style);
        QList<QString> captions;
        QList<int> positions;
        const int result = RunModal(box, [&] {
            // The caption before any progress message has no percentage.
            captions << box.windowTitle();
            for (WPARAM percent : {35, 70, 100}) {
                // The percentage travels in WPARAM. The caption becomes title[percent%] whether or
                // not the box has a bar.
                PostMessage(&box, WM_MSGBOX_PROGRESS, percent, 0);
                QCoreApplication::processEvents();
                captions << box.windowTitle();
                // -1 records that the box has no bar to move.
                positions << (box.Bar() ? box.Bar()->value() : -1);
            }
            PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0);
        });
        QCOMPARE(result, IDOK);
        QCOMPARE(captions,
                 (QList<QString>{"Data Transmission", "Data Transmission[35%]", "Data Transmission[70%]",
                                 "Data Transmission[100%]"}));
        // Only the progress style moves its bar to each percentage.
        QCOMPARE(positions, style == 0x44 ? (QList<int>{35, 70, 100}) : (QList<int>{-1, -1, -1}));
    }

    // minimum is the least width used in place of the text's width: 86 for one button, 182 = 2 *
    // 86 + 10 for two, 320 for the bar, 0 with no style.
    void widthFollowsTheText_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimum");
        const QString longText =
            QStringLiteral("Open file failed ! The configuration file could not be read from the disk.");
        QTest::newRow("Ok, short text") << 0x31 << "Ok" << 86;
        QTest::newRow("Ok, long text") << 0x31 << longText << 86;
        QTest::newRow("Yes/No, short text") << 0x13 << "Clear all?" << 182;
        QTest::newRow("Yes/No, long text") << 0x13 << longText << 182;
        QTest::newRow("Ok/Cancel, short text") << 0x22 << "Sure?" << 182;
        QTest::newRow("progress, short text") << 0x44 << "Writing ..." << 320;
        QTest::newRow("progress, long text") << 0x44 << longText + longText << 320;
        QTest::newRow("no style") << 0 << "Some text" << 0;
        QTest::newRow("no style, no text") << 0 << "" << 0;
        QTest::newRow("Chinese text") << 0x31 << "打开文件失败！请检查文件是否存在，然后再试一次。" << 86;
    }

    void widthFollowsTheText()
    {
        QFETCH(int, style);
        QFETCH(QString, text);
        QFETCH(int, minimum);

        TestBox box;
        box.SetMessage(QStringLiteral("Title"), text, style);
        box.show();

        // The expected layout in dialog units of the dialog font. A text 200 wide in a one-button
        // box gives a width of 200 + X(39) + 28; a text narrower than 86 is padded up to 86.
        const DialogUnits dlu(DialogFont());
        const int textWidth = QFontMetrics(DialogFont()).horizontalAdvance(text);
        const int left = dlu.X(39);
        const int width = std::max(textWidth, minimum) + left + 28;
        // A one-line box has the same height whatever its text.
        const int height = dlu.Y(61);
        QCOMPARE(box.size(), QSize(width, height));
        // The top band spans the whole width and is Y(38) tall.
        QCOMPARE(box.Label(CMsgBox::IDC_PANEL)->geometry(), QRect(0, 0, width, dlu.Y(38)));
        // One line, as wide as it needs: never wrapped, never cut.
        QCOMPARE(box.Label(CMsgBox::IDC_TEXT)->geometry(), QRect(left, dlu.Y(16), textWidth, dlu.Y(10)));
        QCOMPARE(box.Label(CMsgBox::IDC_TEXT)->text(), text);
        // Skipped for an empty text, whose label has no width; otherwise no other widget may lie
        // over the label's centre.
        if (textWidth > 0)
            QCOMPARE(box.childAt(box.Label(CMsgBox::IDC_TEXT)->geometry().center()), box.Label(CMsgBox::IDC_TEXT));

        // Buttons and bar keep to the bottom right, however wide the box.
        if (QPushButton* right = RightButton(box))
            QCOMPARE(right->geometry(), QRect(width - 116, height - 42, 86, 30));
        // The left button stands one button step, 96, further left than the right one, at width -
        // 212.
        if (QPushButton* leftButton = LeftButton(box))
            QCOMPARE(leftButton->geometry(), QRect(width - 212, height - 42, 86, 30));
        // The bar starts 15 from the left, ends 25 from the right edge and stands 36 above the
        // bottom.
        if (QProgressBar* bar = box.Bar())
            QCOMPARE(bar->geometry(), QRect(15, height - 36, width - 40, 20));
    }

    void linesAfterTheFirstMakeTheBoxTaller()
    {
        // Lines of different lengths: the widest sets the width, each line
        // after the first adds one line's height, and nothing is cut.
        const QString text =
            QStringLiteral("The keypad is plugged in.\nA much longer second line of the text, widest of all.\nThird");
        const QFontMetrics metrics(DialogFont());
        const int widest =
            metrics.horizontalAdvance(QStringLiteral("A much longer second line of the text, widest of all."));
        const DialogUnits dlu(DialogFont());
        // The two lines after the first each add one line spacing.
        const int extra = 2 * metrics.lineSpacing();

        TestBox box;
        box.SetMessage(QStringLiteral("No Access"), text, 0x31);
        box.show();
        // The widest line sets the width, with the same 86 minimum and margins as a one-line box.
        const int width = std::max(widest, 86) + dlu.X(39) + 28;
        const int height = dlu.Y(61) + extra;
        QCOMPARE(box.size(), QSize(width, height));
        QCOMPARE(box.Label(CMsgBox::IDC_PANEL)->geometry(), QRect(0, 0, width, dlu.Y(38) + extra));
        // The text label grows by the same two line spacings as the box and its band.
        QCOMPARE(box.Label(CMsgBox::IDC_TEXT)->geometry(), QRect(dlu.X(39), dlu.Y(16), widest, dlu.Y(10) + extra));
        QCOMPARE(RightButton(box)->geometry(), QRect(width - 116, height - 42, 86, 30));
    }

    void widerTextWidensByTheExtraWidth()
    {
        const QString shortText = QStringLiteral("Write to the keypad failed because the keypad was unplugged");
        const QString longText = shortText + QStringLiteral(" while the blocks were sent");
        const QFontMetrics metrics(DialogFont());
        // Both texts are wider than the progress box's minimum of 320, so both widths follow their
        // text.
        QVERIFY(metrics.horizontalAdvance(shortText) > 320);

        TestBox narrow;
        narrow.SetMessage(QStringLiteral("Work Failed"), shortText, 0x44);
        narrow.show();
        TestBox wide;
        wide.SetMessage(QStringLiteral("Work Failed"), longText, 0x44);
        wide.show();
        // The width grows pixel for pixel with the text.
        QCOMPARE(wide.width() - narrow.width(),
                 metrics.horizontalAdvance(longText) - metrics.horizontalAdvance(shortText));
    }

    // Only the style's high four bits choose the icon. High bits of 0x00, 0x50 and 0xF0 give the
    // same icon as 0x20.
    void iconOfEachStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::newRow("0x31 error") << 0x31 << 174;
        QTest::newRow("0x21 notice") << 0x21 << 173;
        QTest::newRow("0x13 question") << 0x13 << 175;
        QTest::newRow("0x44 progress") << 0x44 << 176;
        QTest::newRow("icon bits 0x00") << 0x01 << 173;
        QTest::newRow("icon bits 0x50") << 0x51 << 173;
        QTest::newRow("icon bits 0xF0") << 0xF3 << 173;
    }

    void iconOfEachStyle()
    {
        QFETCH(int, style);
        QFETCH(int, icon);

        QCOMPARE(MsgBoxIconId(style & 0xF0), icon);
        const QIcon expected = BitmapIcon(icon);
        // Without the image, the label would have nothing real to be compared against.
        QVERIFY2(!expected.isNull(), "the icon's image is not among the resources");

        TestBox box;
        box.SetMessage(QStringLiteral("Title"), QStringLiteral("Text"), style);
        box.show();
        QLabel* label = box.Label(CMsgBox::IDC_ICON);
        // Compared at 32 by 32 logical pixels, scaled by the box's device pixel ratio.
        QCOMPARE(label->pixmap().toImage(), expected.pixmap(QSize(32, 32), box.devicePixelRatio()).toImage());
        // The icon stands over the white band, not under it.
        QCOMPARE(box.childAt(label->geometry().center()), label);
        QCOMPARE(label->geometry().size(), QSize(32, 32));
    }

    void everyBoxBeepsOnceWhenShown_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("0x31") << 0x31;
        QTest::newRow("0x21") << 0x21;
        QTest::newRow("0x13") << 0x13;
        QTest::newRow("0x44") << 0x44;
        QTest::newRow("no style") << 0;
    }

    void everyBoxBeepsOnceWhenShown()
    {
        QFETCH(int, style);

        TestBox box;
        box.SetMessage(QStringLiteral("Title"), QStringLiteral("Text"), style);
        // Making and filling the box does not beep; only showing it does.
        QCOMPARE(box.beeps, 0);
        int beepsWhileShown = -1;
        RunModal(box, [&] {
            // A progress message while the box is open must not beep again.
            PostMessage(&box, WM_MSGBOX_PROGRESS, 50, 0);
            QCoreApplication::processEvents();
            beepsWhileShown = box.beeps;
            PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0);
        });
        QCOMPARE(beepsWhileShown, 1);
        // Closing adds no beep either.
        QCOMPARE(box.beeps, 1);
    }

    void boxStandsCentredOverTheWindowInUse()
    {
        QWidget owner;
        owner.setGeometry(100, 100, 400, 300);
        owner.show();
        owner.activateWindow();
        // The box centres over the active window, so the owner has to be active before the box
        // opens.
        QVERIFY(QTest::qWaitForWindowActive(&owner));

        TestBox box;
        box.SetMessage(QStringLiteral("Work Failed"), QStringLiteral("No Device"), 0x31);
        QPoint centre;
        RunModal(box, [&] {
            centre = box.geometry().center();
            // Ends the run once the position has been read.
            box.done(IDOK);
        });
        // Within 2 pixels, leaving room for rounding when odd sizes are halved.
        QVERIFY((centre - owner.geometry().center()).manhattanLength() <= 2);
    }

    void messagesAfterTheRunHaveNoEffect()
    {
        TestBox box;
        box.SetMessage(QStringLiteral("Data Transmission"), QStringLiteral("Writing ..."), 0x44);
        // The run ends first, through the owner's message.
        QCOMPARE(RunModal(box, [&] { PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0); }), IDOK);
        // Both messages are posted after the run has ended, and processEvents delivers them.
        PostMessage(&box, WM_MSGBOX_PROGRESS, 35, 0);
        PostMessage(&box, WM_MSGBOX_CLOSE, 0, 0);
        QCoreApplication::processEvents();
        // Neither the caption, the result nor the visibility changes.
        QCOMPARE(box.windowTitle(), QStringLiteral("Data Transmission"));
        QCOMPARE(box.result(), IDOK);
        QVERIFY(!box.isVisible());
    }
};

// Generates main(), which creates the application and runs each private slot, calling init()
// before every case.
QTEST_MAIN(MsgBoxTest)
#include "msg_box_test.moc"
