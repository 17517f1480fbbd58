// How the cells of the legend texts' table are drawn and edited.
#pragma once

#include "app/cut_text.h"

namespace velno {

// The typed texts' cells: cut with "..." as the others, edited within a
// legend text's size, so that typing or pasting stops where a text is full.
class CLegendTextDelegate : public CCutTextDelegate {
    Q_OBJECT

public:
    using CCutTextDelegate::CCutTextDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The Blank column's boxes, whose edge the style draws a shade darker than
// the window: made as readable on the cell as text, in a dark theme too.
class CBlankBoxDelegate : public CCutTextDelegate {
    Q_OBJECT

public:
    using CCutTextDelegate::CCutTextDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static constexpr int kEdgeDarker = 140;  // the style's edge against the window
};

}  // namespace velno
