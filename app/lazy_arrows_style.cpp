/*
 * Wraps the application's style so that the two tool-bar extension arrows come back as icons whose
 * engine asks the base style for the real icon only when the icon is first sized, drawn or
 * queried. standardIcon passes every other icon straight through to the base style. For the arrows
 * it captures the base style, the icon asked for and the layout direction in a closure. A
 * DeferredIconEngine calls that closure once and keeps its result.
 */
#include "app/lazy_arrows_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>

#include <functional>
#include <optional>

namespace velno {
namespace {

// An icon made by `make` the first time anything asks it for a size or a
// drawing.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The icon that was made picks its pixmap for `scale` itself; the engine only forwards the
        // call.
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("velno-deferred"); }
    QIconEngine* clone() const override
    {
        // The copy shares the maker and any icon already made, so an icon made before cloning is
        // not made again for the copy.
        auto* copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    // Calls `make` at most once per engine. After the first call m_icon is engaged, even by a null
    // icon, and later calls return that icon.
    const QIcon& Icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

}  // namespace

LazyArrowsStyle::LazyArrowsStyle(QStyle* base)
    : QProxyStyle(base)
{
}

QIcon LazyArrowsStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                    const QWidget* widget) const
{
    if (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The arrow points by the direction, which the base style takes from
    // the option, else from the application's at the time.
    const Qt::LayoutDirection direction = option != nullptr ? option->direction : QGuiApplication::layoutDirection();
    // The QPointer goes null if the base style is deleted before the icon is first drawn; the
    // closure then returns a null icon rather than calling into it.
    const QPointer<QStyle> base(baseStyle());
    return QIcon(new DeferredIconEngine([base, standardIcon, direction] {
        if (base.isNull())
            return QIcon();
        // A fresh option carrying only the direction taken now, because the option passed to
        // standardIcon lives only for that call.
        QStyleOption pointing;
        pointing.direction = direction;
        return base->standardIcon(standardIcon, &pointing, nullptr);
    }));
}

// The proxy is built over the style in force at this moment, so a style set afterwards replaces
// it.
void UseLazyArrowsStyle() { QApplication::setStyle(new LazyArrowsStyle(QApplication::style())); }

}  // namespace velno
