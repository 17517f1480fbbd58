/*
 * Lays out printable sheets of key legends in millimetres and draws them on any paint device. The
 * constructor clamps the options and works out how many keypad-shaped blocks fit the paper. It
 * gives each block a layer, spreading blocks over one or more pages, and stores every block and
 * legend rectangle. DrawPage then scales those rectangles by the painter device's logical
 * resolution and draws titles, cut marks, outlines, fitted texts and a ruler. FitLegendText wraps
 * each text against a fixed 1200 dpi device, so line breaks do not depend on the output device.
 */
#include "legend/legend_sheet.h"

#include "legend/typed_form.h"
#include "model/keypad_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>

namespace velno::legend {
namespace {

constexpr double kPageMargin = 10.0;
constexpr double kTitleHeight = 7.0;  // above a block's cut marks
constexpr double kMarkZone = 4.0;  // around a block's legends: a gap, then the marks
constexpr double kMarkGap = 1.0;  // between a legend's edge and its cut mark
constexpr double kBlockGap = 4.0;
constexpr double kRulerZone = 12.0;  // at the foot of every page
constexpr double kTextInset = 1.2;  // inside a legend
constexpr double kFontShare = 0.16;  // a legend's font size as a share of the legend size
constexpr double kTitleFontSize = 4.0;
constexpr double kRulerFontSize = 2.5;
constexpr double kHairline = 0.1;
constexpr double kMarkWidth = 0.15;
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// Texts are fitted at this resolution whatever the output's, so that the
// preview, the PDF and the printer break the same lines.
constexpr int kLayoutDpi = 1200;
const QString kEllipsis = QStringLiteral("...");

// The family list is a fallback chain tried in order, so characters missing from one font can come
// from the next. For an 18 mm legend the font is 2.88 mm, which is 2.88 × 72 / 25.4 ≈ 8.16 pt.
QFont SheetFont(double sizeMm)
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // A point is 1/72 inch on every device: the text keeps its size in mm.
    font.setPointSizeF(sizeMm * kPointsPerInch / kMmPerInch);
    return font;
}

// Built once, on first use, as a 1 × 1 image whose dots per metre, 1200 / 25.4 × 1000 ≈ 47244,
// give 1200 dpi. Metrics and layouts measured on it are in 1200-dpi pixels.
const QPaintDevice& LayoutDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(static_cast<int>(std::lround(kLayoutDpi / kMmPerInch * 1000.0)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(kLayoutDpi / kMmPerInch * 1000.0)));
        return image;
    }();
    return device;
}

double LegendFontSize(double legendSize) { return legendSize * kFontShare; }

// The longest start of `text` that fits `width` with "..." after it.
QString CutWithEllipsis(const QString& text, const QFontMetricsF& metrics, double width)
{
    // Drops one character at a time from the end. Trimming keeps a space from sitting before the
    // "...". When nothing fits, "..." alone is returned, even if it is wider than `width`.
    QString kept = text;
    while (!kept.isEmpty() && metrics.horizontalAdvance(kept.trimmed() + kEllipsis) > width)
        kept.chop(1);
    return kept.trimmed() + kEllipsis;
}

// Gives 210 × 297 mm for A4 and about 215.9 × 279.4 mm for Letter.
QSizeF PaperMm(PaperSize paper)
{
    return QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Millimeter);
}

}  // namespace

// Always measured at the default legend size, whatever legendSize a sheet is later drawn at.
TypedForm SheetForm(const KeyNameTable& names)
{
    return DrawableForm(kLegendForm, SheetFont(LegendFontSize(kDefaultLegendSize)), names);
}

SheetTexts SheetTextsFor(const KeyboardConfig& config, const KeyNameTable& names, const LegendWords& words,
                         const LegendTexts& texts)
{
    SheetTexts sheet;
    const TypedForm form = SheetForm(names);
    // Fills every layer and key, so each slot of SheetTexts holds a text, possibly an empty one.
    for (int layer = 0; layer < LayerCount; ++layer) {
        const auto l = static_cast<std::size_t>(layer);
        sheet.layerNames[l] = QString::fromStdString(words.layerNames[l]);
        for (int key = 0; key < KeyCount; ++key) {
            sheet.legends[l][static_cast<std::size_t>(key)] =
                QString::fromStdString(LegendText(config, names, words, texts, layer, key, form));
        }
    }
    return sheet;
}

