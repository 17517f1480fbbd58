// A sheet of key legends put on paper or into a file: Print, Save as PDF and
// Save as SVG, each with its question and, where it fails, the box that says
// why.
#pragma once

#include "legend/legend_sheet.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace velno {

// For tests: answers the print dialog instead of showing it. The answer
// gets the printer as the command set it up, may change it (print to a
// file), and returns whether to print. An empty function shows the dialog
// again.
using PrintDialogAnswer = std::function<bool(QPrinter& printer)>;
void SetPrintDialogAnswer(PrintDialogAnswer answer);

// The pages (0-based, in order) of a sheet of `count` that `printer` was
// asked for: all, the range chosen, or `shownPage` for the current page.
[[nodiscard]] std::vector<int> PagesToPrint(const QPrinter& printer, int count, int shownPage);

// Asks which pages to print and where, and prints them on the sheet's own
// paper; false when the user cancelled or the printer failed (which a box
// has then told).
bool PrintSheet(const legend::LegendSheet& sheet, int shownPage, const QString& docName, QWidget* parent);

// The file offered for the legends of `configFile` (the configuration's
// file, or empty for none yet): "<configuration> legends.<suffix>" beside
// it, with page `page`'s number (0-based) when it holds one page of several.
[[nodiscard]] QString OfferedLegendFile(const QString& configFile, const QString& suffix, std::optional<int> page);

// Asks for a file and writes the whole sheet into it as PDF; false when the
// user cancelled or it could not be written (which a box has then told).
bool SaveSheetAsPdf(const legend::LegendSheet& sheet, const QString& configFile, QWidget* parent);

// The same for SVG, which holds one picture: page `page`, and a box saying
// so when the sheet has more.
bool SaveSheetAsSvg(const legend::LegendSheet& sheet, int page, const QString& configFile, QWidget* parent);

}  // namespace velno
