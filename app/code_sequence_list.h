// The report list with which the sequence screens show and edit one code
// sequence: each code by name, with the Shift and Caps naming rule, a limit
// on its length and a right-click menu to delete entries.
#pragma once

#include "app/resource_ids.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include "model/shift_caps_tracker.h"

#include <QString>
#include <QTableWidget>

namespace velno {

// The columns of a report list: "Num", "Key Code", "Key Value" and, where
// asked for, "Layer".
inline constexpr int kSequenceColumnNum = 0;
inline constexpr int kSequenceColumnName = 1;
inline constexpr int kSequenceColumnValue = 2;
inline constexpr int kSequenceColumnLayer = 3;

// Gives a table the look of the program's report lists (full-row selection,
// grid lines, single selection, border, no editing) and its column headings.
void SetUpReportList(QTableWidget& list, bool layerColumn);
// Row height for the list's font; again after the font changes.
void FitRowsToFont(QTableView& list);

// A report list that shows and edits one code sequence: row i is code i, with
// its name after the Shift and Caps toggles of the codes before it, its
// stored value and, where shown, the layer number. It holds the working copy
// that it edits; the owner reads it back with Sequence().
class CCodeSequenceList : public QTableWidget {
    Q_OBJECT

public:
    // `maxCodes`: most codes the user may add; `limitText`: what the refusal
    // says. `names` must outlive the list.
    CCodeSequenceList(const KeyNameTable& names, int maxCodes, const QString& limitText, QWidget* parent = nullptr);
    ~CCodeSequenceList() override;

    // Adds the "Layer" column, which shows `layerNumber` (1..3) on every row.
    void ShowLayerColumn(int layerNumber);
    // Rows at and after `maxCodes` (a sequence given longer than the user
    // could make it) are shown greyed with this tool tip.
    void SetOverflowToolTip(const QString& toolTip) { m_strOverflowToolTip = toolTip; }

    // Replaces the working copy and every row.
    void SetSequence(const CodeSequence& sequence);
    [[nodiscard]] const CodeSequence& Sequence() const { return m_sequence; }
    [[nodiscard]] int MaxCodes() const { return m_nMaxCodes; }

    // Appends a row for `code`, or refuses with a message box once the list
    // holds maxCodes codes (or more). Returns whether the code was added.
    bool AppendCode(KeyCode code);

    // The pop-up menu's commands; the rows they act on are those of the last
    // right click.
    void OnMenuCommand(int commandId);
    void OnClearSelected();
    void OnClearAll();
    // Row of the last right click on a row; -1 when none.
    [[nodiscard]] int SelectedRow() const { return m_nSelectedRow; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The refusal of AppendCode.
    virtual void ShowLimitMessage();

private:
    enum class RowWrite { Insert, Rewrite };
    void SetSequenceRow(int row, RowWrite how, KeyCode code);
    void SetCell(int row, int column, const QString& text, RowWrite how);

    ShiftCapsTracker m_tracker;  // the toggles over every row written so far
    CodeSequence m_sequence;
    int m_nMaxCodes;
    int m_nSelectedRow = -1;
    int m_nLayerNumber = 0;  // 0: no "Layer" column
    QString m_strLimitText;
    QString m_strOverflowToolTip;
};

}  // namespace velno