QStringList FitLegendText(const QString& text, const QRectF& rectMm, double legendSize)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The width and height are in layout pixels, with the inset taken off both sides. For an 18 ×
    // 18 mm legend the width is (18 − 2.4) × 47.24 ≈ 737 px.
    const QFontMetricsF metrics(SheetFont(LegendFontSize(legendSize)), &LayoutDevice());
    const double pxPerMm = kLayoutDpi / kMmPerInch;
    const double width = (rectMm.width() - 2 * kTextInset) * pxPerMm;
    const double height = (rectMm.height() - 2 * kTextInset) * pxPerMm;
    // At least one line, so a legend too small for a whole line still shows something.
    const int fitting = std::max(1, static_cast<int>(std::floor(height / metrics.lineSpacing())));

    QString laid = trimmed;
    // QTextLayout breaks lines at LineSeparator inside one paragraph, so typed line breaks stay
    // forced breaks.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, SheetFont(LegendFontSize(legendSize)), &LayoutDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last line that fits, when text goes past this line, the rest is joined with
        // spaces and cut. With fitting = 3, this happens to the third line (lines.size() == 2).
        if (lines.size() == fitting - 1 && line.textStart() + line.textLength() < laid.size()) {
            // The last line that fits, and more to come: cut it there.
            QString rest = laid.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << CutWithEllipsis(rest, metrics, width);
            break;
        }
        QString part = laid.mid(line.textStart(), line.textLength());
        // Takes out the separator that ends a forced line and trims the spaces a wrap leaves.
        part.remove(QChar::LineSeparator);
        lines << part.trimmed();
    }
    layout.endLayout();
    return lines;
}

