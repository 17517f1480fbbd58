#include "app/cut_text.h"

#include <QApplication>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <vector>

namespace velno {

QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString mark = QString::fromUtf16(kCutMark);
    if (metrics.horizontalAdvance(mark) > width) {
        QString stops = mark;
        while (!stops.isEmpty() && metrics.horizontalAdvance(stops) > width)
            stops.chop(1);
        return stops;
    }

    // Cut only between characters as the reader sees them, so that a
    // surrogate pair or a letter with its accent stays whole.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        ends.push_back(at);
    // The longest start that fits with the mark; widths grow with the
    // length, so a binary search finds it.
    std::size_t low = 0;
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(ends[middle - 1]) + mark) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return (low == 0 ? QString() : text.left(ends[low - 1])) + mark;
}

void CCutTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionViewItem shown = ShownOption(option, index);
    const QWidget* widget = shown.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
}

QStyleOptionViewItem CCutTextDelegate::ShownOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    if (!shown.features.testFlag(QStyleOptionViewItem::HasDisplay))
        return shown;
    const QWidget* widget = shown.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The style keeps this much free on either side of a cell's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget);
    shown.text = CutToWidth(shown.text, QFontMetrics(shown.font), textRect.width() - 2 * margin);
    shown.textElideMode = Qt::ElideNone;
    return shown;
}

CCutTextHeader::CCutTextHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setTextElideMode(Qt::ElideNone);
}

QStyleOptionHeaderV2 CCutTextHeader::ShownOption(int logicalIndex) const
{
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option;
}

void CCutTextHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's rectangle is given only after this; its label is the
    // style's, less the 2 pixels the style keeps free at either end.
    constexpr int kLabelMargins = 4;
    QStyleOptionHeader section = *option;
    section.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logicalIndex), height())
                                                   : QRect(0, 0, width(), sectionSize(logicalIndex));
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this);
    option->text = CutToWidth(option->text, option->fontMetrics, label.width() - kLabelMargins);
    if (auto* headerV2 = qstyleoption_cast<QStyleOptionHeaderV2*>(option))
        headerV2->textElideMode = Qt::ElideNone;
}

void CutWithFullStops(QTableView& view)
{
    if (qobject_cast<CCutTextDelegate*>(view.itemDelegate()) == nullptr)
        view.setItemDelegate(new CCutTextDelegate(&view));
    if (qobject_cast<CCutTextHeader*>(view.horizontalHeader()) == nullptr)
        view.setHorizontalHeader(new CCutTextHeader(Qt::Horizontal, &view));
}

}  // namespace velno
