// VelnoU: programs the keypad. Takes no arguments.
#include "app/bitmaps.h"
#include "app/platform/display.h"
#include "app/zirel_unp_app.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!velno::platform::DisplayAvailable()) {
        std::fputs("VelnoU: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelnoU"));
    // The desktop entry's id: window grouping, and the Wayland app id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velno.VelnoU"));
    application.setWindowIcon(velno::ApplicationIcon());
    velno::App().InitInstance();
    return 0;
}
