// The Print Key Legends dialog: a preview of the sheet of legends that go
// under the keypad's clear keycaps, the choice of layer, legend size and
// paper, the table of the texts typed for the keys, and Print, Save as PDF
// and Save as SVG.
//
// The typed texts are the document's: the dialog edits them in place as
// each cell is finished, and Close (or Escape, or the caption's button)
// keeps them. An empty cell prints the key's default legend; the Blank
// column leaves a legend empty on purpose.
#pragma once

#include "app/legend_preview.h"
#include "app/legend_printing.h"
#include "app/legend_table_model.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <memory>

namespace velno {

class CLegendDlg : public QDialog {
    Q_OBJECT

public:
    // Columns of the text table.
    static constexpr int kLayerColumn = CLegendTableModel::kLayerColumn;  // shown for All layers only
    static constexpr int kKeyColumn = CLegendTableModel::kKeyColumn;
    static constexpr int kDefaultColumn = CLegendTableModel::kDefaultColumn;
    static constexpr int kCustomColumn = CLegendTableModel::kCustomColumn;
    static constexpr int kBlankColumn = CLegendTableModel::kBlankColumn;
    static constexpr int kColumnCount = CLegendTableModel::kColumnCount;

    // Shows the legends of `config`, named from `keyNames`, and edits
    // `texts`; all three outlive the dialog. `configFile` is the file the
    // configuration was last opened from or saved to (or empty), next to
    // which the PDF and SVG files are offered.
    CLegendDlg(const KeyboardConfig& config, const KeyNameTable& keyNames, legend::LegendTexts& texts,
               const QString& configFile, QWidget* parent = nullptr);
    ~CLegendDlg() override;

    int DoModal() { return exec(); }

    // The layer, legend size and paper chosen; the sheet follows at once.
    [[nodiscard]] legend::SheetOptions Options() const;
    void SetOptions(const legend::SheetOptions& options);

    [[nodiscard]] const legend::LegendSheet& Sheet() const { return *m_pSheet; }
    [[nodiscard]] int ShownPage() const { return m_nPage; }
    void ShowPage(int page);

    void OnPrint();
    void OnSavePdf();
    void OnSaveSvg();

    [[nodiscard]] CLegendPreview& Preview() { return m_preview; }
    [[nodiscard]] QComboBox& LayerChoice() { return m_cmbLayer; }
    [[nodiscard]] QDoubleSpinBox& SizeChoice() { return m_spnSize; }
    [[nodiscard]] QComboBox& PaperChoice() { return m_cmbPaper; }
    [[nodiscard]] QTableView& TextTable() { return m_tblTexts; }
    [[nodiscard]] QPushButton& PreviousButton() { return m_btnPrevious; }
    [[nodiscard]] QPushButton& NextButton() { return m_btnNext; }
    [[nodiscard]] QLabel& PageLabel() { return m_stcPage; }

    void done(int result) override;

private:
    void PlaceControls();
    void SetUpTable();
    void SetUpKeyboardAccess();
    // The table's rows for the chosen layer, or for every layer.
    void ShowChosenLayer();
    // A new sheet from the texts and options as they are, and its preview.
    void Rebuild();
    void ShowPageNumber();

    const KeyboardConfig& m_config;
    const KeyNameTable& m_keyNames;
    legend::LegendTexts& m_texts;
    QString m_strConfigFile;
    std::unique_ptr<legend::LegendSheet> m_pSheet;
    int m_nPage = 0;
    CLegendTableModel m_textModel;

    CLegendPreview m_preview;
    QPushButton m_btnPrevious;
    QLabel m_stcPage;
    QPushButton m_btnNext;
    QLabel m_stcLayer;
    QComboBox m_cmbLayer;
    QLabel m_stcSize;
    QDoubleSpinBox m_spnSize;
    QLabel m_stcPaper;
    QComboBox m_cmbPaper;
    QLabel m_stcRuler;
    QLabel m_stcTexts;
    QTableView m_tblTexts;
    QLabel m_stcTextsHint;
    QPushButton m_btnPrint;
    QPushButton m_btnSavePdf;
    QPushButton m_btnSaveSvg;
    QPushButton m_btnClose;
};

}  // namespace velno
