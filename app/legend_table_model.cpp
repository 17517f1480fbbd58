/*
 * Shows the shared legend texts as a flat table whose rows map to a layer and a key: with a layer
 * shown, row r is key r of that layer; otherwise rows run through every key of layer 0, then layer
 * 1, and so on. data reads each custom text live from the texts and works out the default on each
 * call. setData writes only through SetCustom, which updates the texts in place, refreshes the
 * row's Custom and Blank cells and emits TextsChanged. A missing custom text means the default,
 * and an empty one means blank.
 */
#include "app/legend_table_model.h"

#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QTextBoundaryFinder>

#include <string>
#include <utility>

namespace velno {
namespace {

// The numbers and the boxes in the middle of their column, texts on the left.
int ColumnAlignment(int column)
{
    const bool centred = column == CLegendTableModel::kKeyColumn || column == CLegendTableModel::kBlankColumn;
    const Qt::Alignment alignment = centred ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter;
    return alignment.toInt();
}

}  // namespace

QString FitLegendTextSize(const QString& text)
{
    // Text that already fits comes back unchanged, with no boundary search.
    if (static_cast<std::size_t>(text.toUtf8().size()) <= legend::kMaxLegendTextSize)
        return text;
    qsizetype kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The loop tries each grapheme boundary in turn and re-encodes the prefix each time. For
    // example, with a 3-byte limit, "aéb" takes 4 bytes; the prefixes end at 1, 2 and 3 and take
    // 1, 3 and 4 bytes, so "aé" is kept.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (static_cast<std::size_t>(text.left(at).toUtf8().size()) > legend::kMaxLegendTextSize)
            break;
        kept = at;
    }
    // If even the first character does not fit, kept stays 0 and the result is empty.
    return text.left(kept);
}

CLegendTableModel::CLegendTableModel(const KeyboardConfig& config, const KeyNameTable& names,
                                     legend::LegendTexts& texts, legend::LegendWords words, QObject* parent)
    : QAbstractTableModel(parent)
    , m_config(config)
    , m_names(names)
    , m_texts(texts)
    , m_words(std::move(words))
    , m_form(legend::SheetForm(names))
{
    // This array must list the headings in the order of the k…Column constants, because it is
    // indexed by column number.
    const int headings[kColumnCount] = {IDS_LEGEND_COLUMN_LAYER, IDS_LEGEND_COLUMN_KEY, IDS_LEGEND_COLUMN_DEFAULT,
                                        IDS_LEGEND_COLUMN_CUSTOM, IDS_LEGEND_COLUMN_BLANK};
    for (int column = 0; column < kColumnCount; ++column)
        m_headings[static_cast<std::size_t>(column)] = platform::LoadString(headings[column]);
}

void CLegendTableModel::ShowLayer(std::optional<int> layer)
{
    // A layer outside 0..LayerCount - 1 shows every layer instead of being refused.
    if (layer && (*layer < 0 || *layer >= LayerCount))
        layer.reset();
    // A reset rather than dataChanged, since the row count switches between KeyCount and
    // LayerCount * KeyCount.
    beginResetModel();
    m_shownLayer = layer;
    endResetModel();
}

// With every layer shown, the row is split by KeyCount; were KeyCount 16, row 35 would be layer 2,
// key 3.
int CLegendTableModel::LayerOf(int row) const { return m_shownLayer ? *m_shownLayer : row / KeyCount; }

int CLegendTableModel::KeyOf(int row) const { return row % KeyCount; }

int CLegendTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: no cell has children.
    if (parent.isValid())
        return 0;
    return m_shownLayer ? KeyCount : LayerCount * KeyCount;
}

int CLegendTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

bool CLegendTableModel::IsBlank(int row) const
{
    const std::optional<std::string>& custom = m_texts.Custom(LayerOf(row), KeyOf(row));
    // A missing text means the default; only an empty one means blank.
    return custom && custom->empty();
}

QVariant CLegendTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const int layer = LayerOf(row);
    const int key = KeyOf(row);
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(column);
    if (column == kBlankColumn && role == Qt::CheckStateRole)
        return IsBlank(row) ? Qt::Checked : Qt::Unchecked;
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    // Besides display and edit text, only the Default column answers the tool-tip role, with the
    // same text.
    if (!text && !(column == kDefaultColumn && role == Qt::ToolTipRole))
        return {};
    switch (column) {
    case kLayerColumn: return QString::fromStdString(m_words.layerNames[static_cast<std::size_t>(layer)]);
    // The key number is shown 1-based.
    case kKeyColumn: return QString::number(key + 1);
    case kDefaultColumn:
        return QString::fromStdString(legend::DefaultLegendText(m_config, m_names, m_words, layer, key, m_form));
    case kCustomColumn: {
        const std::optional<std::string>& custom = m_texts.Custom(layer, key);
        return custom ? QString::fromStdString(*custom) : QString();
    }
    default: return QString();
    }
}

QVariant CLegendTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headings[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(section);
    return {};
}

Qt::ItemFlags CLegendTableModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A blank key's Custom cell cannot be edited, so typed text cannot quietly undo the blank.
    if (index.column() == kCustomColumn && !IsBlank(index.row()))
        return shown | Qt::ItemIsEditable;
    if (index.column() == kBlankColumn)
        return shown | Qt::ItemIsUserCheckable;
    return shown;
}

bool CLegendTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    if (index.column() == kBlankColumn && role == Qt::CheckStateRole) {
        // Blank is a text of its own, the empty one; unticked, the key
        // shows its default again.
        const bool blank = value.toInt() == Qt::Checked;
        return SetCustom(index.row(), blank ? std::optional<std::string>(std::string()) : std::nullopt);
    }
    // The flags check keeps programmatic edits of a blank row out as well.
    if (index.column() == kCustomColumn && role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)) {
        const QString text = FitLegendTextSize(value.toString());
        // Clearing the cell stores no text and brings back the default, so typing can never make a
        // key blank.
        return SetCustom(index.row(), text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString()));
    }
    return false;
}

bool CLegendTableModel::SetCustom(int row, std::optional<std::string> text)
{
    const int layer = LayerOf(row);
    const int key = KeyOf(row);
    // Storing the same value again reports success but emits nothing, so the sheet is not marked
    // out of date.
    if (m_texts.Custom(layer, key) == text)
        return true;
    m_texts.SetCustom(layer, key, std::move(text));
    // The custom cell's text and its editability follow the Blank box.
    emit dataChanged(index(row, kCustomColumn), index(row, kBlankColumn));
    emit TextsChanged();
    return true;
}

}  // namespace velno
