// Every window read under the Fusion style with a dark palette and with its
// light default one, offscreen: each text against its background at a
// contrast of at least 4.5 to 1, measured on the rendered pixels; and the
// bitmaps, painted over any window colour, as their drawings would look with
// that colour in place of the white they leave out.
#include "app/bitmaps.h"
#include "app/button_ctrl.h"
#include "app/contrast.h"
#include "app/picture_ctrl.h"
#include "app/platform/language.h"
#include "tests/app/dark_palette.h"
#include "tests/app/program_windows.h"
#include <velno/virtual_keypad.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(velno::Language)

using namespace velno;
using namespace velno::testing;

namespace {

// Where a widget writes one text: the rectangle, in the widget's own
// coordinates, that holds the text's glyphs and its background.
struct TextPlace {
    const QWidget* widget;
    QRect rect;
    QString text;
};

void Add(std::vector<TextPlace>& places, const QWidget* widget, const QRect& rect, const QString& text)
{
    const QRect inside = rect & widget->rect();
    if (!inside.isEmpty() && !text.trimmed().isEmpty())
        places.push_back({widget, inside, text});
}

QRect TextRect(const QWidget& widget, const QRect& room, int alignment, const QString& text)
{
    return widget.style()->itemTextRect(widget.fontMetrics(), room, alignment, true, text);
}

// An item's alignment, which a model may give as flags or as a number.
int AlignmentOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<Qt::Alignment>() ? value.value<Qt::Alignment>().toInt()
                                                                    : value.toInt();
}

// Every text the window shows on an enabled control: disabled ones are
// meant to read as out of use, and the guidelines leave them out.
std::vector<TextPlace> TextPlaces(const QWidget& window)
{
    std::vector<TextPlace> places;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const QStyle* style = widget->style();
        if (const auto* key = qobject_cast<const CButtonCtrl*>(widget)) {
            for (const CaptionLine& line : LayOutCaption(key->text(), key->fontMetrics(), key->size()))
                Add(places, key, line.rect, line.text);
        } else if (qobject_cast<const CPictureCtrl*>(widget) != nullptr) {
            continue;
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            const QRect room = label->contentsRect();
            Add(places, label,
                label->wordWrap() ? room : TextRect(*label, room, int(label->alignment()), label->text()),
                label->text());
        } else if (const auto* tool = qobject_cast<const QToolButton*>(widget)) {
            // The text under the icon.
            const QRect below = tool->rect().adjusted(0, tool->iconSize().height() + 3, 0, -1);
            Add(places, tool, TextRect(*tool, below, Qt::AlignCenter, tool->text()), tool->text());
        } else if (const auto* push = qobject_cast<const QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            Add(places, push, TextRect(*push, room, Qt::AlignCenter | Qt::TextShowMnemonic, push->text()),
                push->text());
        } else if (qobject_cast<const QCheckBox*>(widget) != nullptr
                   || qobject_cast<const QRadioButton*>(widget) != nullptr) {
            const auto* button = static_cast<const QAbstractButton*>(widget);
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(widget) != nullptr
                ? QStyle::SE_CheckBoxContents
                : QStyle::SE_RadioButtonContents;
            const QRect room = style->subElementRect(contents, &option, button);
            Add(places, button,
                TextRect(*button, room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->text()),
                button->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.lineWidth = 1;
            option.textAlignment = group->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            Add(places, group, style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group),
                group->title());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            const QRect room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            Add(places, combo, TextRect(*combo, room, Qt::AlignLeft | Qt::AlignVCenter, combo->currentText()),
                combo->currentText());
        } else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
            // The first line, on the viewport.
            const QTextBlock first = edit->document()->firstBlock();
            const QRect cursor = edit->cursorRect(QTextCursor(first));
            const int width = edit->fontMetrics().horizontalAdvance(first.text());
            Add(places, edit->viewport(), QRect(cursor.left(), cursor.top(), width + 1, cursor.height()), first.text());
        } else if (const auto* table = qobject_cast<const QTableView*>(widget)) {
            const QAbstractItemModel* model = table->model();
            if (model == nullptr)
                continue;
            for (int row = 0; row < std::min(model->rowCount(), 3); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QString text = index.data(Qt::DisplayRole).toString();
                    const QRect cell = table->visualRect(index).adjusted(3, 1, -3, -1);
                    Add(places, table->viewport(),
                        TextRect(*table, cell, AlignmentOf(index.data(Qt::TextAlignmentRole)), text), text);
                }
            }
            const QHeaderView* header = table->horizontalHeader();
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString heading = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
                const int alignment = AlignmentOf(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole));
                const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                                    header->height());
                Add(places, header->viewport(), TextRect(*header, section.adjusted(3, 2, -3, -2), alignment, heading),
                    heading);
            }
        } else if (const auto* bar = qobject_cast<const QMenuBar*>(widget)) {
            for (QAction* action : bar->actions()) {
                Add(places, bar,
                    TextRect(*bar, bar->actionGeometry(action), Qt::AlignCenter | Qt::TextShowMnemonic, action->text()),
                    action->text());
            }
        }
    }
    return places;
}

