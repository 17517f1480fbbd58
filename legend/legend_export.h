// A sheet written out: PDF holds every page; SVG and PNG hold one picture,
// so they are written one page at a time.
#pragma once

#include "legend/legend_sheet.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velno::legend {

enum class SheetFormat { Pdf, Svg, Png };

inline constexpr int kPngDpi = 300;

// The format named by a file's suffix (".pdf", ".svg", ".png", any case), or
// nothing.
[[nodiscard]] std::optional<SheetFormat> FormatOfFile(const QString& fileName);

// The file's bytes: the whole sheet for PDF, page `page` for SVG and PNG (a
// PNG is drawn at `pngDpi` on a white page).
[[nodiscard]] QByteArray SheetBytes(const LegendSheet& sheet, SheetFormat format, int page = 0, int pngDpi = kPngDpi);

}  // namespace velno::legend
