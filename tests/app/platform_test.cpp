// The platform stand-in on real Qt objects, offscreen.
#include "app/platform/dialog_units.h"
#include "app/platform/posted_messages.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <span>
#include <thread>
#include <vector>

using namespace velno;
using namespace velno::platform;

namespace {

// Both numbers are in TestWindow's map below; 4242, posted in the modal test, is not.
constexpr UINT WM_TEST_A = 3000;
constexpr UINT WM_TEST_B = 3001;

class TestWindow final : public MessageWindowBase<TestWindow, QWidget> {
public:
    // Pairs each message with the member that handles it; a message missing from this map reaches
    // no handler.
    static std::span<const MessageMapEntry<TestWindow>> MessageMap()
    {
        static const MessageMapEntry<TestWindow> map[] = {
            {WM_TEST_A, &TestWindow::OnA},
            {WM_TEST_B, &TestWindow::OnB},
        };
        return map;
    }

    void OnA(WPARAM wParam, LPARAM lParam) { received.push_back({WM_TEST_A, wParam, lParam}); }
    // Records lParam as 0 whatever was posted, so only the A messages carry their lParam into
    // received.
    void OnB(WPARAM wParam, LPARAM) { received.push_back({WM_TEST_B, wParam, 0}); }

    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> received;
};

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void postedMessagesArriveInOrderFromAnyThread()
    {
        TestWindow window;
        std::thread poster([&window] {
            for (WPARAM i = 0; i < 500; ++i)
                window.post(i % 2 == 0 ? WM_TEST_A : WM_TEST_B, i, 7);
        });
        // Joining first means every post has happened before the checks. Nothing has been
        // delivered yet because posted messages arrive only through the event loop, which
        // QTRY_COMPARE runs.
        poster.join();
        QVERIFY(window.received.empty());  // posted, not sent
        QTRY_COMPARE(window.received.size(), std::size_t(500));
        for (WPARAM i = 0; i < 500; ++i) {
            QCOMPARE(window.received[i].wParam, i);
            QCOMPARE(window.received[i].message, i % 2 == 0 ? WM_TEST_A : WM_TEST_B);
        }
        // Only the front is checked, because it is an A message (i is 0) and B messages record
        // lParam as 0.
        QCOMPARE(window.received.front().lParam, LPARAM(7));
    }

    void postedMessagesArriveWhileAModalDialogRuns()
    {
        TestWindow window;
        QDialog dialog;
        // Posting from a zero timer sends the messages once exec's own event loop is running.
        QTimer::singleShot(0, &dialog, [&] {
            PostMessage(&window, WM_TEST_A, 1, 0);
            PostMessage(&window, 4242, 2, 0);  // not in the map: dropped
            PostMessage(&window, WM_TEST_B, 3, 0);
            // The null target is expected to deliver nothing: only the two mapped messages reach
            // the window.
            PostMessage(nullptr, WM_TEST_A, 4, 0);
        });
        QTimer poll;
        // The dialog closes only after both messages have arrived. If delivery stalled during the
        // modal loop, exec would never return 5.
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (window.received.size() == 2)
                dialog.done(5);
        });
        poll.start(1);
        QCOMPARE(dialog.exec(), 5);
        QCOMPARE(window.received, (std::vector<TestWindow::Received>{{WM_TEST_A, 1, 0}, {WM_TEST_B, 3, 0}}));
    }

    void closeMessageClosesTheWindow()
    {
        TestWindow window;
        window.show();
        QVERIFY(window.isVisible());
        // WM_CLOSE is not in TestWindow's map, yet the window is expected to close.
        PostMessage(&window, WM_CLOSE, 0, 0);
        QTRY_VERIFY(!window.isVisible());
    }

    void dialogUnitsScaleAndRound_data()
    {
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<QRect>("units");
        QTest::addColumn<QRect>("pixels");
        // The rows fit x·baseX/4 and y·baseY/8, with halves rounded up. With bases 7 and 16, 12
        // gives 21 and 155 gives 310. With 6 and 13, 3·6/4 = 4.5 rounds to 5. With 14 and 32, 335
        // gives 1172.5, rounded to 1173.
        QTest::newRow("bases of a 9 point font") << 7 << 16 << QRect(12, 155, 580, 134) << QRect(21, 310, 1015, 268);
        QTest::newRow("halves round away from zero") << 6 << 13 << QRect(1, 1, 3, 3) << QRect(2, 2, 5, 5);
        QTest::newRow("doubled bases at 200 %") << 14 << 32 << QRect(4, 8, 335, 274) << QRect(14, 32, 1173, 1096);
    }

    void dialogUnitsScaleAndRound()
    {
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(QRect, units);
        QFETCH(QRect, pixels);
        const DialogUnits dlu(baseX, baseY);
        QCOMPARE(dlu.Rect(units.x(), units.y(), units.width(), units.height()), pixels);
    }

    void dialogFontHasCjkGlyphs()
    {
        const QFont font = DialogFont();
        QCOMPARE(font.pointSize(), 9);
        const QFontMetrics metrics(font);
        QVERIFY(metrics.inFont(QChar(0x952E)));  // 键
        const DialogUnits dlu(font);
        // Bases derived from the font are only bounded here, with the vertical base at least the
        // horizontal one.
        QVERIFY(dlu.HorizontalBase() >= 4);
        QVERIFY(dlu.VerticalBase() >= dlu.HorizontalBase());
    }
};

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"
