// The Open and Save commands of the main window: moving the configuration
// between KeyboardConfig and a .dat file the user picks.
//
// Both start in the program's data folder and report a file that cannot be
// read or written in the program's own message box; neither asks before it
// replaces the configuration, and neither says anything on success.
//
// The texts typed for the key legends travel beside the configuration, in
// its "<file>.legend" file (legend/legend_texts.h), which the .dat never
// names: the .dat stays as every other tool of the keypad writes it.
#pragma once

#include "legend/legend_texts.h"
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

// The legend texts of the configuration file `configPath`, from its legend
// file; none when there is no such file. A legend file that cannot be read
// gives none either, after a box that says why: the configuration itself
// opens all the same.
[[nodiscard]] legend::LegendTexts OpenLegendTexts(const QString& configPath);

// Stores `texts` in the legend file of the configuration file `configPath`
// when there are any, or when a legend file is there already (which then
// holds an empty list rather than the texts of another configuration).
// False, after a box that says why, when the file could not be written.
[[nodiscard]] bool SaveLegendTexts(const QString& configPath, const legend::LegendTexts& texts);

// Lets the user pick a file to save into as Save does, with the one filter
// `filter`, `suffix` added to a name without one, and `offered` (a path)
// chosen at first. Returns the path, or an empty string for Cancel.
[[nodiscard]] QString AskForFileToSave(QWidget* owner, const QString& filter, const QString& suffix,
                                       const QString& offered);

// For tests: answers the file dialogs instead of showing them. The answer
// gets the dialog as the command configured it and returns the chosen path,
// or an empty string for Cancel. An empty function shows the dialogs again.
using FileDialogAnswer = std::function<QString(const QFileDialog& dialog)>;
void SetFileDialogAnswer(FileDialogAnswer answer);

}  // namespace velno
