#include "app/legend_preview.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace velno {
namespace {

constexpr double kMmPerInch = 25.4;
// Free around the page, in pixels, for the backdrop and the page's edge.
constexpr int kBackdropMargin = 6;

}  // namespace

CLegendPreview::CLegendPreview(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLegendPreview::SetPage(const legend::LegendSheet* sheet, int page)
{
    m_pSheet = sheet;
    m_nPage = page;
    Render();
    update();
}

void CLegendPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Render();
}

void CLegendPreview::Render()
{
    m_image = QImage();
    if (m_pSheet == nullptr || m_nPage < 0 || m_nPage >= m_pSheet->PageCount())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSizeF room = QSizeF(width() - 2 * kBackdropMargin, height() - 2 * kBackdropMargin) * ratio;
    const QSizeF page = m_pSheet->PageSizeMm();
    if (room.width() < 1.0 || room.height() < 1.0 || page.isEmpty())
        return;
    // The sheet draws at the resolution its device reports, which an image
    // gives in whole dots per inch: the largest that fits sets the scale.
    const int dpi =
        static_cast<int>(std::floor(std::min(room.width() / page.width(), room.height() / page.height()) * kMmPerInch));
    if (dpi < 1)
        return;
    const QSize pixels(static_cast<int>(std::floor(page.width() * dpi / kMmPerInch)),
                       static_cast<int>(std::floor(page.height() * dpi / kMmPerInch)));
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / kMmPerInch * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // Paper is white in a dark theme too: this is the sheet as printed.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_pSheet->DrawPage(painter, m_nPage);
    }
    image.setDevicePixelRatio(ratio);
    m_image = image;
}

void CLegendPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (m_image.isNull())
        return;
    const QSizeF shown = m_image.deviceIndependentSize();
    const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
    // The page's edge, so that it stands out on a light backdrop too.
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(QRectF(at - QPointF(1, 1), shown + QSizeF(1, 1)));
    painter.drawImage(at, m_image);
}

}  // namespace velno
