// The yardstick for the program's start-up: a Qt program built the same way
// that shows one small dialog and quits once it has been painted. With
// VELNO_PROBE_PHASES set it prints how long each phase took.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QElapsedTimer phaseClock;

void Phase(const char* name)
{
    if (qEnvironmentVariableIsSet("VELNO_PROBE_PHASES"))
        std::fprintf(stderr, "%-22s %6.2f ms\n", name, static_cast<double>(phaseClock.nsecsElapsed()) / 1e6);
}

}  // namespace

int main(int argc, char** argv)
{
    phaseClock.start();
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
