#include "app/platform/dialog_units.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace velno::platform {
namespace {

// Rounded to the nearest pixel, halves away from zero, as the placements
// were laid out.
int Scale(int units, int base, int divisor)
{
    const long long product = static_cast<long long>(units) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_baseX = (letters + 26) / 52;
    // The placements were drawn for "微软雅黑", whose line is 4/3 of its
    // size; a fallback with a shorter line would squeeze the keypad's rows
    // (44-pixel keys 23 units apart) into each other.
    const int designLine = (QFontInfo(font).pixelSize() * 4 + 2) / 3;
    m_baseY = std::max(metrics.height(), designLine);
}

int DialogUnits::X(int units) const { return Scale(units, m_baseX, 4); }

int DialogUnits::Y(int units) const { return Scale(units, m_baseY, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

QFont DialogFont()
{
    // The first family this system has goes first: each family missing
    // ahead of it costs a search of the system's fonts the first time text
    // is measured, and the font that comes out is the same.
    static const QStringList families = [] {
        QStringList wanted{QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                           QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList installed = QFontDatabase::families();
        const auto first = std::find_if(wanted.begin(), wanted.end(),
                                        [&installed](const QString& family) { return installed.contains(family); });
        if (first != wanted.end())
            std::rotate(wanted.begin(), first, first + 1);
        return wanted;
    }();
    QFont font(families.first(), 9);
    font.setFamilies(families);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace velno::platform
