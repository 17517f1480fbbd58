/*
 * Sets up the program's report lists and runs the code-sequence list, whose rows mirror the
 * working copy m_sequence row for row. Every row is written through SetSequenceRow, which takes
 * the code's name from the Shift and Caps tracker and so moves the tracker on. Any change that
 * alters earlier codes therefore resets the tracker and rewrites the rows from row 0 upward.
 * AppendCode adds codes at the end, and the pop-up menu built in contextMenuEvent deletes the
 * right-clicked row or every row through OnMenuCommand.
 */
#include "app/code_sequence_list.h"

#include "app/cut_text.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <array>

namespace velno {
namespace {

// The resource whose entries give the pop-up menu's texts, looked up by command id.
constexpr const char* kSequenceMenu = "menu 171";

// Column widths in pixels, and their alignment.
constexpr std::array<int, 4> kColumnWidths{40, 140, 80, 60};
// Indexed by the kSequenceColumn constants; used for the headings and again for every new cell in
// SetCell.
constexpr std::array<Qt::Alignment, 4> kColumnAlignment{Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                                        Qt::AlignCenter, Qt::AlignCenter};

}  // namespace

// changeEvent calls this again on FontChange, so rows keep fitting a new font.
void FitRowsToFont(QTableView& list)
{
    // As tight as a list view's rows: one line of text and a little air.
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
}

void SetUpReportList(QTableWidget& list, bool layerColumn)
{
    // Only the first three entries of the width and alignment tables are used without the layer
    // column.
    const int columns = layerColumn ? 4 : 3;
    // Cells and headings too narrow for their text end in "...".
    CutWithFullStops(list);
    list.setColumnCount(columns);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setShowGrid(true);
    list.setWordWrap(false);
    list.setTabKeyNavigation(false);
    list.setFrameShape(QFrame::StyledPanel);
    list.verticalHeader()->hide();
    // Fixed, so rows keep the height FitRowsToFont gave them.
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowsToFont(list);
    QHeaderView* header = list.horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // The user may drag the widths, which start from kColumnWidths.
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < columns; ++column) {
        // The heading texts are consecutive string ids, one per column, starting at
        // IDS_COLUMN_FIRST.
        auto* heading = new QTableWidgetItem(platform::LoadString(IDS_COLUMN_FIRST + column));
        heading->setTextAlignment(kColumnAlignment[static_cast<std::size_t>(column)]);
        list.setHorizontalHeaderItem(column, heading);
        list.setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
    }
}

// Starts with three columns; ShowLayerColumn adds the fourth later.
CCodeSequenceList::CCodeSequenceList(const KeyNameTable& names, int maxCodes, const QString& limitText, QWidget* parent)
    : QTableWidget(parent)
    , m_tracker(names)
    , m_nMaxCodes(maxCodes)
    , m_strLimitText(limitText)
{
    SetUpReportList(*this, false);
}

CCodeSequenceList::~CCodeSequenceList() = default;

void CCodeSequenceList::changeEvent(QEvent* event)
{
    // The base class handles the event first; only a font change also resizes the rows.
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowsToFont(*this);
}

void CCodeSequenceList::ShowLayerColumn(int layerNumber)
{
    // Set before the rows are touched, so rows that SetSequenceRow writes later also get a layer
    // cell.
    m_nLayerNumber = layerNumber;
    SetUpReportList(*this, true);
    for (int row = 0; row < rowCount(); ++row)
        SetCell(row, kSequenceColumnLayer, QString::number(m_nLayerNumber), RowWrite::Insert);
}

void CCodeSequenceList::SetSequence(const CodeSequence& sequence)
{
    m_sequence = CodeSequence{};
    AssignCodes(m_sequence, sequence.Codes());
    // No row of an earlier right click may refer into the new sequence.
    m_nSelectedRow = -1;
    setRowCount(0);
    // The names of the new codes are worked out from a fresh Shift and Caps state.
    m_tracker.Reset();
    for (int row = 0; row < m_sequence.count; ++row)
        SetSequenceRow(row, RowWrite::Insert, m_sequence.codes[static_cast<std::size_t>(row)]);
}

void CCodeSequenceList::SetCell(int row, int column, const QString& text, RowWrite how)
{
    // Insert always makes a new cell, for a new row or a new layer column; Rewrite reuses the cell
    // and makes one only where none exists.
    QTableWidgetItem* cell = how == RowWrite::Rewrite ? item(row, column) : nullptr;
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(kColumnAlignment[static_cast<std::size_t>(column)]);
        setItem(row, column, cell);
    }
    cell->setText(text);
}