LegendSheet::LegendSheet(SheetTexts texts, const SheetOptions& options)
    : m_texts(std::move(texts))
    , m_options(options)
{
    // A size of 40 becomes 35. A layer out of range is dropped, which means every layer is shown.
    m_options.legendSize = std::clamp(m_options.legendSize, kMinLegendSize, kMaxLegendSize);
    if (m_options.layer && (*m_options.layer < 0 || *m_options.layer >= LayerCount))
        m_options.layer.reset();

    const double size = m_options.legendSize;
    // The pitch is one legend plus its gap, and the keypad's total width and height leave out the
    // gap after the last legend.
    const double pitch = size + kLegendGap;
    using namespace keypad_grid;
    const QSizeF keys(kColumns * pitch - kLegendGap, kRows * pitch - kLegendGap);
    // A block is the keys with a mark zone on each side, plus the title strip above.
    const QSizeF block(keys.width() + 2 * kMarkZone, kTitleHeight + keys.height() + 2 * kMarkZone);
    const QSizeF page = PageSizeMm();
    const double usableWidth = page.width() - 2 * kPageMargin;
    const double usableHeight = page.height() - 2 * kPageMargin - kRulerZone;
    // n blocks need n × w + (n − 1) × gap ≤ usable, which gives n = (usable + gap) / (w + gap).
    // For A4's usable width of 190 mm and a 60 mm block: 194 / 64 = 3.03, so 3 columns. The result
    // is at least 1 even when a block is wider than the page.
    const int columns = std::max(1, static_cast<int>((usableWidth + kBlockGap) / (block.width() + kBlockGap)));
    const int rows = std::max(1, static_cast<int>((usableHeight + kBlockGap) / (block.height() + kBlockGap)));
    const int blockCount = columns * rows;
    // The blocks as a whole sit in the middle of the page's width.
    const double left = (page.width() - (columns * block.width() + (columns - 1) * kBlockGap)) / 2;

    // Which layer each page's blockCount show.
    std::vector<std::vector<int>> pageLayers;
    // With one layer chosen, a single page holds every place as a copy of that layer.
    if (m_options.layer) {
        pageLayers.emplace_back(static_cast<std::size_t>(blockCount), *m_options.layer);
    } else if (blockCount >= LayerCount) {
        std::vector<int> layers;
        for (int copy = 0; copy < blockCount / LayerCount; ++copy) {
            for (int layer = 0; layer < LayerCount; ++layer)
                layers.push_back(layer);
        }
        pageLayers.push_back(layers);
    } else {
        for (int layer = 0; layer < LayerCount; ++layer)
            pageLayers.emplace_back(static_cast<std::size_t>(blockCount), layer);
    }

    for (const std::vector<int>& layers : pageLayers) {
        SheetPage sheetPage;
        // Places fill row by row: place p sits at column p % columns and row p / columns.
        for (std::size_t place = 0; place < layers.size(); ++place) {
            const int column = static_cast<int>(place) % columns;
            const int row = static_cast<int>(place) / columns;
            const QPointF origin(left + column * (block.width() + kBlockGap),
                                 kPageMargin + row * (block.height() + kBlockGap));
            const int layer = layers[place];
            const QRectF keysRect(origin + QPointF(kMarkZone, kTitleHeight + kMarkZone), keys);
            sheetPage.blocks.push_back({layer, QRectF(origin, QSizeF(block.width(), kTitleHeight)), keysRect});
            for (int key = 0; key < KeyCount; ++key) {
                const Cell& cell = kCells[static_cast<std::size_t>(key)];
                // A cell spanning n grid columns is n × pitch − 1 mm wide, so it covers the gaps
                // between the columns. At pitch 19 a two-column cell is 37 mm wide.
                const QRectF rect(keysRect.left() + cell.column * pitch, keysRect.top() + cell.row * pitch,
                                  cell.columns * pitch - kLegendGap, cell.rows * pitch - kLegendGap);
                // Each block appends exactly KeyCount legends, in block order. DrawPage relies on
                // this to slice a block's legends at b × KeyCount.
                sheetPage.legends.push_back({layer, key, rect});
            }
        }
        m_pages.push_back(std::move(sheetPage));
    }
}

QPageSize LegendSheet::PageSize() const
{
    return QPageSize(m_options.paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::A4);
}

QSizeF LegendSheet::PageSizeMm() const { return PaperMm(m_options.paper); }

QRectF LegendSheet::RulerRect() const
{
    const QSizeF page = PageSizeMm();
    // The ruler starts 4 mm below the top of the ruler zone and takes the zone's remaining 8 mm of
    // height.
    return {kPageMargin, page.height() - kPageMargin - kRulerZone + 4.0, kRulerLength, kRulerZone - 4.0};
}

