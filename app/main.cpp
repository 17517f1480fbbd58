// VelnoU: programs the keypad. Takes no arguments.
#include "app/platform/display.h"
#include "app/platform/font_configuration.h"
#include "app/zirel_unp_app.h"

#include <QApplication>

#include <cstdio>

// The display is checked before QApplication is built, so a missing one gives this message and
// exit status 1.
int main(int argc, char** argv)
{
    if (!velno::platform::DisplayAvailable()) {
        std::fputs("VelnoU: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n", stderr);
        return 1;
    }
    const velno::platform::FontConfigurationReader fonts;
    QApplication application(argc, argv);
    velno::CZirelUnpApp::SetUpApplication(application);
    // InitInstance runs the program; main returns 0 whatever it does.
    velno::App().InitInstance();
    return 0;
}
