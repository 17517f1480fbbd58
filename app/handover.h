// What a language switch hands from the closing instance to the next one:
// the configuration and the legend texts being edited, those last saved (so
// that the next instance knows whether there are unsaved changes) and the
// file name Save offers. Written to a file in the data folder just before the restart, and
// taken (read and deleted) by the next instance at its start.
#pragma once

#include "legend/legend_texts.h"
#include "model/keyboard_config.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace velno {

struct Handover {
    KeyboardConfig current;
    KeyboardConfig saved;
    QString fileName;
    legend::LegendTexts currentLegends;
    legend::LegendTexts savedLegends;
};

// The hand-over's place in the data folder.
[[nodiscard]] QString HandoverPath(const QString& dataFolder);

// Writes the hand-over whole or not at all. False when it could not be.
[[nodiscard]] bool WriteHandover(const QString& path, const Handover& handover);

// Reads and deletes the hand-over at `path`. Nothing when there is none, when
// it is not one, or when it was written more than a minute before `now` (a
// restart that never happened).
[[nodiscard]] std::optional<Handover> TakeHandover(const QString& path, const QDateTime& now);

}  // namespace velno