void LegendSheet::DrawPage(QPainter& painter, int pageIndex) const
{
    // A page index out of range draws nothing.
    if (pageIndex < 0 || pageIndex >= PageCount())
        return;
    const SheetPage& page = Page(pageIndex);
    const QPaintDevice* device = painter.device();
    // Millimetres become device units here: at 1200 dpi, one millimetre is 1200 / 25.4 ≈ 47.24
    // units.
    const double pxPerMmX = device->logicalDpiX() / kMmPerInch;
    const double pxPerMmY = device->logicalDpiY() / kMmPerInch;
    const auto px = [&](const QRectF& mm) {
        return QRectF(mm.left() * pxPerMmX, mm.top() * pxPerMmY, mm.width() * pxPerMmX, mm.height() * pxPerMmY);
    };
    const auto point = [&](double x, double y) { return QPointF(x * pxPerMmX, y * pxPerMmY); };

    // Saved and restored at the end, so the hints, pens, brush and fonts set below do not leak
    // into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QFont titleFont = [] {
        QFont font = SheetFont(kTitleFontSize);
        font.setBold(true);
        return font;
    }();
    const QFont legendFont = SheetFont(LegendFontSize(m_options.legendSize));
    // Pen widths are given in millimetres and scaled like the geometry.
    const QPen outline(QColor(0xB4, 0xB4, 0xB4), kHairline * pxPerMmX);
    const QPen mark(Qt::black, kMarkWidth * pxPerMmX);

    // Line height is taken on the output device for placing lines, while the line breaks
    // themselves come from FitLegendText's 1200 dpi measure.
    const QFontMetricsF metrics(legendFont, device);
    // Block by block, each title before its legends: the order a reader of
    // the PDF's text meets them in.
    for (std::size_t b = 0; b < page.blocks.size(); ++b) {
        const PlacedBlock& block = page.blocks[b];
        // This block's legends are the KeyCount entries starting at b × KeyCount, as the
        // constructor appended them.
        const auto first = page.legends.begin() + static_cast<std::ptrdiff_t>(b * KeyCount);
        const std::span<const PlacedLegend> legends(first, first + KeyCount);

        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(px(block.title), Qt::AlignLeft | Qt::AlignVCenter,
                         m_texts.layerNames[static_cast<std::size_t>(block.layer)]);

        // Cut marks: short strokes outside the block, in line with every
        // edge of a legend, so that the cuts run clear of the legends.
        std::set<double> xs;
        std::set<double> ys;
        // The sets drop edges that legends share, so each cut line gets one pair of marks.
        for (const PlacedLegend& legend : legends) {
            xs.insert({legend.rect.left(), legend.rect.right()});
            ys.insert({legend.rect.top(), legend.rect.bottom()});
        }
        painter.setPen(mark);
        // Each mark runs from 1 mm to 4 mm outside the keys rectangle, within the mark zone.
        const double markLength = kMarkZone - kMarkGap;
        for (const double x : xs) {
            painter.drawLine(point(x, block.keys.top() - kMarkGap - markLength), point(x, block.keys.top() - kMarkGap));
            painter.drawLine(point(x, block.keys.bottom() + kMarkGap),
                             point(x, block.keys.bottom() + kMarkGap + markLength));
        }
        for (const double y : ys) {
            painter.drawLine(point(block.keys.left() - kMarkGap - markLength, y),
                             point(block.keys.left() - kMarkGap, y));
            painter.drawLine(point(block.keys.right() + kMarkGap, y),
                             point(block.keys.right() + kMarkGap + markLength, y));
        }

        painter.setFont(legendFont);
        for (const PlacedLegend& legend : legends) {
            painter.setPen(outline);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(px(legend.rect));
            const QStringList lines = FitLegendText(
                m_texts.legends[static_cast<std::size_t>(legend.layer)][static_cast<std::size_t>(legend.key)],
                legend.rect, m_options.legendSize);
            painter.setPen(Qt::black);
            const double lineHeight = metrics.lineSpacing();
            const QRectF area = px(legend.rect);
            // Starts half the text block's height above the legend's centre, so the lines sit
            // centred vertically.
            double top = area.center().y() - lineHeight * static_cast<double>(lines.size()) / 2;
            for (const QString& line : lines) {
                painter.drawText(QRectF(area.left(), top, area.width(), lineHeight),
                                 Qt::AlignHCenter | Qt::AlignVCenter, line);
                top += lineHeight;
            }
        }
    }

    // The ruler: 50 mm with a stroke every 5 mm, longer every 10 mm.
    const QRectF ruler = RulerRect();
    painter.setPen(mark);
    const double base = ruler.top() + 3.0;
    painter.drawLine(point(ruler.left(), base), point(ruler.left() + kRulerLength, base));
    for (int mm = 0; mm <= static_cast<int>(kRulerLength); mm += 5) {
        const double length = mm % 10 == 0 ? 3.0 : 1.5;
        painter.drawLine(point(ruler.left() + mm, base - length), point(ruler.left() + mm, base));
    }
    painter.setFont(SheetFont(kRulerFontSize));
    painter.setPen(Qt::black);
    // The length label sits 2 mm to the right of the ruler's end.
    painter.drawText(px(QRectF(ruler.left() + kRulerLength + 2.0, base - 3.0, 40.0, 4.0)),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 mm").arg(kRulerLength));
    painter.restore();
}

}  // namespace velno::legend
