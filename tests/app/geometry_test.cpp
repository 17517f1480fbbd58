// Where the controls of every window and dialog stand, in both languages,
// offscreen: each visible control lies inside its parent, no two controls
// of one parent overlap unless one is a frame around the other (a group
// box, a plain frame, or the message box's band behind its icon and text),
// and the main window keeps the same margins in Chinese as in English.
#include "app/msg_box.h"
#include "app/platform/language.h"
#include "app/zirel_unp_dlg.h"
#include "tests/app/program_windows.h"
#include <velno/virtual_keypad.h>

#include <QFrame>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(velno::Language)

using namespace velno;
using namespace velno::testing;

namespace {

bool IsFrame(const QWidget& widget)
{
    return qobject_cast<const QGroupBox*>(&widget) != nullptr || widget.metaObject() == &QFrame::staticMetaObject;
}

bool IsBoxBand(const QWidget& widget) { return widget.objectName() == QString::number(CMsgBox::IDC_PANEL); }

bool StandsOnBand(const QWidget& widget)
{
    return widget.objectName() == QString::number(CMsgBox::IDC_ICON)
        || widget.objectName() == QString::number(CMsgBox::IDC_TEXT);
}

// `outer` may overlap `inner` by standing around it.
bool Encloses(const QWidget& outer, const QWidget& inner)
{
    const bool mayEnclose = IsFrame(outer) || (IsBoxBand(outer) && StandsOnBand(inner));
    return mayEnclose && outer.geometry().contains(inner.geometry());
}

// Widgets whose children are controls placed by the program; the insides
// of lists, drop-downs and buttons are the toolkit's.
bool HoldsControls(const QWidget& widget)
{
    return widget.metaObject() == &QWidget::staticMetaObject || IsFrame(widget)
        || qobject_cast<const QToolBar*>(&widget) != nullptr;
}

QString Describe(const QWidget& widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        text = group->title();
    const QRect place = widget.geometry();
    return QStringLiteral("%1 %2 \"%3\" at (%4,%5 %6x%7)")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text.left(20))
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

void CheckControlsOf(const QWidget& parent, QStringList& faults)
{
    QList<const QWidget*> controls;
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisible())
            controls << child;
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget& control = *controls[i];
        if (!parent.rect().contains(control.geometry()))
            faults << QStringLiteral("%1 reaches out of %2").arg(Describe(control), Describe(parent));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget& other = *controls[j];
            if (control.geometry().intersects(other.geometry()) && !Encloses(control, other)
                && !Encloses(other, control))
                faults << QStringLiteral("%1 overlaps %2").arg(Describe(control), Describe(other));
        }
        if (HoldsControls(control))
            CheckControlsOf(control, faults);
    }
}

// The margins of `control` to the right and bottom edges of its parent.
QSize FarMargins(const QWidget& control)
{
    const QRect parent = control.parentWidget()->rect();
    const QRect place = control.geometry();
    return {parent.right() - place.right(), parent.bottom() - place.bottom()};
}

struct MainWindowMargins {
    QSize frame;
    QSize description;
};

}  // namespace

class GeometryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { platform::SetLanguageInForce(Language::English); }

    void controlsStayInsideAndApart_data();
    void controlsStayInsideAndApart();
    void mainWindowKeepsItsMarginsInBothLanguages();

private:
    [[nodiscard]] static MainWindowMargins MarginsIn(Language language);

    QTemporaryDir m_home;
};

void GeometryTest::initTestCase()
{
    // No real keypad, and nothing handed over from an earlier run.
    QVERIFY(m_home.isValid());
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_home.filePath(QStringLiteral("keypad.state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
}

void GeometryTest::controlsStayInsideAndApart_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<Language>("language");
    for (const QString& window : ProgramWindows::Names()) {
        for (const Language language : BuiltInLanguages())
            QTest::addRow("%s, %d", qPrintable(window), static_cast<int>(language)) << window << language;
    }
}

void GeometryTest::controlsStayInsideAndApart()
{
    QFETCH(QString, window);
    QFETCH(Language, language);
    platform::SetLanguageInForce(language);
    ProgramWindows windows;
    const std::unique_ptr<QWidget> shown = windows.Make(window);
    QVERIFY(shown != nullptr);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QStringList faults;
    CheckControlsOf(*shown, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

MainWindowMargins GeometryTest::MarginsIn(Language language)
{
    platform::SetLanguageInForce(language);
    ProgramWindows windows;
    const std::unique_ptr<QWidget> made = windows.Make(QStringLiteral("main_window"));
    auto& window = static_cast<CZirelUnpDlg&>(*made);
    window.show();
    const QWidget& description = window.Description();
    // The keypad's frame: the group box around the description.
    const QGroupBox* frame = nullptr;
    for (const QGroupBox* box : description.parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->geometry().contains(description.geometry()))
            frame = box;
    }
    if (frame == nullptr)
        return {};
    return {FarMargins(*frame), FarMargins(description)};
}

void GeometryTest::mainWindowKeepsItsMarginsInBothLanguages()
{
    const MainWindowMargins english = MarginsIn(Language::English);
    const MainWindowMargins chinese = MarginsIn(Language::SimplifiedChinese);
    QVERIFY2(english.frame.isValid() && chinese.frame.isValid(), "no frame around the description");
    // Dialog units round to whole pixels one way or the other.
    const auto near = [](QSize a, QSize b) {
        return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
    };
    QVERIFY2(near(chinese.frame, english.frame),
             qPrintable(QStringLiteral("frame margins %1x%2 in Chinese, %3x%4 in English")
                            .arg(chinese.frame.width())
                            .arg(chinese.frame.height())
                            .arg(english.frame.width())
                            .arg(english.frame.height())));
    QVERIFY2(near(chinese.description, english.description),
             qPrintable(QStringLiteral("description margins %1x%2 in Chinese, %3x%4 in English")
                            .arg(chinese.description.width())
                            .arg(chinese.description.height())
                            .arg(english.description.width())
                            .arg(english.description.height())));
}

QTEST_MAIN(GeometryTest)
#include "geometry_test.moc"
