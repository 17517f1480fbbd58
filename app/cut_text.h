// How the program cuts a text that does not fit: as much of it as fits,
// then three full stops, "...", in every place, never the one-character
// ellipsis that the toolkit puts of itself.
#pragma once

#include <QFontMetrics>
#include <QHeaderView>
#include <QString>
#include <QStyleOptionHeaderV2>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

namespace velno {

// What ends a cut text.
inline constexpr char16_t kCutMark[] = u"...";

// `text` as one line of `metrics`' font shows it in `width` pixels: whole
// when it fits; otherwise the longest start of it, never splitting a
// character, followed by "..."; where not even "..." fits, as many of its
// full stops as do.
[[nodiscard]] QString CutToWidth(const QString& text, const QFontMetrics& metrics, int width);

// The cells of an item view, cut with "..." where they are too narrow.
class CCutTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell at `index` as painted in `option.rect`.
    [[nodiscard]] QStyleOptionViewItem ShownOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// A heading row whose headings are cut with "..." where a column is too
// narrow for them.
class CCutTextHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit CCutTextHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The heading of section `logicalIndex` as painted.
    [[nodiscard]] QStyleOptionHeaderV2 ShownOption(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

// Makes the cells and the column headings of `view` cut their texts with
// "..."; once is enough, again does nothing.
void CutWithFullStops(QTableView& view);

}  // namespace velno
