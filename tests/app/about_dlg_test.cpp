// CAboutDlg on a real widget, offscreen: its texts in both languages and
// the results of the ways it ends.
#include "app/about_dlg.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace velno;
using namespace velno::platform;

// Lets Language serve as a QTest data column.
Q_DECLARE_METATYPE(velno::Language)

class AboutDlgTest : public QObject {
    Q_OBJECT

private slots:
    // A test may switch the language in force; resetting it after each test keeps the next one in
    // English.
    void cleanup() { SetLanguageInForce(Language::English); }

    void texts_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English") << Language::English << "About VelnoU"
                                 << QStringList{"VelnoU  V1.1", "Last Update Date 2017-04-21"};
        QTest::newRow("Chinese") << Language::SimplifiedChinese << "关于 VelnoU"
                                 << QStringList{"VelnoU  V1.1 版", "最后更新日期 2017-04-21"};
    }

    void texts()
    {
        QFETCH(Language, language);
        QFETCH(QString, caption);
        QFETCH(QStringList, lines);
        SetLanguageInForce(language);

        CAboutDlg about;
        about.show();
        QCOMPARE(about.windowTitle(), caption);
        QStringList shown;
        QLabel* icon = nullptr;
        // A label with text is taken as one of the lines. A label without text but with a pixmap
        // is taken as the icon.
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                shown << label->text();
                QVERIFY(label->alignment().testFlag(Qt::AlignHCenter));
                // The line fits its place: nothing of it is cut off.
                QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
            } else if (!label->pixmap().isNull()) {
                icon = label;
            }
        }
        QCOMPARE(shown, lines);
        QVERIFY2(icon, "the application icon is not shown");
        // The icon must match bitmap icon 128 rendered at 32 by 32 and the dialog's device pixel
        // ratio, compared as images.
        QCOMPARE(icon->pixmap().toImage(), BitmapIcon(128).pixmap(QSize(32, 32), about.devicePixelRatio()).toImage());
    }

    void results_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << IDOK;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << IDCANCEL;
        // With a key of 0 the test closes the dialog instead of pressing a key, and that must end
        // it with IDCANCEL just as Esc does.
        QTest::newRow("close event") << 0 << IDCANCEL;
    }

    void results()
    {
        QFETCH(int, key);
        QFETCH(int, result);

        CAboutDlg about;
        // A zero-delay timer runs only once DoModal's event loop is running, so the key or close
        // reaches the modal dialog.
        QTimer::singleShot(0, &about, [&] {
            if (key == 0)
                about.close();
            else
                QTest::keyClick(&about, Qt::Key(key));
        });
        // If neither way ends the dialog within five seconds, done(-1) makes DoModal return -1, so
        // the comparison fails instead of the test hanging.
        QTimer::singleShot(5000, &about, [&] { about.done(-1); });
        QCOMPARE(about.DoModal(), result);
    }
};

QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
