// What the program asks of the desktop: a beep, the user manual, and
// starting itself again after a language change.
#pragma once

#include <QString>

namespace velno::platform {

void Beep();

// Opens the document `fileName`, which lies next to the program's
// executable, with the desktop's default application. False when the
// desktop could not open it.
bool OpenDocumentBesideProgram(const QString& fileName);

// Starts the running program again, without arguments and without a shell.
// False when it could not be started.
bool StartProgramAgain();

}  // namespace velno::platform
