// What the program asks of the desktop: a beep, the user manual, and
// starting itself again after a language change.
#pragma once

#include <QString>
#include <QStringList>

namespace velno::platform {

void Beep();

// Where the program's documents lie, worked out from the folder of the
// running executable: that folder (a build tree, a portable copy), then
// share/doc/velnou of the prefix the program is installed in.
[[nodiscard]] QStringList DocumentFolders(const QString& programFolder);
[[nodiscard]] QStringList DocumentFolders();

// The first of `folders` that holds the file `fileName`, as the file's path;
// empty when none does.
[[nodiscard]] QString FindDocument(const QStringList& folders, const QString& fileName);

// Opens the file at `path` with the desktop's default application. False
// when the desktop could not open it.
bool OpenDocument(const QString& path);

// Starts the running program again, without arguments and without a shell.
// False when it could not be started.
bool StartProgramAgain();

}  // namespace velno::platform
