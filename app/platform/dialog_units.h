// Dialog units: the placements of the program's dialogs are given in them,
// so that a dialog keeps its proportions whatever font it is shown in.
//
// The horizontal base is the average width of the 52 letters A-Z a-z in the
// dialog font (rounded), the vertical base the font's height (at least the
// line of the font the dialogs were drawn for); x pixels =
// x units * horizontal base / 4, y pixels = y units * vertical base / 8.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace velno::platform {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(int horizontalBase, int verticalBase)
        : m_baseX(horizontalBase)
        , m_baseY(verticalBase)
    {
    }

    [[nodiscard]] int X(int units) const;
    [[nodiscard]] int Y(int units) const;
    [[nodiscard]] QRect Rect(int x, int y, int width, int height) const;
    [[nodiscard]] QSize Size(int width, int height) const;

    [[nodiscard]] int HorizontalBase() const { return m_baseX; }
    [[nodiscard]] int VerticalBase() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

// "微软雅黑" 9 point, falling back to a font with CJK glyphs where it is not
// installed, so that the Chinese user interface never shows boxes.
[[nodiscard]] QFont DialogFont();

}  // namespace velno::platform
