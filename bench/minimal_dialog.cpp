// The yardstick for the program's start-up: a Qt program built the same way
// that shows one small dialog and quits once it has been painted. With
// VELNO_PROBE_PHASES set it prints how long each phase took.
#include "bench/probe_phases.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using velno::bench::Phase;

int main(int argc, char** argv)
{
    velno::bench::StartPhases();
    QApplication application(argc, argv);
    Phase("application");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A minimal dialog"), &dialog));
    Phase("dialog built");
    QTimer::singleShot(0, &dialog, [&dialog] {
        Phase("shown");
        dialog.done(0);
    });
    const int result = dialog.exec();
    Phase("closed");
    return result;
}
