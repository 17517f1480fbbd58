// The table of the Print Key Legends dialog as a model over the typed
// legend texts: a row for each key of the layer shown (or of every layer),
// with the key's default legend beside the text typed for it and whether it
// is left blank. Editing a cell edits the texts in place.
#pragma once

#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <optional>

namespace velno {

// The longest start of `text` whose UTF-8 fits in a legend text, never
// splitting a character.
[[nodiscard]] QString FitLegendTextSize(const QString& text);

class CLegendTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kLayerColumn = 0;  // of use for every layer only
    static constexpr int kKeyColumn = 1;
    static constexpr int kDefaultColumn = 2;
    static constexpr int kCustomColumn = 3;  // the typed text; empty for the default
    static constexpr int kBlankColumn = 4;  // ticked: the legend is left empty
    static constexpr int kColumnCount = 5;

    // Edits `texts`, with the defaults of `config` named from `names` and
    // `words`; all outlive the model. Rows of every layer to begin with.
    CLegendTableModel(const KeyboardConfig& config, const KeyNameTable& names, legend::LegendTexts& texts,
                      legend::LegendWords words, QObject* parent = nullptr);

    // The rows of layer `layer` (0..LayerCount - 1), or of every layer.
    void ShowLayer(std::optional<int> layer);
    [[nodiscard]] std::optional<int> ShownLayer() const { return m_shownLayer; }

    // The layer and key (both 0-based) of row `row`.
    [[nodiscard]] int LayerOf(int row) const;
    [[nodiscard]] int KeyOf(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A key's text changed: the sheet is out of date.
    void TextsChanged();

private:
    [[nodiscard]] bool IsBlank(int row) const;
    // Stores `text` for the key of `row` and tells the view and the dialog,
    // unless it is what the key has already.
    bool SetCustom(int row, std::optional<std::string> text);

    const KeyboardConfig& m_config;
    const KeyNameTable& m_names;
    legend::LegendTexts& m_texts;
    legend::LegendWords m_words;
    // Defaults written as the sheet writes them.
    TypedForm m_form;
    std::array<QString, kColumnCount> m_headings;
    std::optional<int> m_shownLayer;
};

}  // namespace velno
