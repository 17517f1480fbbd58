// The program's start-up up to its main window on the screen, then exit:
// what bench_startup times against a minimal dialog program. It runs the
// program's own start-up as main runs it (the font configuration read ahead,
// application object, key names, Language.ini, Qt's translations, the main
// window with its link) and quits once the window has been painted.
// With VELNO_PROBE_PHASES set it prints how long each phase took.
#include "app/platform/font_configuration.h"
#include "app/zirel_unp_app.h"
#include "app/zirel_unp_dlg.h"
#include "bench/probe_phases.h"

#include <QApplication>
#include <QTimer>

using velno::bench::Phase;

int main(int argc, char** argv)
{
    velno::bench::StartPhases();
    const velno::platform::FontConfigurationReader fonts;
    QApplication application(argc, argv);
    Phase("application");
    velno::CZirelUnpApp::SetUpApplication(application);
    Phase("set up");
    velno::CZirelUnpApp& app = velno::App();
    app.Start();
    Phase("start");
    int result = 0;
    {
        velno::CZirelUnpDlg dialog(app.m_config, app.m_keyNames);
        Phase("main window built");
        // Queued behind the window's first paint.
        QTimer::singleShot(0, &dialog, [&dialog] {
            Phase("shown");
            dialog.done(0);
        });
        result = dialog.DoModal();
        Phase("closed");
    }
    Phase("main window destroyed");
    return result;
}
