// The key button on real widgets, offscreen: its faces, its caption and the
// messages it posts to its window.
#include "app/button_ctrl.h"
#include "tests/app/test_art.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <span>
#include <vector>

using namespace velno;

namespace {

// The id the key is attached with; every message the window receives must carry it as wParam.
constexpr int kKeyId = 1007;

// Two sets of flat faces, so that one pixel tells which face is shown. The
// pressed faces carry a white frame (one pixel at top and bottom, two at the
// sides) that must be left out; set B is as wide as the double-width key.
constexpr int kNormalA = 9153;
constexpr int kPressedA = 9167;
constexpr int kHoverA = 9152;
constexpr int kNormalB = 9253;
constexpr int kPressedB = 9267;
constexpr int kHoverB = 9252;
// No face file is written for this id, so a load that names it fails.
constexpr int kMissing = 9999;

// Any pixel of a shot that is neither this window colour nor the face colour is counted as
// caption.
const QColor kWindowColour(0, 160, 0);
const QColor kNormalColourA(0x20, 0x30, 0x40);
const QColor kPressedColourA(0x40, 0x20, 0x20);
const QColor kHoverColourA(0x20, 0x40, 0x30);
const QColor kNormalColourB(0x30, 0x30, 0x00);
const QColor kPressedColourB(0x30, 0x00, 0x30);
const QColor kHoverColourB(0x00, 0x30, 0x30);
// The expected caption colours: white on an enabled key, light grey on a disabled one.
const QColor kWhite(255, 255, 255);
const QColor kLightGrey(192, 192, 192);

// A point of every face that the pressed frame does not cover.
const QPoint kFacePoint(8, 3);

// Writes a flat face as an SVG of the given size. A framed face is white underneath, with the
// colour laid over it 4 pixels narrower and 2 shorter, starting at (2, 1).
void WriteFace(const QString& folder, int id, QSize size, const QColor& colour, bool framed)
{
    QString body;
    if (framed) {
        body = QStringLiteral("<rect width='%1' height='%2' fill='#FFFFFF'/>"
                              "<rect x='2' y='1' width='%3' height='%4' fill='%5'/>")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(size.width() - 4)
                   .arg(size.height() - 2)
                   .arg(colour.name());
    } else {
        body = QStringLiteral("<rect width='%1' height='%2' fill='%3'/>")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(colour.name());
    }
    // initTestCase adds this folder as the "bitmaps" search path, so LoadFaces can find these
    // files by their ids.
    WriteSvg(folder, QStringLiteral("test_face_%1.svg").arg(id), size, body);
}

// An owner window whose message map notes the three messages the key posts, so a test can check
// what arrived and in which order.
class KeyParent final : public platform::MessageWindowBase<KeyParent, QWidget> {
public:
    static std::span<const platform::MessageMapEntry<KeyParent>> MessageMap()
    {
        static const platform::MessageMapEntry<KeyParent> map[] = {
            {WM_KEYBUTTON_RCLICK, &KeyParent::OnKeyRightClick},
            {WM_KEYBUTTON_HOVER, &KeyParent::OnKeyHover},
            {WM_KEYBUTTON_LEAVE, &KeyParent::OnKeyLeave},
        };
        // The static array outlives every call, so the returned span stays valid.
        return map;
    }

    void OnKeyRightClick(WPARAM wParam, LPARAM lParam) { Note('C', wParam, lParam); }
    void OnKeyHover(WPARAM wParam, LPARAM lParam) { Note('H', wParam, lParam); }
    void OnKeyLeave(WPARAM wParam, LPARAM lParam) { Note('L', wParam, lParam); }

    // One letter per message, in the order handled: C right click, H hover,
    // L leave.
    QString received;
    bool allFromTheKey = true;

private:
    void Note(char message, WPARAM wParam, LPARAM lParam)
    {
        received += QLatin1Char(message);
        // Each message must come from the attached key, with its id as wParam and zero as lParam.
        // A single mismatch clears the flag for the rest of the test.
        allFromTheKey = allFromTheKey && wParam == WPARAM(kKeyId) && lParam == 0;
    }
};

// A window with one key at (20, 20), in a font with known metrics.
struct Keypad {
    // A solid background and a fixed font at 13 pixels make shots and line heights predictable.
    // The window leaves 20 pixels left of and above the key, and 40 to its right and below it.
    explicit Keypad(QSize keySize = QSize(44, 44))
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, kWindowColour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        window.setFont(font);
        window.resize(keySize.width() + 60, keySize.height() + 60);
        key = new CButtonCtrl(&window);
        // Attach gives the key the window and id its messages go to; KeyParent checks that id on
        // each one.
        key->Attach(&window, kKeyId);
        key->setGeometry(QRect(QPoint(20, 20), keySize));
    }