struct Contrast {
    QColor text;
    QColor background;
    double ratio = 1.0;
};

// The commonest colour among the pixels of row `y` from `left` to `right`;
// of equal counts, the lowest value, so that the answer never depends on
// the order a hash happens to keep.
QRgb CommonestInRow(const QImage& shot, int y, int left, int right)
{
    std::map<QRgb, int> counts;
    for (int x = left; x <= right; ++x)
        ++counts[shot.pixel(x, y)];
    return std::ranges::max_element(counts, {}, &std::pair<const QRgb, int>::second)->first;
}

// The text's colour and its background's, from the pixels of `rect`, a
// text's box inside `control` (both in the shot's pixels). A row's
// background is the commonest colour of that row across the whole control:
// a text's own box can be so narrow that a glyph fills a row of it, and the
// faces of buttons are gradients whose every row has its own colour. The
// glyphs are the pixels that stand out from their row's background by more
// than a tenth of the farthest one's distance in luminance; most of them are
// edges that anti-aliasing has blended with the background, so the text's
// colour is taken where its strokes are full: at the glyph pixel that only a
// tenth of the glyph pixels stand out further than, measured against its
// own row's background. A stray pixel or two of something else cannot
// decide the result, and text in the background's own colour has no glyph
// pixels: its contrast is 1.
Contrast Measure(const QImage& shot, const QRect& rect, const QRect& control)
{
    struct Pixel {
        double distance;
        QRgb colour;
        QRgb background;
        auto operator<=>(const Pixel&) const = default;
    };
    std::vector<Pixel> pixels;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb background = CommonestInRow(shot, y, control.left(), control.right());
        const double backgroundLuminance = RelativeLuminance(QColor(background));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb colour = shot.pixel(x, y);
            pixels.push_back({std::abs(RelativeLuminance(QColor(colour)) - backgroundLuminance), colour, background});
        }
    }
    if (pixels.empty())
        return {};
    const double farthest = std::ranges::max(pixels, {}, &Pixel::distance).distance;
    std::vector<Pixel> glyphs;
    std::ranges::copy_if(pixels, std::back_inserter(glyphs),
                         [farthest](const Pixel& pixel) { return farthest > 0.0 && pixel.distance > farthest / 10.0; });
    if (glyphs.empty())
        return {QColor(pixels.front().background), QColor(pixels.front().background), 1.0};
    std::ranges::sort(glyphs, std::greater<>{});
    const Pixel& full = glyphs[glyphs.size() / 10];
    return {QColor(full.colour), QColor(full.background), ContrastRatio(QColor(full.colour), QColor(full.background))};
}

// The drawing of bitmap `id` in the art folder.
QString DrawingOf(int id)
{
    const QDir folder(QStringLiteral(VELNO_ART_FOLDER));
    const QStringList files = folder.entryList({QStringLiteral("*_%1.svg").arg(id)}, QDir::Files);
    return files.isEmpty() ? QString() : folder.filePath(files.first());
}

