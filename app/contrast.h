// Contrast between two colours as readers see it, measured as the Web's
// accessibility guidelines measure it: each colour's relative luminance, and
// the ratio of the lighter one's to the darker one's, from 1 to 21.
#pragma once

#include <QColor>

namespace velno {

// The least contrast at which text of the program's size reads well.
inline constexpr double kReadableContrast = 4.5;

// 0 for black to 1 for white.
[[nodiscard]] double RelativeLuminance(const QColor& colour);
// 1 for two equal colours, 21 for black and white; the order does not matter.
[[nodiscard]] double ContrastRatio(const QColor& first, const QColor& second);

// `colour` as it is where it reads on `background`; otherwise made darker
// or lighter, whichever can reach further, hue and saturation kept, just
// until it reads.
[[nodiscard]] QColor ReadableOn(const QColor& colour, const QColor& background);

}  // namespace velno
