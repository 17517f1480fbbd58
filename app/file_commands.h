// The Open and Save commands of the main window: moving the configuration
// between KeyboardConfig and a .dat file the user picks.
//
// Both start in the program's data folder and report a file that cannot be
// read or written in the program's own message box; neither asks before it
// replaces the configuration, and neither says anything on success.
#pragma once

#include "model/keyboard_config.h"

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace velno {

// The one filter both file dialogs offer.
inline constexpr const char* kConfigFileFilter = "DAT Files (*.dat)";
inline constexpr const char* kConfigFileSuffix = "dat";
// The name the save dialog offers; the dialog adds the suffix.
inline constexpr const char* kConfigFileInitialName = "USER";

// Lets the user pick a file to read, then replaces the keys, card tracks and
// key properties of `config` with what it holds, calling onKeyLoaded for
// keys 0..20. The configuration changes only after the whole file has been
// read, and not at all when it could not be. Returns the file's path when it
// was read, or an empty string.
QString OpenConfigFile(QWidget* owner, KeyboardConfig& config, const KeyLoadedCallback& onKeyLoaded);

// Lets the user pick a file, offering `offered` (a path, or empty for the
// usual name in the data folder), and writes the configuration into it. The
// file is replaced whole or not at all: a save that fails leaves the file
// that was there as it was. Returns the path saved to, or an empty string
// when the user cancelled or the save failed.
QString SaveConfigFile(QWidget* owner, const KeyboardConfig& config, const QString& offered = {});

// For tests: answers the file dialogs instead of showing them. The answer
// gets the dialog as the command configured it and returns the chosen path,
// or an empty string for Cancel. An empty function shows the dialogs again.
using FileDialogAnswer = std::function<QString(const QFileDialog& dialog)>;
void SetFileDialogAnswer(FileDialogAnswer answer);

}  // namespace velno
