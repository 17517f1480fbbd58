/*
 * Thin wrappers over Qt for the desktop requests. The manual is found by trying each candidate
 * folder in order and taking the first that holds a regular file of that name. The candidate paths
 * come back absolute, with any ".." folded away by cleanPath.
 */
#include "app/platform/shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace velno::platform {

void Beep() { QApplication::beep(); }

QStringList DocumentFolders(const QString& programFolder)
{
    const QDir folder(programFolder);
    return {QDir::cleanPath(folder.absolutePath()),
            QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../share/doc/velnou")))};
}

QStringList DocumentFolders() { return DocumentFolders(QCoreApplication::applicationDirPath()); }

QString FindDocument(const QStringList& folders, const QString& fileName)
{
    for (const QString& folder : folders) {
        // isFile is false for a missing name or a folder, so a directory that happens to carry the
        // manual's name is skipped.
        const QFileInfo file(QDir(folder), fileName);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool StartProgramAgain() { return QProcess::startDetached(QCoreApplication::applicationFilePath(), {}); }

}  // namespace velno::platform
