// The program's start-up up to its main window on the screen, then exit:
// what bench_startup times against a minimal dialog program. It runs the
// program's own start-up (application object, key names, Language.ini, the
// main window with its link) and quits once the window has been painted.
#include "bitmaps.h"
#include "data_folder.h"
#include "resources.h"
#include "zirel_unp_app.h"
#include "zirel_unp_dlg.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelnoU"));
    application.setWindowIcon(velno::ApplicationIcon());
    velno::CZirelUnpApp& app = velno::App();
    app.PrepareStart(velno::platform::DataFolder().toStdString(), velno::platform::SystemDefaultLanguage());
    velno::CZirelUnpDlg dialog(app);
    // Queued behind the window's first paint.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(0); });
    return dialog.DoModal();
}
