#include "app/platform/display.h"

#include <QtGlobal>

namespace velno::platform {

bool DisplayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On X11 and Wayland the toolkit aborts without a server to talk to; a
    // platform named explicitly (offscreen, vnc, ...) needs none.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace velno::platform
