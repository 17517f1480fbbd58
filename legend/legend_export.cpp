/*
 * Turns a LegendSheet into the bytes of a PDF, SVG or PNG file. Each format is written into an
 * in-memory QBuffer through a QPainter, and the device's resolution sets the scale that DrawPage
 * converts millimetres with. PDF walks every page; SVG and PNG draw the single page asked for.
 * FormatOfFile picks a format from a file name's suffix, and SheetBytes dispatches on it.
 */
#include "legend/legend_export.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace velno::legend {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kPdfDpi = 1200;
// Ten SVG units to the millimetre: the drawing's numbers read as mm / 10.
constexpr int kSvgDpi = 254;

// Millimetres to whole device pixels, rounded. At 254 dpi an A4 page of 210 × 297 mm gives 2100 ×
// 2970; at 300 dpi its width is 210 × 300 / 25.4 = 2480.3, so 2480.
QSize PixelsOf(const QSizeF& mm, int dpi)
{
    return {static_cast<int>(std::lround(mm.width() * dpi / kMmPerInch)),
            static_cast<int>(std::lround(mm.height() * dpi / kMmPerInch))};
}

QByteArray PdfBytes(const LegendSheet& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDpi);
        // Zero margins put the painter's origin at the page's top left corner, which DrawPage's
        // millimetre coordinates assume.
        writer.setPageLayout(QPageLayout(sheet.PageSize(), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Key legends"));
        writer.setCreator(QStringLiteral("VelnoU"));
        QPainter painter(&writer);
        for (int page = 0; page < sheet.PageCount(); ++page) {
            // A new page only between pages, because the writer already starts on the first one.
            if (page != 0)
                writer.newPage();
            sheet.DrawPage(painter, page);
        }
    }
    return bytes;
}

QByteArray SvgBytes(const LegendSheet& sheet, int page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(kSvgDpi);
    // Size and view box are equal, so one SVG unit is one device pixel.
    const QSize size = PixelsOf(sheet.PageSizeMm(), kSvgDpi);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("Key legends"));
    QPainter painter(&generator);
    sheet.DrawPage(painter, page);
    // Ends the painter so the generator has written the whole SVG into the buffer before it is
    // returned.
    painter.end();
    return bytes;
}

QByteArray PngBytes(const LegendSheet& sheet, int page, int dpi)
{
    QImage image(PixelsOf(sheet.PageSizeMm(), dpi), QImage::Format_RGB32);
    // Sets the image's logical resolution to `dpi` so DrawPage scales to it. At 300 dpi: 300 /
    // 25.4 × 1000 = 11811.02, so 11811 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / kMmPerInch * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // DrawPage paints no background, so the page is filled white first.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        sheet.DrawPage(painter, page);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// The suffix is compared case-insensitively, so "Keys.PDF" gives Pdf; any other name gives
// nothing.
std::optional<SheetFormat> FormatOfFile(const QString& fileName)
{
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return SheetFormat::Pdf;
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        return SheetFormat::Svg;
    if (fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return SheetFormat::Png;
    return std::nullopt;
}

// `page` is ignored for PDF, which holds every page.
QByteArray SheetBytes(const LegendSheet& sheet, SheetFormat format, int page, int pngDpi)
{
    switch (format) {
    case SheetFormat::Pdf: return PdfBytes(sheet);
    case SheetFormat::Svg: return SvgBytes(sheet, page);
    case SheetFormat::Png: return PngBytes(sheet, page, pngDpi);
    }
    // Reached only for a value outside the enum, and gives empty bytes.
    return {};
}

}  // namespace velno::legend
