#include "app/button_ctrl.h"

#include "app/bitmaps.h"
#include "app/cut_text.h"
#include "app/picture_ctrl.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace velno {
namespace {

// A key draws at most this much of its caption; no face holds more.
constexpr qsizetype kMaxCaptionLength = 259;
// Space kept free between the caption lines and the face's edges.
constexpr int kTextLeft = 4;
constexpr int kLineRoom = 2;

const QColor kCaptionColour(255, 255, 255);
const QColor kDisabledCaptionColour(192, 192, 192);
// The focus ring: amber, apart from the white caption and the blue edge of
// the hover face, and bright against the dark key on a light or dark window.
const QColor kFocusColour(255, 191, 0);
constexpr int kFocusWidth = 2;
constexpr qreal kFocusRadius = 3.0;

QPixmap FaceLeavingOut(const QPixmap& face, const QColor& transparent)
{
    // Faces are shared by all keys of one size and painted whenever a key is
    // entered, left or pressed: mask each face once.
    const QString key = QStringLiteral("velno-face-%1-%2").arg(face.cacheKey()).arg(transparent.rgba());
    QPixmap masked;
    if (!QPixmapCache::find(key, &masked)) {
        masked = LeaveOut(face, transparent);
        QPixmapCache::insert(key, masked);
    }
    return masked;
}

}  // namespace

std::vector<CaptionLine> LayOutCaption(const QString& caption, const QFontMetrics& metrics, QSize face)
{
    std::vector<CaptionLine> lines;
    const int lineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("T")).height();
    if (lineHeight <= 0)
        return lines;
    const int maxLines = (face.height() - kLineRoom) / lineHeight;
    if (maxLines <= 0 || caption.isEmpty())
        return lines;

    // One line more than fits is enough to know that names are left over.
    QStringList texts;
    const QString separator = QStringLiteral("\r\n");
    qsizetype from = 0;
    while (texts.size() < maxLines + 1) {
        const qsizetype at = caption.indexOf(separator, from);
        if (at < 0) {
            texts.append(caption.mid(from));
            break;
        }
        texts.append(caption.mid(from, at - from));
        from = at + separator.size();
    }
    if (texts.size() > maxLines) {
        texts.resize(maxLines);
        texts.last() = QString::fromUtf16(kCutMark);
    }

    const int count = static_cast<int>(texts.size());
    const int middle = face.height() / 2;
    const int maxWidth = face.width() - kTextLeft;
    for (int i = 0; i < count; ++i) {
        const QString& text = texts.at(i);
        const QSize size = metrics.size(Qt::TextSingleLine, text);
        const int width = std::min(size.width(), maxWidth);
        const int top = (2 * i - count) * (size.height() / 2) + middle;
        const QString shown = size.width() > width ? CutToWidth(text, metrics, width) : text;
        lines.push_back({shown, QRect(kTextLeft, top, std::max(width, 0), size.height())});
    }
    return lines;
}

CButtonCtrl::CButtonCtrl(QWidget* parent)
    : QPushButton(parent)
{
    // The hover message goes out on the first movement over the key, so the
    // key needs moves without a mouse button held.
    setMouseTracking(true);
    // A key is never the dialog's default button: Enter must not press it.
    setAutoDefault(false);
}

CButtonCtrl::~CButtonCtrl() = default;

void CButtonCtrl::Attach(HWND parentWindow, int controlId)
{
    m_hParent = parentWindow;
    m_nControlId = controlId;
}

bool CButtonCtrl::LoadFace(Face& face, int id, qreal devicePixelRatio)
{
    QPixmap bitmap = LoadBitmap(id, QSize(), devicePixelRatio);
    if (bitmap.isNull())
        return false;
    face = {id, std::move(bitmap)};
    return true;
}

bool CButtonCtrl::LoadFaces(int normalId, int pressedId, int hoverId)
{
    if (!LoadFace(m_bmpNormal, normalId, devicePixelRatioF()))
        return false;
    // The pressed and hover faces are drawn when first shown: most keys of
    // a session are never pressed, and the window shows sooner. A missing
    // one only leaves the key showing the one it had.
    for (const auto& [face, id] : {std::pair{&m_bmpPressed, pressedId}, std::pair{&m_bmpHover, hoverId}}) {
        if (!BitmapFile(id).isEmpty())
            *face = {id, {}};
    }
    m_crTransparent = QColor(255, 255, 255);
    update();
    return true;
}

