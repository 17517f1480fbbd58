// The bars' extension arrows through the application's style: asked of the
// base style only once something draws them, pointing as they were asked
// to, and the very icons the base style gives; every other icon at once.
#include "app/lazy_arrows_style.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <vector>

using namespace velno;

namespace {

// The style the application would use, noting what it is asked for.
class WatchedStyle : public QProxyStyle {
public:
    WatchedStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        asked.push_back({icon, option != nullptr ? option->direction : QGuiApplication::layoutDirection()});
        return QProxyStyle::standardIcon(icon, option, widget);
    }

    struct Ask {
        StandardPixmap icon;
        Qt::LayoutDirection direction;
    };
    mutable std::vector<Ask> asked;
};

QImage Drawn(const QIcon& icon) { return icon.pixmap(QSize(16, 16), 1.0).toImage(); }

}  // namespace

class LazyArrowsStyleTest : public QObject {
    Q_OBJECT

private slots:
    void arrowsAreAskedForWhenDrawn()
    {
        for (const QStyle::StandardPixmap arrow :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            auto* watched = new WatchedStyle;
            LazyArrowsStyle style(watched);
            QStyleOption rightToLeft;
            rightToLeft.direction = Qt::RightToLeft;
            const QIcon icon = style.standardIcon(arrow, &rightToLeft);
            QVERIFY(watched->asked.empty());
            const QImage drawn = Drawn(icon);
            Drawn(icon);
            // Asked once, however often drawn.
            QCOMPARE(watched->asked.size(), std::size_t(1));
            QCOMPARE(watched->asked[0].icon, arrow);
            QCOMPARE(watched->asked[0].direction, Qt::RightToLeft);
            QVERIFY(!drawn.isNull());
            QCOMPARE(drawn, Drawn(watched->standardIcon(arrow, &rightToLeft, nullptr)));
        }
    }

    void otherIconsAreAskedForAtOnce()
    {
        auto* watched = new WatchedStyle;
        LazyArrowsStyle style(watched);
        const QIcon icon = style.standardIcon(QStyle::SP_MessageBoxWarning);
        QCOMPARE(watched->asked.size(), std::size_t(1));
        QCOMPARE(Drawn(icon), Drawn(watched->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, nullptr)));
    }

    void anArrowOutlivingItsStyleDrawsNothing()
    {
        QIcon icon;
        {
            LazyArrowsStyle style(new WatchedStyle);
            icon = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        }
        QVERIFY(icon.pixmap(QSize(16, 16)).isNull());
    }
};

QTEST_MAIN(LazyArrowsStyleTest)
#include "lazy_arrows_style_test.moc"