    [[nodiscard]] bool Show()
    {
        window.show();
        // Tests that need real pointer input or painting fail early if the window is never
        // exposed.
        return QTest::qWaitForWindowExposed(&window);
    }

    // Grabs the window over the key's rectangle, so the window shows through any unpainted part
    // and points are in key coordinates. RGB32 drops alpha so colours compare against the opaque
    // constants.
    [[nodiscard]] QImage Shot() { return window.grab(key->geometry()).toImage().convertToFormat(QImage::Format_RGB32); }

    [[nodiscard]] QColor FaceShown() { return Shot().pixelColor(kFacePoint); }

    KeyParent window;
    CButtonCtrl* key;
};

// Everything on the shot that is neither the face nor the window: the
// caption's pixels.
std::vector<QPoint> CaptionPixels(const QImage& shot, const QColor& face)
{
    std::vector<QPoint> pixels;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            // Antialiased edge pixels count as caption too, since only the exact face and window
            // colours are excluded.
            if (colour != face && colour != kWindowColour)
                pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

// The height of one line of "T" in the font: the unit in which the captionLines rows count room.
int LineHeight(const QFont& font) { return QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("T")).height(); }

// Names in a caption are separated by CR LF, the separator JoinSequenceNames uses for a key's
// caption.
QString Joined(const QStringList& names) { return names.join(QStringLiteral("\r\n")); }

}  // namespace