CButtonCtrl::Face& CButtonCtrl::FaceToShow(qreal devicePixelRatio)
{
    Face& face = isDown() ? m_bmpPressed : m_bHovering ? m_bmpHover : m_bmpNormal;
    // Drawn now if never drawn, or again if the key moved to a screen of
    // another scale since.
    if (face.id != 0 && (face.bitmap.isNull() || !qFuzzyCompare(face.bitmap.devicePixelRatio(), devicePixelRatio)))
        static_cast<void>(LoadFace(face, face.id, devicePixelRatio));
    return face;
}

QSize CButtonCtrl::sizeHint() const
{
    if (m_bmpNormal.bitmap.isNull())
        return QPushButton::sizeHint();
    return m_bmpNormal.bitmap.deviceIndependentSize().toSize();
}

void CButtonCtrl::paintEvent(QPaintEvent*)
{
    const Face& face = FaceToShow(devicePixelRatioF());
    QPainter painter(this);
    QRect faceRect = rect();
    if (!face.bitmap.isNull()) {
        faceRect = QRect(QPoint(0, 0), face.bitmap.deviceIndependentSize().toSize());
        painter.fillRect(faceRect, palette().color(QPalette::Window));
        painter.drawPixmap(0, 0, FaceLeavingOut(face.bitmap, m_crTransparent));
    }

    // As the platform's buttons do, the ring waits for the keyboard: a key
    // clicked with the mouse keeps the focus without showing it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kFocusColour, kFocusWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kFocusWidth;
        painter.drawRoundedRect(QRectF(faceRect.intersected(rect())).adjusted(inset, inset, -inset, -inset),
                                kFocusRadius, kFocusRadius);
        painter.restore();
    }

    const std::vector<CaptionLine> lines = LayOutCaption(text().left(kMaxCaptionLength), fontMetrics(), size());
    painter.setFont(font());
    painter.setPen(isEnabled() ? kCaptionColour : kDisabledCaptionColour);
    // A glyph that reaches past its line's box is cut there, so that the
    // lines never spill onto each other or over the face's edge.
    for (const CaptionLine& line : lines) {
        painter.setClipRect(line.rect);
        painter.drawText(line.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line.text);
    }
}

void CButtonCtrl::keyPressEvent(QKeyEvent* event)
{
    // Some platforms follow the Menu key with a context-menu event as well;
    // that one is left to pass, so that the menu is asked for once.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        platform::PostMessage(m_hParent, WM_KEYBUTTON_RCLICK, static_cast<WPARAM>(m_nControlId), kMenuByKeyboard);
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CButtonCtrl::BeginHover()
{
    if (m_bHovering)
        return;
    m_bHovering = true;
    platform::PostMessage(m_hParent, WM_KEYBUTTON_HOVER, static_cast<WPARAM>(m_nControlId), 0);
    update();
}

void CButtonCtrl::enterEvent(QEnterEvent* event)
{
    // The enter event is the first movement over the key; the move that
    // follows it then finds the hover already begun.
    if (isEnabled())
        BeginHover();
    QPushButton::enterEvent(event);
}

void CButtonCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        BeginHover();
    QPushButton::mouseMoveEvent(event);
}

void CButtonCtrl::leaveEvent(QEvent* event)
{
    // Only a hover that was reported is ended, so that the parent sees the
    // two messages in pairs.
    if (m_bHovering) {
        m_bHovering = false;
        platform::PostMessage(m_hParent, WM_KEYBUTTON_LEAVE, static_cast<WPARAM>(m_nControlId), 0);
        update();
    }
    QPushButton::leaveEvent(event);
}

void CButtonCtrl::mousePressEvent(QMouseEvent* event)
{
    // The right button belongs to the key's pop-up menu, which the parent
    // opens on the release: the press must not travel on to the window.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void CButtonCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (rect().contains(event->position().toPoint()))
            platform::PostMessage(m_hParent, WM_KEYBUTTON_RCLICK, static_cast<WPARAM>(m_nControlId), kMenuByMouse);
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

}  // namespace velno
