// The program's bitmaps and the static picture that leaves white out, on
// real widgets, offscreen.
#include "app/picture_ctrl.h"
#include "tests/app/test_art.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace velno;

namespace {

// Stand-ins for the connected and the not-connected USB pictures: a white
// band, a band one step off white, and a coloured band.
constexpr int kConnected = 9164;
constexpr int kNotConnected = 9165;

// The window's own colour: wherever the control paints nothing, the grab must read this. It
// therefore has to differ from every colour in both drawings.
const QColor kWindowColour(0, 160, 0);
// Differs from white in its red channel only. The row using it shows that the control leaves out
// exactly white, not colours close to it.
const QColor kNearlyWhite(0xFE, 0xFF, 0xFF);
const QColor kConnectedColour(0x20, 0x50, 0xC0);
const QColor kNotConnectedColour(0xC0, 0x20, 0x20);
// Filled into a pixmap that is handed over through setPixmap. Seeing this colour anywhere would
// mean that pixmap got painted.
const QColor kOwnPictureColour(0xC0, 0xC0, 0x00);

// Counts the paint events its watched widget receives, so a test can tell whether a call scheduled
// a repaint. It hands each event on to QObject's handler, which filters nothing out.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A window with the picture control at (5, 5), larger than the pictures.
struct StatusArea {
    // The window fills its background from the palette, so the grab shows kWindowColour wherever
    // the control draws nothing. The control is 100 by 40, larger than either drawing (89 by 35
    // and 90 by 35), which leaves room to the right of and below the bitmap.
    StatusArea()
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kWindowColour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.resize(120, 60);
        picture = new CPictureCtrl(&window);
        picture->setGeometry(5, 5, 100, 40);
    }

    // Grabs only the control's rectangle, so a point in the shot is in the control's own
    // coordinates. Converting to RGB32 makes every pixel opaque, so pixelColor can be compared
    // with the opaque colours above.
    [[nodiscard]] QImage Shot()
    {
        return window.grab(picture->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
    CPictureCtrl* picture;
};

}  // namespace

class PictureCtrlTest : public QObject {
    Q_OBJECT

private slots:
    // The connected drawing is three bands across 89 pixels: white at x 0–29, nearly white at
    // 30–59 and coloured at 60–88. The not-connected drawing is coloured throughout, with a white
    // band over x 0–9. Each file is named after its id, in the folder added below as the "bitmaps"
    // search path, where the tests expect LoadBitmap to find it.
    void initTestCase()
    {
        QVERIFY(m_art.isValid());
        WriteSvg(m_art.path(), QStringLiteral("usb_test_%1.svg").arg(kConnected), QSize(89, 35),
                 QStringLiteral("<rect width='30' height='35' fill='#FFFFFF'/>"
                                "<rect x='30' width='30' height='35' fill='%1'/>"
                                "<rect x='60' width='29' height='35' fill='%2'/>")
                     .arg(kNearlyWhite.name(), kConnectedColour.name()));
        WriteSvg(m_art.path(), QStringLiteral("usb_test_%1.svg").arg(kNotConnected), QSize(90, 35),
                 QStringLiteral("<rect width='90' height='35' fill='%1'/>"
                                "<rect width='10' height='35' fill='#FFFFFF'/>")
                     .arg(kNotConnectedColour.name()));
        QDir::addSearchPath(QStringLiteral("bitmaps"), m_art.path());
    }

    // devicePixels is the size at the ratio, rounded up: 90 by 35 at 1.5 gives 135 by 52.5, so 135
    // by 53. An asked size is scaled the same way, so 20 by 10 at 2.0 gives 40 by 20. Since 916 is
    // a prefix of 9164, that row expects no bitmap for an id that only begins another's.
    void loadBitmap_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QSize>("askedSize");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("devicePixels");  // empty: no bitmap

        QTest::newRow("its own size") << kConnected << QSize() << 1.0 << QSize(89, 35);
        QTest::newRow("at 200 %") << kConnected << QSize() << 2.0 << QSize(178, 70);
        QTest::newRow("at 150 %, rounded up") << kNotConnected << QSize() << 1.5 << QSize(135, 53);
        QTest::newRow("a size asked for") << kConnected << QSize(20, 10) << 2.0 << QSize(40, 20);
        QTest::newRow("no such bitmap") << 424242 << QSize() << 1.0 << QSize();
        QTest::newRow("an id inside a longer one") << 916 << QSize() << 1.0 << QSize();
        QTest::newRow("id 0") << 0 << QSize() << 1.0 << QSize();
    }

