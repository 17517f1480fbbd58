#include "app/platform/shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace velno::platform {

void Beep() { QApplication::beep(); }

bool OpenDocumentBesideProgram(const QString& fileName)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool StartProgramAgain() { return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); }

}  // namespace velno::platform
