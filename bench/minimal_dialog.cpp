// The yardstick for the program's start-up: a Qt program built the same way
// that shows one small dialog and quits once it has been painted.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A minimal dialog"), &dialog));
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.done(0); });
    return dialog.exec();
}