// The drawing at `scale`, with `window` where it has its white.
QImage DrawnOver(const QString& file, qreal scale, const QColor& window)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QString drawing = QString::fromUtf8(source.readAll());
    drawing.replace(QStringLiteral("#FFFFFF"), window.name(), Qt::CaseInsensitive);
    QSvgRenderer renderer(drawing.toUtf8());
    QImage image(renderer.defaultSize() * scale, QImage::Format_RGB32);
    image.fill(window);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

// The program's bitmap as its controls paint it over `window`.
QImage PaintedOver(int id, qreal scale, const QColor& window)
{
    const QPixmap bitmap = LeaveOut(LoadBitmap(id, QSize(), scale), Qt::white);
    QImage image(bitmap.size(), QImage::Format_RGB32);
    image.fill(window);
    QPainter painter(&image);
    QPixmap exact = bitmap;
    exact.setDevicePixelRatio(1.0);
    painter.drawPixmap(0, 0, exact);
    return image;
}

}  // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void contrastRatio_data();
    void contrastRatio();
    void readableOn_data();
    void readableOn();
    void textReadsOnItsBackground_data();
    void textReadsOnItsBackground();
    void bitmapsBlendIntoAnyWindow_data();
    void bitmapsBlendIntoAnyWindow();

private:
    QTemporaryDir m_home;
};

void DarkThemeTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv(velno::kVirtualKeypadVariable, QFile::encodeName(m_home.filePath(QStringLiteral("keypad.state"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QVERIFY(fusion != nullptr);
    QApplication::setStyle(fusion);
}

void DarkThemeTest::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    platform::SetLanguageInForce(Language::English);
}

void DarkThemeTest::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("equal colours") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    // The lightest grey that still reads on white, and the next one.
    QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
}

void DarkThemeTest::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ContrastRatio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(first, second))));
}

void DarkThemeTest::readableOn_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("darker");
    QTest::newRow("Fusion's selection blue on its light window")
        << QColor(0x30, 0x8C, 0xC6) << QColor(0xEF, 0xEF, 0xEF) << false << true;
    QTest::newRow("a dark palette's blue on its dark window")
        << QColor(42, 130, 218) << QColor(53, 53, 53) << false << false;
    QTest::newRow("dark blue on white, readable as it is") << QColor(0, 0, 160) << QColor(Qt::white) << true << false;
    QTest::newRow("grey on mid grey") << QColor(0x80, 0x80, 0x80) << QColor(0x77, 0x77, 0x77) << false << true;
}

void DarkThemeTest::readableOn()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    QFETCH(bool, darker);
    const QColor readable = ReadableOn(colour, background);
    QVERIFY(ContrastRatio(readable, background) >= kReadableContrast);
    if (kept) {
        QCOMPARE(readable, colour);
        return;
    }
    QCOMPARE(RelativeLuminance(readable) < RelativeLuminance(colour), darker);
    // Only as far as needed: one step less would not read.
    QColor lessHsl = readable.toHsl();
    lessHsl.setHsl(lessHsl.hslHue(), lessHsl.hslSaturation(), lessHsl.lightness() + (darker ? 1 : -1));
    QVERIFY(ContrastRatio(lessHsl, background) < kReadableContrast);
    // The same hue, give or take rounding.
    if (colour.hslSaturation() > 0)
        QVERIFY(std::abs(readable.toHsl().hslHue() - colour.toHsl().hslHue()) <= 2);
}

void DarkThemeTest::textReadsOnItsBackground_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Language>("language");
    for (const QString& window : ProgramWindows::Names()) {
        for (const bool dark : {true, false}) {
            for (const Language language : {Language::English, Language::SimplifiedChinese}) {
                QTest::addRow("%s, %s, %s", qPrintable(window), dark ? "dark" : "light",
                              language == Language::English ? "English" : "Chinese")
                    << window << dark << language;
            }
        }
    }
}

