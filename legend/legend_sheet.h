// Sheets of key legends to print, cut out and slip under the keypad's clear
// keycaps: every key's legend at its place on the keypad, on a pitch of the
// legend size + 1 mm, with thin cut marks, fitted to A4 or Letter, and a
// 50 mm ruler on every sheet so that a printer that scales the page to fit
// is caught before a sheet of legends is cut.
//
// A sheet is laid out in millimetres; it draws itself on any paint device
// (a PDF or SVG writer, a printer, an image) at that device's resolution.
#pragma once

#include "legend/legend_texts.h"
#include "model/keyboard_config.h"

#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace velno::legend {

inline constexpr double kDefaultLegendSize = 18.0;  // mm, a normal key's legend
inline constexpr double kMinLegendSize = 10.0;
inline constexpr double kMaxLegendSize = 35.0;  // a block of 35 mm legends still fits on Letter
inline constexpr double kLegendGap = 1.0;  // mm between two legends
inline constexpr double kRulerLength = 50.0;  // mm

enum class PaperSize { A4, Letter };

struct SheetOptions {
    std::optional<int> layer;  // 0..LayerCount - 1, or every layer
    double legendSize = kDefaultLegendSize;
    PaperSize paper = PaperSize::A4;
};

// Every legend's text, by layer and key, and the blocks' titles.
struct SheetTexts {
    std::array<std::array<QString, KeyCount>, LayerCount> legends;
    std::array<QString, LayerCount> layerNames;  // "Layer 1".."Layer 3"
};

// How the sheet writes what a key types: as kLegendForm, with the names of
// Enter, Tab and Space where the sheet's fonts lack their symbols. Asks the
// fonts, so needs a QGuiApplication, as SheetTextsFor does.
[[nodiscard]] TypedForm SheetForm(const KeyNameTable& names);

// Every legend's text for `config`: the typed ones, else the defaults, with
// the layers' names from `words`.
[[nodiscard]] SheetTexts SheetTextsFor(const KeyboardConfig& config, const KeyNameTable& names,
                                       const LegendWords& words, const LegendTexts& texts);

// One legend on a page, in millimetres from the page's top left corner.
struct PlacedLegend {
    int layer = 0;
    int key = 0;
    QRectF rect;
};

// One keypad-shaped block of one layer's legends.
struct PlacedBlock {
    int layer = 0;
    QRectF title;  // where "Layer N" is written
    QRectF keys;  // around the legends
};

struct SheetPage {
    std::vector<PlacedBlock> blocks;
    std::vector<PlacedLegend> legends;
};

class LegendSheet {
public:
    LegendSheet(SheetTexts texts, const SheetOptions& options);

    [[nodiscard]] const SheetOptions& Options() const { return m_options; }
    [[nodiscard]] QPageSize PageSize() const;
    [[nodiscard]] QSizeF PageSizeMm() const;
    [[nodiscard]] int PageCount() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] const SheetPage& Page(int page) const { return m_pages.at(static_cast<std::size_t>(page)); }
    // Where the ruler sits on every page.
    [[nodiscard]] QRectF RulerRect() const;

    // Draws page `page` on the painter's device, whose logical resolution
    // sets the scale; the painter's origin is the page's top left corner.
    void DrawPage(QPainter& painter, int page) const;

private:
    SheetTexts m_texts;
    SheetOptions m_options;
    std::vector<SheetPage> m_pages;
};

// A legend's text as it fits in `rect` at the sheet's font: wrapped onto as
// many lines as fit, the last one cut with "..." when the text goes on.
// Exposed for the tests and the preview's tool tips.
[[nodiscard]] QStringList FitLegendText(const QString& text, const QRectF& rectMm, double legendSize);

}  // namespace velno::legend
