/*
 * Measures colours: each sRGB channel is decoded to linear light, weighted into a luminance, and
 * two luminances give a contrast ratio. ReadableOn walks a colour's HSL lightness one unit at a
 * time until that ratio is reached.
 */
#include "app/contrast.h"

#include <algorithm>
#include <cmath>

namespace velno {
namespace {

// The sRGB decoding of a 0..1 channel: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double LinearChannel(double value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

}  // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF())
        + 0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // With white and black this is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& background)
{
    if (ContrastRatio(colour, background) >= kReadableContrast)
        return colour;
    // It moves toward black when black contrasts with the background at least as much as white
    // does.
    const bool darker = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background);
    QColor hsl = colour.toHsl();
    const int step = darker ? -1 : 1;
    for (int lightness = hsl.lightness() + step; lightness >= 0 && lightness <= 255; lightness += step) {
        hsl.setHsl(hsl.hslHue(), hsl.hslSaturation(), lightness, hsl.alpha());
        if (ContrastRatio(hsl, background) >= kReadableContrast)
            return hsl.toRgb();
    }
    // No lightness reached the ratio, so the extreme in that direction is returned.
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace velno
