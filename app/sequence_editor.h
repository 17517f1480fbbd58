// The parts with which the program's editing screens compose code sequences:
// the on-screen PC keyboard, whose buttons stand for key codes, and the list
// that shows a sequence code by code, with the Shift and Caps naming rule, a
// limit on its length and a right-click menu to delete entries.
#pragma once

#include "dialog_units.h"
#include "key_name_table.h"
#include "keyboard_config.h"
#include "shift_caps_tracker.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTableWidget>

#include <array>
#include <memory>

namespace velno {

// A screen that composes sequences: only Confirm ends it with the edits kept.
// Enter does nothing, so that a stray Enter never drops the edits; Esc and
// the caption's close button end it with 2 (IDCANCEL).
class CSequenceDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    // 2 (IDCANCEL), whatever ends the dialog without Confirm.
    void reject() override;
    void OnCancel() { reject(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Command ids of the list's pop-up menu.
inline constexpr int ID_SEQUENCE_CLEAR_SELECTED = 32834;
inline constexpr int ID_SEQUENCE_CLEAR_ALL = 32835;

// The columns of a report list: "Num", "Key Code", "Key Value" and, where
// asked for, "Layer".
inline constexpr int SEQUENCE_COLUMN_NUM = 0;
inline constexpr int SEQUENCE_COLUMN_NAME = 1;
inline constexpr int SEQUENCE_COLUMN_VALUE = 2;
inline constexpr int SEQUENCE_COLUMN_LAYER = 3;

// Gives a table the look of the program's report lists (full-row selection,
// grid lines, single selection, border, no editing) and its column headings.
void SetUpReportList(QTableWidget& list, bool layerColumn);
// Row height for the list's font; again after the font changes.
void FitRowsToFont(QTableWidget& list);

// The PC keyboard as a frame of 107 push buttons; the button with control
// id IDC_FIRST_KEY + c enters key code c. Each button is named by its
// control id.
class COnScreenKeyboard : public QGroupBox {
    Q_OBJECT

public:
    static constexpr int IDC_FIRST_KEY = 1007;
    static constexpr int IDC_LAST_KEY = 1113;
    static constexpr int KEY_BUTTON_COUNT = IDC_LAST_KEY - IDC_FIRST_KEY + 1;
    // The lock indicators above the numeric pad, where shown.
    static constexpr int IDC_NUM_LOCK = 1300;
    static constexpr int IDC_CAPS_LOCK = 1301;
    static constexpr int IDC_SCROLL_LOCK = 1302;
    // The frame's size in dialog units.
    static constexpr int WIDTH_UNITS = 580;
    static constexpr int HEIGHT_UNITS = 134;

    enum class LockIndicators { Hidden, Shown };

    explicit COnScreenKeyboard(QWidget* parent, LockIndicators indicators = LockIndicators::Hidden);
    ~COnScreenKeyboard() override;

    // Puts the frame's top-left corner at (x, y) dialog units of the parent
    // and lays the buttons out inside it.
    void Place(const platform::DialogUnits& dlu, int x, int y);

    [[nodiscard]] QPushButton& KeyButton(KeyCode code) { return *m_keys[static_cast<std::size_t>(code)]; }
    // Null when the indicators are hidden.
    [[nodiscard]] QRadioButton* LockIndicator(int controlId);

signals:
    // Button id - IDC_FIRST_KEY.
    void codeClicked(int code);

private:
    std::array<std::unique_ptr<QPushButton>, KEY_BUTTON_COUNT> m_keys;
    std::array<std::unique_ptr<QRadioButton>, 3> m_indicators;
};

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