    void loadBitmap()
    {
        QFETCH(int, id);
        QFETCH(QSize, askedSize);
        QFETCH(qreal, ratio);
        QFETCH(QSize, devicePixels);

        const QPixmap bitmap = LoadBitmap(id, askedSize, ratio);
        // An empty size marks the rows where no bitmap exists; the loaded pixmap must then be
        // null.
        if (devicePixels.isEmpty()) {
            QVERIFY(bitmap.isNull());
            return;
        }
        QCOMPARE(bitmap.size(), devicePixels);
        QCOMPARE(bitmap.devicePixelRatio(), ratio);
        // White stays in the bitmap; leaving it out is up to whoever paints.
        const QImage image = bitmap.toImage();
        // The middle row crosses every band. Its first pixel lies in the white band of either
        // drawing, and its last pixel lies in the coloured part.
        const int middle = image.height() / 2;
        QCOMPARE(image.pixelColor(0, middle), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 1, middle),
                 id == kConnected ? kConnectedColour : kNotConnectedColour);
    }

    void leavesWhiteOut_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("shown");

        // Points are in the control's coordinates, with the connected drawing expected at its top
        // left. x 10 is in the white band, 45 in the nearly white one and 75 in the coloured one;
        // x 95 lies past width 89 and y 38 past height 35.
        QTest::newRow("white shows the window") << QPoint(10, 10) << kWindowColour;
        QTest::newRow("one step off white is painted") << QPoint(45, 10) << kNearlyWhite;
        QTest::newRow("colour is painted") << QPoint(75, 30) << kConnectedColour;
        QTest::newRow("right of the bitmap") << QPoint(95, 10) << kWindowColour;
        QTest::newRow("below the bitmap") << QPoint(75, 38) << kWindowColour;
    }

    void leavesWhiteOut()
    {
        QFETCH(QPoint, point);
        QFETCH(QColor, shown);

        StatusArea area;
        // A picture of the label's own is dropped, not painted under ours.
        QPixmap own(100, 40);
        // This pixmap covers the whole control, so its colour would show at any of the points
        // above if it were painted.
        own.fill(kOwnPictureColour);
        area.picture->setPixmap(own);
        area.picture->SetPicture(kConnected, Qt::white);
        QCOMPARE(area.Shot().pixelColor(point), shown);
    }

    void nothingWithoutABitmap_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("id 0") << 0;
        QTest::newRow("no such bitmap") << 424242;
    }

    void nothingWithoutABitmap()
    {
        QFETCH(int, id);
        StatusArea area;
        area.picture->SetPicture(id, Qt::white);
        const QImage shot = area.Shot();
        // Every pixel of the control must be the window's colour: with no bitmap, the control
        // paints nothing, not even a background of its own.
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                QCOMPARE(shot.pixelColor(x, y), kWindowColour);
        }
    }

    void switchingPictureRepaints()
    {
        StatusArea area;
        PaintCounter counter;
        area.picture->installEventFilter(&counter);
        // The picture is set before the window shows, so the first paint counted comes from
        // exposing the window.
        area.picture->SetPicture(kNotConnected, Qt::white);
        area.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area.window));
        QTRY_VERIFY(counter.paints > 0);

        // Setting the same id and colour again must not schedule a repaint. Posted events are
        // flushed and processed, and the counter has to stay at zero.
        counter.paints = 0;
        area.picture->SetPicture(kNotConnected, Qt::white);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);

        // A different id must repaint. The shots then read x 75, in the coloured part of each
        // drawing, and x 5, inside the not-connected drawing's white band, which must show the
        // window's colour.
        area.picture->SetPicture(kConnected, Qt::white);
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(area.Shot().pixelColor(75, 10), kConnectedColour);
        area.picture->SetPicture(kNotConnected, Qt::white);
        QCOMPARE(area.Shot().pixelColor(75, 10), kNotConnectedColour);
        QCOMPARE(area.Shot().pixelColor(5, 10), kWindowColour);
    }

private:
    QTemporaryDir m_art;
};

QTEST_MAIN(PictureCtrlTest)
#include "picture_ctrl_test.moc"
