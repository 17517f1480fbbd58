// The application's style as the platform chose it, with one difference
// nobody sees: the extension arrows of menu and tool bars, shown only when a
// bar is too narrow for its items, are read when first drawn.
//
// The style reads them from image files at once, for every bar made; and to
// read a file whose format it has not been told, the image reader first loads
// every image plugin of the system to ask it, a few milliseconds of each
// start-up that the program's fixed-size window never needed.
#pragma once

#include <QProxyStyle>

namespace velno {

class LazyArrowsStyle : public QProxyStyle {
public:
    // Takes over `base`, the style the application would use.
    explicit LazyArrowsStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Puts the application's style behind a LazyArrowsStyle; before any widget
// is made.
void UseLazyArrowsStyle();

}  // namespace velno