void DarkThemeTest::textReadsOnItsBackground()
{
    QFETCH(QString, window);
    QFETCH(bool, dark);
    QFETCH(Language, language);
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    platform::SetLanguageInForce(language);
    ProgramWindows windows;
    const std::unique_ptr<QWidget> shown = windows.Make(window);
    QVERIFY(shown != nullptr);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QCoreApplication::processEvents();

    const QImage shot = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A scale factor in the environment draws the window on more pixels.
    const qreal scale = shot.devicePixelRatio();
    const auto inShot = [&shot, scale](const QRect& rect) {
        return QRectF(QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale).toAlignedRect() & shot.rect();
    };
    const std::vector<TextPlace> places = TextPlaces(*shown);
    QVERIFY(!places.empty());
    QStringList faults;
    for (const TextPlace& place : places) {
        const QRect seen = place.widget->visibleRegion().boundingRect() & place.rect;
        const QRect text = inShot(QRect(place.widget->mapTo(shown.get(), seen.topLeft()), seen.size()));
        const QRect visible = place.widget->visibleRegion().boundingRect();
        const QRect control = inShot(QRect(place.widget->mapTo(shown.get(), visible.topLeft()), visible.size()));
        if (text.isEmpty())
            continue;
        const Contrast contrast = Measure(shot, text, control);
        if (contrast.ratio < kReadableContrast) {
            faults << QStringLiteral("%1 \"%2\": %3 on %4, %5 to 1")
                          .arg(QString::fromLatin1(place.widget->metaObject()->className()), place.text,
                               contrast.text.name(), contrast.background.name())
                          .arg(contrast.ratio, 0, 'f', 2);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void DarkThemeTest::bitmapsBlendIntoAnyWindow_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<qreal>("scale");
    const int bitmaps[] = {
        IDB_USB_ONLINE,           IDB_USB_OFFLINE,           IDB_KEY_FACE_NORMAL,       IDB_KEY_FACE_PRESSED,
        IDB_KEY_FACE_HOVER,       IDB_KEY_FACE_TALL_NORMAL,  IDB_KEY_FACE_TALL_PRESSED, IDB_KEY_FACE_TALL_HOVER,
        IDB_KEY_FACE_WIDE_NORMAL, IDB_KEY_FACE_WIDE_PRESSED, IDB_KEY_FACE_WIDE_HOVER};
    for (const qreal scale : {1.0, 2.0}) {
        for (const int id : bitmaps)
            QTest::addRow("%d at %g", id, scale) << id << scale;
        for (int i = 0; i < 8; ++i)
            QTest::addRow("tool bar %d at %g", IDB_TOOLBAR_FIRST + i, scale) << IDB_TOOLBAR_FIRST + i << scale;
    }
}

// A pixel that an edge of the art half covers must let half the window
// through, whatever the window's colour: no pale rim of the white the art
// leaves out may stay behind on a dark window.
void DarkThemeTest::bitmapsBlendIntoAnyWindow()
{
    QFETCH(int, id);
    QFETCH(qreal, scale);
    const QString drawing = DrawingOf(id);
    QVERIFY2(!drawing.isEmpty(), qPrintable(QString::number(id)));
    for (const QColor& window : {QColor(Qt::white), QColor(Qt::black), QColor(53, 53, 53), QColor(0x30, 0x8C, 0xC6)}) {
        const QImage expected = DrawnOver(drawing, scale, window);
        const QImage painted = PaintedOver(id, scale, window);
        QCOMPARE(painted.size(), expected.size());
        int worst = 0;
        QPoint where;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = expected.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                const int difference = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (difference > worst) {
                    worst = difference;
                    where = QPoint(x, y);
                }
            }
        }
        // A few levels for the rounding of a colour kept with a part of it.
        QVERIFY2(worst <= 4,
                 qPrintable(QStringLiteral("over %1: off by %2 at (%3, %4)")
                                .arg(window.name())
                                .arg(worst)
                                .arg(where.x())
                                .arg(where.y())));
    }
}

QTEST_MAIN(DarkThemeTest)
#include "dark_theme_test.moc"
