/*
 * Delegates for the legend texts' table. The typed-text column's editor gets a validator that cuts
 * input to a legend text's size, and the Blank column's palette is reworked before its boxes are
 * drawn.
 */
#include "app/legend_delegates.h"

#include "app/contrast.h"
#include "app/legend_table_model.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace velno {
namespace {

class LegendTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Never rejects input: whatever is typed or pasted is cut by FitLegendTextSize and accepted,
    // and the cursor is kept within the cut text.
    State validate(QString& input, int& pos) const override
    {
        input = FitLegendTextSize(input);
        pos = std::min(pos, static_cast<int>(input.size()));
        return Acceptable;
    }
};

}  // namespace

QWidget* CLegendTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = CCutTextDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setValidator(new LegendTextValidator(line));
    return editor;
}

void CBlankBoxDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    CCutTextDelegate::initStyleOption(option, index);
    QPalette& palette = option->palette;
    const QColor edge = ReadableOn(palette.color(QPalette::Window).darker(kEdgeDarker), palette.color(QPalette::Base));
    // Window is set lighter by the factor the style darkens it by, so the edge the style draws
    // comes out near `edge`.
    palette.setColor(QPalette::Window, edge.lighter(kEdgeDarker));
}

}  // namespace velno
