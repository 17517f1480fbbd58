// The program's start-up up to its main window on the screen, then exit:
// what bench_startup times against a minimal dialog program. It runs the
// program's own start-up (application object, key names, Language.ini, the
// main window with its link) and quits once the window has been painted.
// With VELNO_PROBE_PHASES set it prints how long each phase took.
#include "bitmaps.h"
#include "data_folder.h"
#include "probe_phases.h"
#include "resources.h"
#include "zirel_unp_app.h"
#include "zirel_unp_dlg.h"

#include <QApplication>
#include <QTimer>

using velno::bench::Phase;

int main(int argc, char** argv)
{
    velno::bench::StartPhases();
    QApplication application(argc, argv);
    Phase("application");
    QApplication::setApplicationName(QStringLiteral("VelnoU"));
    application.setWindowIcon(velno::ApplicationIcon());
    Phase("icon");
    velno::CZirelUnpApp& app = velno::App();
    app.PrepareStart(velno::platform::DataFolder().toStdString(), velno::platform::SystemDefaultLanguage());
    Phase("prepare");
    int result = 0;
    {
        velno::CZirelUnpDlg dialog(app);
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