// Each test builds its own Keypad. The face SVGs are written once, in initTestCase, into a
// temporary folder that lives as long as the test object.
class ButtonCtrlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The faces cannot be written unless the temporary folder was created.
        QVERIFY(m_art.isValid());
        const QSize key(44, 44);
        // Set B's size is what the button's sizeHint becomes after loading set B, and what the
        // double-width key in lineWidth uses.
        const QSize wide(92, 44);
        WriteFace(m_art.path(), kNormalA, key, kNormalColourA, false);
        WriteFace(m_art.path(), kPressedA, key, kPressedColourA, true);
        WriteFace(m_art.path(), kHoverA, key, kHoverColourA, false);
        WriteFace(m_art.path(), kNormalB, wide, kNormalColourB, false);
        WriteFace(m_art.path(), kPressedB, wide, kPressedColourB, true);
        WriteFace(m_art.path(), kHoverB, wide, kHoverColourB, false);
        QDir::addSearchPath(QStringLiteral("bitmaps"), m_art.path());
    }

    void captionLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("room");  // lines of the font that fit, with one pixel above and below
        QTest::addColumn<int>("extra");  // pixels more (or fewer) than that
        QTest::addColumn<QStringList>("shown");

        const QStringList none;
        QTest::newRow("one name") << QStringLiteral("Tab") << 2 << 0 << QStringList{"Tab"};
        QTest::newRow("names filling the room") << Joined({"LShift", "A"}) << 2 << 0 << QStringList{"LShift", "A"};
        // When the names do not all fit, the last line that fits shows "..." in place of a name.
        // Three names with room for two give the first name and the ellipsis.
        QTest::newRow("one name too many") << Joined({"LShift", "A", "B"}) << 2 << 0 << QStringList{"LShift", "..."};
        QTest::newRow("many names too many") << Joined({"LCtrl", "LAlt", "Delete", "Esc", "F1", "F2", "F3"}) << 3 << 0
                                             << QStringList{"LCtrl", "LAlt", "..."};
        // A height of two lines plus one pixel fits only one line, so that single line is the
        // ellipsis.
        QTest::newRow("one pixel short of two lines") << Joined({"LShift", "A"}) << 2 << -1 << QStringList{"..."};
        QTest::newRow("room for three, two names") << Joined({"LShift", "A"}) << 3 << 0 << QStringList{"LShift", "A"};
        // With less than one line of room nothing is drawn, not even the ellipsis.
        QTest::newRow("one pixel short of one line") << QStringLiteral("Tab") << 1 << -1 << none;
        QTest::newRow("empty caption") << QString() << 2 << 0 << none;
        // Ampersands are not mnemonic markers here: they are laid out and drawn exactly as
        // written.
        QTest::newRow("ampersands drawn as such") << Joined({"&", "A&B"}) << 2 << 0 << QStringList{"&", "A&B"};
        QTest::newRow("a lone line feed does not split")
            << QStringLiteral("A\nB\r\nC") << 2 << 0 << QStringList{"A\nB", "C"};
    }

    void captionLines()
    {
        QFETCH(QString, caption);
        QFETCH(int, room);
        QFETCH(int, extra);
        QFETCH(QStringList, shown);

        Keypad pad;
        const int lineHeight = LineHeight(pad.key->font());
        // The width of 120 is enough that no name in these rows gets shortened, so only the height
        // decides which lines appear.
        const QSize face(120, room * lineHeight + 2 + extra);
        pad.key->resize(face);
        QVERIFY(pad.key->LoadFaces(kNormalA, kPressedA, kHoverA));
        pad.key->setText(caption);

        // LayOutCaption is checked on its own and then against the painted button, so the layout
        // and the drawing must agree.
        const std::vector<CaptionLine> lines = LayOutCaption(caption, QFontMetrics(pad.key->font()), face);
        QStringList texts;
        for (const CaptionLine& line : lines)
            texts.append(line.text);
        QCOMPARE(texts, shown);
        if (lines.empty()) {
            // With no lines, the key shows nothing but its face.
            QVERIFY(CaptionPixels(pad.Shot(), kNormalColourA).empty());
            return;
        }

        // The block is centred on the key; each line starts 4 pixels from
        // the left at its own width, one line height below the one before.
        const QFontMetrics metrics(pad.key->font());
        // QRect::bottom() is top + height - 1, hence the + 1. Centred, the gap above equals the
        // gap below, with 2 pixels of slack for rounding.
        QVERIFY2(std::abs(lines.front().rect.top() + lines.back().rect.bottom() + 1 - face.height()) <= 2,
                 qPrintable(QStringLiteral("lines from %1 to %2 on a key %3 high")
                                .arg(lines.front().rect.top())
                                .arg(lines.back().rect.bottom())
                                .arg(face.height())));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].rect.left(), 4);
            // Each rect is as wide as its text, not as the key, so the pixel checks below expect
            // drawing only where text is.
            QCOMPARE(lines[i].rect.width(), metrics.size(Qt::TextSingleLine, lines[i].text).width());
            if (i > 0)
                QVERIFY(lines[i].rect.top() - lines[i - 1].rect.top() >= lineHeight - 1);
        }

        // On the button: every caption pixel lies on one of the lines, and
        // every line with text has pixels.
        const std::vector<QPoint> pixels = CaptionPixels(pad.Shot(), kNormalColourA);
        // Every caption pixel must fall inside some line's rect, so nothing is drawn outside the
        // laid-out lines.
        for (const QPoint& pixel : pixels) {
            const bool onALine = std::any_of(lines.begin(), lines.end(),
                                             [&](const CaptionLine& line) { return line.rect.contains(pixel); });
            QVERIFY2(onALine, qPrintable(QStringLiteral("caption pixel at %1, %2").arg(pixel.x()).arg(pixel.y())));
        }
        // Each line must also leave pixels inside its rect, so no laid-out line goes undrawn.
        for (const CaptionLine& line : lines) {
            const bool drawn = std::any_of(pixels.begin(), pixels.end(),
                                           [&](const QPoint& pixel) { return line.rect.contains(pixel); });
            QVERIFY2(drawn, qPrintable(line.text));
        }
    }

    void lineWidth_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keyWidth");
        QTest::addColumn<bool>("shortened");

        // In this font "Delay0.5s" is too wide for 44 pixels but fits in 92.
        QTest::newRow("too wide for the key") << QStringLiteral("Delay0.5s") << 44 << true;
        QTest::newRow("room on the double-width key") << QStringLiteral("Delay0.5s") << 92 << false;
        QTest::newRow("a short name stays on the left") << QStringLiteral("Up") << 44 << false;
    }

    void lineWidth()
    {
        QFETCH(QString, name);
        QFETCH(int, keyWidth);
        QFETCH(bool, shortened);

        // The wide faces are loaded even on the 44-pixel key, because the owner's size, not the
        // face's, decides the width.
        Keypad pad(QSize(keyWidth, 44));
        QVERIFY(pad.key->LoadFaces(kNormalB, kPressedB, kHoverB));
        pad.key->setText(name);
        const std::vector<CaptionLine> lines = LayOutCaption(name, QFontMetrics(pad.key->font()), pad.key->size());
        QCOMPARE(lines.size(), std::size_t(1));
        const CaptionLine& line = lines.front();

        const std::vector<QPoint> pixels = CaptionPixels(pad.Shot(), kNormalColourB);
        QVERIFY(!pixels.empty());
        const auto [leftmost, rightmost] = std::minmax_element(
            pixels.begin(), pixels.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
        // The text starts at x = 4, with up to 2 pixels more allowed for the first glyph's left
        // bearing.
        QVERIFY2(leftmost->x() >= 4 && leftmost->x() <= 6, qPrintable(QString::number(leftmost->x())));
        QVERIFY(rightmost->x() <= keyWidth - 1);

        if (shortened) {
            // A shortened line fills the rest of the key from x = 4 to its right edge.
            QCOMPARE(line.rect.width(), keyWidth - 4);
            // The shortened text keeps at least its first character and ends in an ellipsis,
            // either U+2026 or three dots.
            QVERIFY2(line.text != name && line.text.size() >= 2, qPrintable(line.text));
            QVERIFY(line.text.endsWith(QChar(0x2026)) || line.text.endsWith(QStringLiteral("...")));
            QVERIFY(name.startsWith(line.text.left(1)));
            // Drawing must reach at least half the key, so shortening keeps as much as fits
            // instead of collapsing to a bare ellipsis.
            QVERIFY2(rightmost->x() >= keyWidth / 2, qPrintable(QString::number(rightmost->x())));
        } else {
            QCOMPARE(line.text, name);
            QVERIFY(line.rect.width() < keyWidth - 4);
        }
    }

    void faceByState_data()
    {
        QTest::addColumn<bool>("pointerOver");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("corner");  // the pressed face's white frame shows the window
        QTest::addColumn<QColor>("text");

        QTest::newRow("normal") << false << false << true << kNormalColourA << kNormalColourA << kWhite;
        QTest::newRow("pointer over it") << true << false << true << kHoverColourA << kHoverColourA << kWhite;
        // The pressed face's white frame is left unpainted, so its corner shows the window colour.
        QTest::newRow("pressed") << false << true << true << kPressedColourA << kWindowColour << kWhite;
        QTest::newRow("pressed under the pointer")
            << true << true << true << kPressedColourA << kWindowColour << kWhite;
        // A disabled key keeps its face but draws its caption grey.
        QTest::newRow("disabled") << false << false << false << kNormalColourA << kNormalColourA << kLightGrey;
        QTest::newRow("disabled and pressed")
            << false << true << false << kPressedColourA << kWindowColour << kLightGrey;
    }

    void faceByState()
    {
        QFETCH(bool, pointerOver);
        QFETCH(bool, pressed);
        QFETCH(bool, enabled);
        QFETCH(QColor, face);
        QFETCH(QColor, corner);
        QFETCH(QColor, text);

        Keypad pad;
        // Large and bold, so the "T" has interior pixels untouched by antialiasing.
        QFont bold = pad.key->font();
        bold.setPixelSize(22);
        bold.setBold(true);
        pad.key->setFont(bold);
        QVERIFY(pad.key->LoadFaces(kNormalA, kPressedA, kHoverA));
        pad.key->setText(QStringLiteral("T"));
        QVERIFY(pad.Show());
        if (pointerOver) {
            // Moving off the key first makes the second move a real entry, which must post exactly
            // one hover message.
            QTest::mouseMove(pad.window.windowHandle(), QPoint(5, 5));
            QTest::mouseMove(pad.window.windowHandle(), pad.key->geometry().center());
            QCOMPARE(pad.window.received, QStringLiteral("H"));
        }
        // A button that is disabled lets go of being pressed: disable first.
        pad.key->setEnabled(enabled);
        pad.key->setDown(pressed);

        const QImage shot = pad.Shot();
        QCOMPARE(shot.pixelColor(kFacePoint), face);
        QCOMPARE(shot.pixelColor(0, 0), corner);
        // The brightest caption pixel is one the "T" covers fully.
        QColor brightest(0, 0, 0);
        // Brightness is the sum of the channels. Any blend of the white or grey text with these
        // darker faces is dimmer than the pure text colour.
        for (const QPoint& pixel : CaptionPixels(shot, face)) {
            const QColor colour = shot.pixelColor(pixel);
            if (colour.red() + colour.green() + colour.blue() > brightest.red() + brightest.green() + brightest.blue())
                brightest = colour;
        }
        QCOMPARE(brightest, text);
    }

    void pointerMessages_data()
    {
        // Steps: i move onto the key (each time to another point of it),
        // o move off it, r right click, l left click, both on the key.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("messages");  // C right click, H hover, L leave
        QTest::addColumn<int>("clicks");

        // However often the pointer moves on the key, hover is posted once per entry.
        QTest::newRow("moving about on the key") << QStringLiteral("iiii") << QStringLiteral("H") << 0;
        QTest::newRow("leaving it") << QStringLiteral("iio") << QStringLiteral("HL") << 0;
        // Each entry and each exit posts again, so two visits give HLHL.
        QTest::newRow("coming back") << QStringLiteral("ioiio") << QStringLiteral("HLHL") << 0;
        QTest::newRow("moving about beside it") << QStringLiteral("oo") << QStringLiteral("") << 0;
        QTest::newRow("right click") << QStringLiteral("ir") << QStringLiteral("HC") << 0;
        QTest::newRow("two right clicks, then away") << QStringLiteral("irro") << QStringLiteral("HCCL") << 0;
        // A left click posts nothing but fires clicked once. A right click posts C and never fires
        // clicked.
        QTest::newRow("left click") << QStringLiteral("il") << QStringLiteral("H") << 1;
    }

    void pointerMessages()
    {
        QFETCH(QString, steps);
        QFETCH(QString, messages);
        QFETCH(int, clicks);

        Keypad pad;
        QVERIFY(pad.key->LoadFaces(kNormalA, kPressedA, kHoverA));
        QSignalSpy clicked(pad.key, &QAbstractButton::clicked);
        QVERIFY(pad.Show());
        QWindow* window = pad.window.windowHandle();
        const QRect key = pad.key->geometry();
        // moves cycles through these points, so consecutive steps of the same kind go to different
        // points and each one produces a real move event.
        const QPoint onKey[] = {key.topLeft() + QPoint(2, 2), key.center(), key.bottomRight() - QPoint(2, 2)};
        const QPoint offKey[] = {QPoint(5, 5), QPoint(key.right() + 10, key.center().y())};
        // Starting off the key makes the first "i" step an entry.
        QPoint at = offKey[0];
        QTest::mouseMove(window, at);
        int moves = 0;
        for (const QChar step : steps) {
            ++moves;
            switch (step.toLatin1()) {
            case 'i':
                at = onKey[moves % 3];
                QTest::mouseMove(window, at);
                break;
            case 'o':
                at = offKey[moves % 2];
                QTest::mouseMove(window, at);
                break;
            case 'r': QTest::mouseClick(window, Qt::RightButton, {}, at); break;
            case 'l': QTest::mouseClick(window, Qt::LeftButton, {}, at); break;
            default: QFAIL("unknown step");
            }
        }
        // The messages are posted, so they arrive only after the event queue has been processed.
        QCoreApplication::processEvents();
        QCOMPARE(pad.window.received, messages);
        QVERIFY(pad.window.allFromTheKey);
        QCOMPARE(clicked.count(), clicks);
    }

    // Sends events straight to the key, without showing the window, to check that messages are
    // queued and not handled during the event.
    void messagesArePostedNotSent()
    {
        Keypad pad;
        QVERIFY(pad.key->LoadFaces(kNormalA, kPressedA, kHoverA));
        const QPointF inside(10, 10);

        QEvent strayLeave(QEvent::Leave);
        // A leave before any entry must post nothing; the messages received later begin with H.
        QCoreApplication::sendEvent(pad.key, &strayLeave);
        QEnterEvent enter(inside, inside, pad.key->mapToGlobal(inside));
        QCoreApplication::sendEvent(pad.key, &enter);
        QMouseEvent move(QEvent::MouseMove, inside, pad.key->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(pad.key, &move);
        // Nothing has arrived during sendEvent; the hover message is still waiting in the queue.
        QCOMPARE(pad.window.received, QString());
        // The window's handler finds the key already showing its hover face.
        QCOMPARE(pad.FaceShown(), kHoverColourA);
        QCoreApplication::processEvents();
        QCOMPARE(pad.window.received, QStringLiteral("H"));

        QMouseEvent press(QEvent::MouseButtonPress, inside, pad.key->mapToGlobal(inside), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pad.key, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, pad.key->mapToGlobal(inside), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        // A right press and release inside the key make one right click, which posts C.
        QCoreApplication::sendEvent(pad.key, &release);
        // Pressed on the key, released beside it: not a right click on it.
        const QPointF beside(60, 10);
        QCoreApplication::sendEvent(pad.key, &press);
        QMouseEvent releaseBeside(QEvent::MouseButtonRelease, beside, pad.key->mapToGlobal(beside), Qt::RightButton,
                                  Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pad.key, &releaseBeside);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(pad.key, &leave);
        QCOMPARE(pad.window.received, QStringLiteral("H"));
        // The leave restores the normal face at once, before its message is delivered.
        QCOMPARE(pad.FaceShown(), kNormalColourA);
        QCoreApplication::processEvents();
        // The queue then delivers hover, the single right click and leave, in the order they were
        // posted.
        QCOMPARE(pad.window.received, QStringLiteral("HCL"));
        QVERIFY(pad.window.allFromTheKey);
    }

    void loadFaces_data()
    {
        QTest::addColumn<int>("normalId");
        QTest::addColumn<int>("pressedId");
        QTest::addColumn<int>("hoverId");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QColor>("normal");
        QTest::addColumn<QColor>("pressed");
        QTest::addColumn<QColor>("hover");
        QTest::addColumn<QSize>("sizeHint");

        const QSize key(44, 44);
        const QSize wide(92, 44);
        // Loading set B switches all three faces and the size hint to the wide ones.
        QTest::newRow("another set") << kNormalB << kPressedB << kHoverB << true << kNormalColourB << kPressedColourB
                                     << kHoverColourB << wide;
        // A missing normal face fails the load, and set A stays whole, pressed and hover faces
        // included, even though those files exist.
        QTest::newRow("normal face missing")
            << kMissing << kPressedB << kHoverB << false << kNormalColourA << kPressedColourA << kHoverColourA << key;
        // A missing pressed or hover face does not fail the load. That face keeps set A's, while
        // the others switch to set B.
        QTest::newRow("pressed face missing")
            << kNormalB << kMissing << kHoverB << true << kNormalColourB << kPressedColourA << kHoverColourB << wide;
        QTest::newRow("hover face missing")
            << kNormalB << kPressedB << kMissing << true << kNormalColourB << kPressedColourB << kHoverColourA << wide;
    }

    void loadFaces()
    {
        QFETCH(int, normalId);
        QFETCH(int, pressedId);
        QFETCH(int, hoverId);
        QFETCH(bool, loaded);
        QFETCH(QColor, normal);
        QFETCH(QColor, pressed);
        QFETCH(QColor, hover);
        QFETCH(QSize, sizeHint);

        Keypad pad;
        QVERIFY(pad.key->LoadFaces(kNormalA, kPressedA, kHoverA));
        QCOMPARE(pad.key->LoadFaces(normalId, pressedId, hoverId), loaded);
        QCOMPARE(pad.key->sizeHint(), sizeHint);
        QCOMPARE(pad.key->size(), QSize(44, 44));  // its owner sizes it

        QCOMPARE(pad.FaceShown(), normal);
        pad.key->setDown(true);
        QCOMPARE(pad.FaceShown(), pressed);
        // Left out after the failed load as before it.
        QCOMPARE(pad.Shot().pixelColor(0, 0), kWindowColour);
        pad.key->setDown(false);
        const QPointF inside(10, 10);
        QEnterEvent enter(inside, inside, pad.key->mapToGlobal(inside));
        QCoreApplication::sendEvent(pad.key, &enter);
        // An enter event alone, with the window not shown, is enough to show the hover face.
        QCOMPARE(pad.FaceShown(), hover);
    }

private:
    // Owns the folder the faces are written to; the folder is removed when the test object is
    // destroyed, after all tests have run.
    QTemporaryDir m_art;
};

QTEST_MAIN(ButtonCtrlTest)
#include "button_ctrl_test.moc"