void CCodeSequenceList::SetSequenceRow(int row, RowWrite how, KeyCode code)
{
    // NextName moves the tracker on, so it must be called once per row and in row order.
    const QString name = QString::fromUtf8(m_tracker.NextName(code));
    if (how == RowWrite::Insert)
        insertRow(row);
    // Num is the 0-based row, so rewriting after a deletion renumbers the rows.
    SetCell(row, kSequenceColumnNum, QString::number(row), how);
    SetCell(row, kSequenceColumnName, name, how);
    SetCell(row, kSequenceColumnValue, QString::number(StoredValue(code)), how);
    if (m_nLayerNumber != 0)
        SetCell(row, kSequenceColumnLayer, QString::number(m_nLayerNumber), how);

    // Codes past the limit came from elsewhere; they stay until deleted.
    const bool overflow = !m_strOverflowToolTip.isEmpty() && row >= m_nMaxCodes;
    // Example with maxCodes 4, six codes given and a tool tip set: rows 4 and 5 are greyed. Delete
    // row 0, and only row 4 stays greyed. Clearing the role and tip puts a row that moved below
    // the limit back to normal.
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* cell = item(row, column);
        cell->setData(Qt::ForegroundRole,
                      overflow ? QVariant(palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant());
        cell->setToolTip(overflow ? m_strOverflowToolTip : QString());
    }
}

bool CCodeSequenceList::AppendCode(KeyCode code)
{
    // The check is >=, so a sequence that SetSequence made longer than the limit refuses too.
    if (m_sequence.count >= m_nMaxCodes) {
        ShowLimitMessage();
        return false;
    }
    // The new row's index is the old count; the count grows only after the row is written.
    const int row = m_sequence.count;
    SetSequenceRow(row, RowWrite::Insert, code);
    // The scroll range follows the new row only at the next layout pass.
    updateGeometries();
    scrollToItem(item(row, kSequenceColumnNum));
    m_sequence.codes[static_cast<std::size_t>(row)] = code;
    ++m_sequence.count;
    return true;
}

// Virtual, so a derived list can refuse in its own way.
void CCodeSequenceList::ShowLimitMessage()
{
    // There is only "Ok" to press.
    static_cast<void>(
        ShowMsgBox(platform::LoadString(IDS_PROHIBIT_OPERATION), m_strLimitText, MSGBOX_ICON_ERROR | MSGBOX_OK));
}

// Any other id does nothing.
void CCodeSequenceList::OnMenuCommand(int commandId)
{
    switch (commandId) {
    case ID_SEQUENCE_CLEAR_SELECTED: OnClearSelected(); break;
    case ID_SEQUENCE_CLEAR_ALL: OnClearAll(); break;
    default: break;
    }
}

void CCodeSequenceList::OnClearSelected()
{
    // The row of the last right click may be gone since (Clear All, or the
    // last row deleted), and then there is nothing to delete.
    if (m_nSelectedRow < 0 || m_nSelectedRow >= m_sequence.count)
        return;
    // Moves the later codes down one place: with count 5 and row 1 chosen, codes 2..4 become 1..3
    // and the count becomes 4.
    const auto first = m_sequence.codes.begin();
    std::copy(first + m_nSelectedRow + 1, first + m_sequence.count, first + m_nSelectedRow);
    --m_sequence.count;
    removeRow(m_nSelectedRow);
    // A deleted Shift or Caps changes the names of every code after it.
    m_tracker.Reset();
    // Every remaining row is rewritten from row 0 up, for its name and its Num.
    for (int row = 0; row < m_sequence.count; ++row)
        SetSequenceRow(row, RowWrite::Rewrite, m_sequence.codes[static_cast<std::size_t>(row)]);
}

void CCodeSequenceList::OnClearAll()
{
    // Drops every row and empties the working copy; the tracker starts over for the next code
    // appended.
    setRowCount(0);
    m_sequence.count = 0;
    m_tracker.Reset();
}

void CCodeSequenceList::contextMenuEvent(QContextMenuEvent* event)
{
    // -1 means no row, so no menu is shown.
    int row = -1;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // rowAt gives -1 below the last row, so a click there opens nothing.
        row = rowAt(event->pos().y());
        at = event->globalPos();
    } else {
        // From the keyboard: the current row, with the menu beside it.
        row = currentRow();
        if (row >= 0)
            at = viewport()->mapToGlobal(visualItemRect(item(row, kSequenceColumnNum)).center());
    }
    // Accepted even when no menu is shown, so the event does not go on to the parent.
    event->accept();
    if (row < 0 || row >= rowCount())
        return;

    // OnClearSelected deletes this row; making it current also highlights it.
    m_nSelectedRow = row;
    setCurrentCell(row, kSequenceColumnNum);

    QMenu menu(this);
    // Each action carries its command id in its data, which is read back after exec.
    for (const int commandId : {ID_SEQUENCE_CLEAR_SELECTED, ID_SEQUENCE_CLEAR_ALL})
        menu.addAction(platform::ResourceText(kSequenceMenu, commandId))->setData(commandId);
    // exec returns null when the menu is dismissed.
    if (const QAction* chosen = menu.exec(at))
        OnMenuCommand(chosen->data().toInt());
}

}  // namespace velno
