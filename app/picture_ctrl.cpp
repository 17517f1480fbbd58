#include "app/picture_ctrl.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>

#include <cmath>

namespace velno {

CPictureCtrl::CPictureCtrl(QWidget* parent)
    : QLabel(parent)
{
}

CPictureCtrl::~CPictureCtrl() = default;

void CPictureCtrl::SetPicture(int bitmapId, const QColor& transparent)
{
    // A picture of the label's own would be painted under ours.
    if (!pixmap().isNull())
        setPixmap(QPixmap());
    const bool changed = bitmapId != m_nBitmapId;
    m_nBitmapId = bitmapId;
    m_crTransparent = transparent;
    if (changed)
        update();
}

void CPictureCtrl::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // Fetched at every paint, so that it is drawn for the scale of the
    // screen the window is on now.
    const QPixmap bitmap = LoadBitmap(m_nBitmapId, QSize(), devicePixelRatioF());
    if (bitmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, LeaveOut(bitmap, m_crTransparent));
}

}  // namespace velno
