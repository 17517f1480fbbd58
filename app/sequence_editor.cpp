/*
 * Builds the on-screen keyboard and the code-sequence list used by the sequence-composing dialogs.
 * The keyboard makes one push button per key code, labelled from dialog resource 103, and emits
 * codeClicked with that code; Place lays the buttons out from fixed dialog-unit tables. The list
 * mirrors a CodeSequence as table rows, and each row's name comes from a tracker fed the codes in
 * order. Any deletion therefore resets the tracker and renames every row from the top. AppendCode
 * keeps the code limit, and the context menu deletes one row or all of them.
 */
#include "sequence_editor.h"

#include "msg_box.h"
#include "resources.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace velno {
namespace {

// Resource names passed to ResourceText: the dialog whose control texts label the keys and lock
// indicators, and the menu that supplies the list's pop-up entries.
constexpr const char* kKeyboardTexts = "dialog 103";
constexpr const char* kSequenceMenu = "menu 171";

// String ids.
constexpr int IDS_COLUMN_FIRST = 17;  // "Num", "Key Code", "Key Value", "Layer"
constexpr int IDS_PROHIBIT_OPERATION = 31;

// Column widths in pixels, and their alignment.
constexpr std::array<int, 4> kColumnWidths{40, 140, 80, 60};
// One alignment per column, indexed by column number; SetCell uses the same table for data cells,
// so a heading and the cells under it line up alike.
constexpr std::array<Qt::Alignment, 4> kColumnAlignment{Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                                        Qt::AlignCenter, Qt::AlignCenter};

// Where a key button sits, in dialog units of the key set board, whose
// keyboard frame has its corner at (kBoardOriginX, kBoardOriginY).
struct KeyPlace {
    int x;
    int y;
    // The defaults are an ordinary letter key's size; wider keys give their own width, and the
    // pad's tall keys a height as well.
    int width = 23;
    int height = 18;
};

// Subtracted from every table position in Place, because each key's geometry is relative to the
// group box, not to the board's frame.
constexpr int kBoardOriginX = 12;
constexpr int kBoardOriginY = 155;

// Rows of the keyboard.
constexpr int kFunctionRow = 165;
constexpr int kDigitRow = 186;
constexpr int kTopRow = 206;
constexpr int kHomeRow = 226;
constexpr int kBottomRow = 246;
constexpr int kSpaceRow = 266;
constexpr int kFunctionHeight = 19;
// Covers its own row and the one below it, for the keypad's + and Enter.
constexpr int kPadTallHeight = 37;
// Step from one ordinary key to the next in a row, so keys 23 units wide leave a 1-unit gap
// between them.
constexpr int kPitch = 24;
// Columns of the editing, navigation and numeric blocks.
constexpr int kNav1 = 387;
constexpr int kNav2 = 419;
constexpr int kNav3 = 451;
constexpr int kNavWidth = 30;
constexpr int kPad1 = 490;
constexpr int kPad2 = 514;
constexpr int kPad3 = 538;
constexpr int kPad4 = 562;

// Function-row keys are 19 units tall, one more than ordinary keys; the three power keys reuse
// this row with the navigation width.
constexpr KeyPlace Function(int x, int width = 23) { return {x, kFunctionRow, width, kFunctionHeight}; }
// Navigation keys keep the ordinary 18-unit height but are 30 units wide.
constexpr KeyPlace Nav(int x, int y) { return {x, y, kNavWidth}; }

// Indexed by key code (button id - 1007).
constexpr std::array<KeyPlace, COnScreenKeyboard::KEY_BUTTON_COUNT> kKeyPlaces{{
    Function(19),  // 0 Esc
    Function(54),
    Function(54 + kPitch),
    Function(54 + 2 * kPitch),
    Function(54 + 3 * kPitch),  // F1..F4
    Function(169),
    Function(169 + kPitch),
    Function(169 + 2 * kPitch),
    Function(169 + 3 * kPitch),  // F5..F8
    Function(283),
    Function(283 + kPitch),
    Function(283 + 2 * kPitch),
    Function(283 + 3 * kPitch),  // F9..F12
    // 13..25: ` 1 2 3 4 5 6 7 8 9 0 - =
    {19, kDigitRow},
    {19 + kPitch, kDigitRow},
    {19 + 2 * kPitch, kDigitRow},
    {19 + 3 * kPitch, kDigitRow},
    {19 + 4 * kPitch, kDigitRow},
    {19 + 5 * kPitch, kDigitRow},
    {19 + 6 * kPitch, kDigitRow},
    {19 + 7 * kPitch, kDigitRow},
    {19 + 8 * kPitch, kDigitRow},
    {19 + 9 * kPitch, kDigitRow},
    {19 + 10 * kPitch, kDigitRow},
    {19 + 11 * kPitch, kDigitRow},
    {19 + 12 * kPitch, kDigitRow},
    {331, kDigitRow, 47},  // 26 Backspace
    {19, kTopRow, 30},  // 27 Tab
    // 28..39: q w e r t y u i o p [ ]
    {50, kTopRow},
    {50 + kPitch, kTopRow},
    {50 + 2 * kPitch, kTopRow},
    {50 + 3 * kPitch, kTopRow},
    {50 + 4 * kPitch, kTopRow},
    {50 + 5 * kPitch, kTopRow},
    {50 + 6 * kPitch, kTopRow},
    {50 + 7 * kPitch, kTopRow},
    {50 + 8 * kPitch, kTopRow},
    {50 + 9 * kPitch, kTopRow},
    {50 + 10 * kPitch, kTopRow},
    {50 + 11 * kPitch, kTopRow},
    {338, kTopRow, 40},  // 40 backslash
    {19, kHomeRow, 42},  // 41 CapsLock
    // 42..52: a s d f g h j k l ; '
    {62, kHomeRow},
    {62 + kPitch, kHomeRow},
    {62 + 2 * kPitch, kHomeRow},
    {62 + 3 * kPitch, kHomeRow},
    {62 + 4 * kPitch, kHomeRow},
    {62 + 5 * kPitch, kHomeRow},
    {62 + 6 * kPitch, kHomeRow},
    {62 + 7 * kPitch, kHomeRow},
    {62 + 8 * kPitch, kHomeRow},
    {62 + 9 * kPitch, kHomeRow},
    {62 + 10 * kPitch, kHomeRow},
    {327, kHomeRow, 51},  // 53 Enter
    {19, kBottomRow, 50},  // 54 left Shift
    // 55..64: z x c v b n m , . /
    {70, kBottomRow},
    {70 + kPitch, kBottomRow},
    {70 + 2 * kPitch, kBottomRow},
    {70 + 3 * kPitch, kBottomRow},
    {70 + 4 * kPitch, kBottomRow},
    {70 + 5 * kPitch, kBottomRow},
    {70 + 6 * kPitch, kBottomRow},
    {70 + 7 * kPitch, kBottomRow},
    {70 + 8 * kPitch, kBottomRow},
    {70 + 9 * kPitch, kBottomRow},
    {311, kBottomRow, 67},  // 65 right Shift
    // 66..73: Ctrl Win Alt Space Alt Win Menu Ctrl
    {19, kSpaceRow, 29},
    {49, kSpaceRow, 29},
    {79, kSpaceRow, 29},
    {109, kSpaceRow, 147},
    {257, kSpaceRow, 29},
    {288, kSpaceRow, 29},
    {318, kSpaceRow, 29},
    {349, kSpaceRow, 29},
    Function(kNav1, kNavWidth),
    Function(kNav2, kNavWidth),
    Function(kNav3, kNavWidth),  // 74..76 Wakeup Sleep Power
    Nav(kNav1, kDigitRow),
    Nav(kNav2, kDigitRow),
    Nav(kNav3, kDigitRow),  // 77..79 Print Screen, Scroll, Pause
    Nav(kNav1, kTopRow),
    Nav(kNav2, kTopRow),
    Nav(kNav3, kTopRow),  // 80..82 Insert Home Page Up
    Nav(kNav1, kHomeRow),
    Nav(kNav2, kHomeRow),
    Nav(kNav3, kHomeRow),  // 83..85 Delete End Page Down
    Nav(kNav2, kBottomRow),  // 86 Up
    Nav(kNav1, kSpaceRow),
    Nav(kNav2, kSpaceRow),
    Nav(kNav3, kSpaceRow),  // 87..89 Left Down Right
    {kPad1, kDigitRow},
    {kPad2, kDigitRow},
    {kPad3, kDigitRow},  // 90..92 Num Lock / *
    {kPad1, kTopRow},
    {kPad2, kTopRow},
    {kPad3, kTopRow},  // 93..95 7 8 9
    {kPad1, kHomeRow},
    {kPad2, kHomeRow},
    {kPad3, kHomeRow},  // 96..98 4 5 6
    {kPad1, kBottomRow},
    {kPad2, kBottomRow},
    {kPad3, kBottomRow},  // 99..101 1 2 3
    {kPad1, kSpaceRow, 47},  // 102 0
    {kPad3, kSpaceRow},  // 103 .
    {kPad4, kDigitRow},  // 104 -
    {kPad4, kTopRow, 23, kPadTallHeight},  // 105 +
    {kPad4, kBottomRow, 23, kPadTallHeight},  // 106 Enter
}};

// A lock indicator's control id, left edge and width; all indicators share kIndicatorY and
// kIndicatorHeight.
struct IndicatorPlace {
    int controlId;
    int x;
    int width;
};

// The order here fixes each indicator's slot in m_indicators, which LockIndicator finds by
// searching this table for the control id.
constexpr std::array<IndicatorPlace, 3> kIndicatorPlaces{{
    {COnScreenKeyboard::IDC_NUM_LOCK, 491, 30},
    {COnScreenKeyboard::IDC_CAPS_LOCK, 524, 30},
    {COnScreenKeyboard::IDC_SCROLL_LOCK, 557, 32},
}};
// Place puts every indicator at y = 168 - 155 = 13 units inside the group box.
constexpr int kIndicatorY = 168;
constexpr int kIndicatorHeight = 10;

}  // namespace

// The code list calls this again on every font change, so its row height follows the font.
void FitRowsToFont(QTableWidget& list)
{
    // As tight as a list view's rows: one line of text and a little air.
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
}

// Makes the table read-only with single-row selection, fixed-height rows and three or four columns
// whose headings are string-table entries read in the language in force at the time of the call.
// Calling it again, as ShowLayerColumn does, re-applies every setting with the fourth column
// added.
void SetUpReportList(QTableWidget& list, bool layerColumn)
{
    const int columns = layerColumn ? 4 : 3;
    list.setColumnCount(columns);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setShowGrid(true);
    list.setWordWrap(false);
    // Tab leaves the list instead of walking through its cells.
    list.setTabKeyNavigation(false);
    list.setFrameShape(QFrame::StyledPanel);
    list.verticalHeader()->hide();
    // Fixed mode keeps rows at the height FitRowsToFont sets; the user cannot drag them taller.
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitRowsToFont(list);
    QHeaderView* header = list.horizontalHeader();
    // Clicks on a heading never select its column.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < columns; ++column) {
        // Column 2, for example, takes entry 17 + 2 = 19, "Key Value".
        auto* heading = new QTableWidgetItem(platform::LoadString(IDS_COLUMN_FIRST + column));
        heading->setTextAlignment(kColumnAlignment[static_cast<std::size_t>(column)]);
        list.setHorizontalHeaderItem(column, heading);
        list.setColumnWidth(column, kColumnWidths[static_cast<std::size_t>(column)]);
    }
}

// The buttons and indicators are children of the group box and are also held by unique_ptrs. Those
// members are destroyed before QGroupBox's destructor runs, and a deleted QObject leaves its
// parent's child list, so each widget is deleted once.
COnScreenKeyboard::COnScreenKeyboard(QWidget* parent, LockIndicators indicators)
    : QGroupBox(parent)
{
    for (int code = 0; code < KEY_BUTTON_COUNT; ++code) {
        // Key code n is control id IDC_FIRST_KEY + n; that id picks the button's label from dialog
        // 103 and becomes its objectName as a decimal string.
        const int controlId = IDC_FIRST_KEY + code;
        auto button = std::make_unique<QPushButton>(platform::ResourceText(kKeyboardTexts, controlId), this);
        button->setObjectName(QString::number(controlId));
        // Enter never presses a key of the board.
        button->setAutoDefault(false);
        // The code is captured by value, so each button reports its own code, 0 to
        // KEY_BUTTON_COUNT - 1.
        connect(button.get(), &QPushButton::clicked, this, [this, code] { emit codeClicked(code); });
        m_keys[static_cast<std::size_t>(code)] = std::move(button);
    }
    // With the indicators hidden, m_indicators stays all null, which Place and LockIndicator both
    // allow for.
    if (indicators == LockIndicators::Shown) {
        for (std::size_t i = 0; i < kIndicatorPlaces.size(); ++i) {
            const int controlId = kIndicatorPlaces[i].controlId;
            auto indicator = std::make_unique<QRadioButton>(platform::ResourceText(kKeyboardTexts, controlId), this);
            indicator->setObjectName(QString::number(controlId));
            // Shown, never set or read: a click leaves it as it is.
            indicator->setCheckable(false);
            // Not a Tab stop either.
            indicator->setFocusPolicy(Qt::NoFocus);
            m_indicators[i] = std::move(indicator);
        }
    }
}

COnScreenKeyboard::~COnScreenKeyboard() = default;

// x and y place the board in its parent, in dialog units; each key's table position is shifted by
// the board origin. Key 0 (Esc) at (19, 165), for example, lands at (7, 10) inside the box, 23 by
// 19 units.
void COnScreenKeyboard::Place(const platform::DialogUnits& dlu, int x, int y)
{
    setGeometry(dlu.Rect(x, y, WIDTH_UNITS, HEIGHT_UNITS));
    for (std::size_t code = 0; code < m_keys.size(); ++code) {
        const KeyPlace& place = kKeyPlaces[code];
        m_keys[code]->setGeometry(
            dlu.Rect(place.x - kBoardOriginX, place.y - kBoardOriginY, place.width, place.height));
    }
    for (std::size_t i = 0; i < m_indicators.size(); ++i) {
        // Null when the board was built without indicators.
        if (m_indicators[i]) {
            const IndicatorPlace& place = kIndicatorPlaces[i];
            m_indicators[i]->setGeometry(
                dlu.Rect(place.x - kBoardOriginX, kIndicatorY - kBoardOriginY, place.width, kIndicatorHeight));
        }
    }
}

// Null for an id that is not in kIndicatorPlaces, and also for a known id when the board was built
// without indicators.
QRadioButton* COnScreenKeyboard::LockIndicator(int controlId)
{
    for (std::size_t i = 0; i < kIndicatorPlaces.size(); ++i) {
        if (kIndicatorPlaces[i].controlId == controlId)
            return m_indicators[i].get();
    }
    return nullptr;
}

// limitText is the message shown when AppendCode refuses a code; names feeds the tracker that
// gives each row its key name.
CCodeSequenceList::CCodeSequenceList(const KeyNameTable& names, int maxCodes, const QString& limitText, QWidget* parent)
    : QTableWidget(parent)
    , m_tracker(names)
    , m_nMaxCodes(maxCodes)
    , m_strLimitText(limitText)
{
    // Starts with three columns; ShowLayerColumn adds the fourth later.
    SetUpReportList(*this, false);
}

CCodeSequenceList::~CCodeSequenceList() = default;

void CCodeSequenceList::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    // Without this, rows would keep the height worked out for the old font, because the row mode
    // is Fixed.
    if (event->type() == QEvent::FontChange)
        FitRowsToFont(*this);
}

// A layer number of zero means no layer column, because SetSequenceRow writes the fourth cell only
// when m_nLayerNumber is non-zero. Rows already present get their layer cells here; rows added
// later get them from SetSequenceRow.
void CCodeSequenceList::ShowLayerColumn(int layerNumber)
{
    m_nLayerNumber = layerNumber;
    SetUpReportList(*this, true);
    for (int row = 0; row < rowCount(); ++row)
        SetCell(row, SEQUENCE_COLUMN_LAYER, QString::number(m_nLayerNumber), RowWrite::Insert);
}

// Rebuilds everything from scratch: the stored copy, the last right-clicked row, every table row
// and the tracker all start over. Each code is then inserted in order, so the names follow on from
// the first code.
void CCodeSequenceList::SetSequence(const CodeSequence& sequence)
{
    m_sequence = CodeSequence{};
    AssignCodes(m_sequence, sequence.Codes());
    m_nSelectedRow = -1;
    setRowCount(0);
    m_tracker.Reset();
    for (int row = 0; row < m_sequence.count; ++row)
        SetSequenceRow(row, RowWrite::Insert, m_sequence.codes[static_cast<std::size_t>(row)]);
}

// Rewrite reuses the cell's item when there is one. Insert always makes a new item, which replaces
// whatever sat there, and each new item gets its column's alignment.
void CCodeSequenceList::SetCell(int row, int column, const QString& text, RowWrite how)
{
    QTableWidgetItem* cell = how == RowWrite::Rewrite ? item(row, column) : nullptr;
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(kColumnAlignment[static_cast<std::size_t>(column)]);
        setItem(row, column, cell);
    }
    cell->setText(text);
}

// NextName is called once per row, so callers go through rows from 0 upward for the names to
// follow the sequence.
void CCodeSequenceList::SetSequenceRow(int row, RowWrite how, KeyCode code)
{
    const QString name = QString::fromUtf8(m_tracker.NextName(code));
    if (how == RowWrite::Insert)
        insertRow(row);
    // The Num column shows the zero-based row index: the third row shows 2.
    SetCell(row, SEQUENCE_COLUMN_NUM, QString::number(row), how);
    SetCell(row, SEQUENCE_COLUMN_NAME, name, how);
    SetCell(row, SEQUENCE_COLUMN_VALUE, QString::number(StoredValue(code)), how);
    if (m_nLayerNumber != 0)
        SetCell(row, SEQUENCE_COLUMN_LAYER, QString::number(m_nLayerNumber), how);

    // Codes past the limit came from elsewhere; they stay until deleted.
    const bool overflow = !m_strOverflowToolTip.isEmpty() && row >= m_nMaxCodes;
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* cell = item(row, column);
        // An empty QVariant removes the role, so the cell goes back to the view's normal text
        // colour.
        cell->setData(Qt::ForegroundRole,
                      overflow ? QVariant(palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant());
        cell->setToolTip(overflow ? m_strOverflowToolTip : QString());
    }
}

bool CCodeSequenceList::AppendCode(KeyCode code)
{
    // At the limit the user sees the message and the list stays unchanged; with a limit of 0,
    // every append is refused.
    if (m_sequence.count >= m_nMaxCodes) {
        ShowLimitMessage();
        return false;
    }
    // The new code goes after the last one, so its row index is the old count.
    const int row = m_sequence.count;
    SetSequenceRow(row, RowWrite::Insert, code);
    // The scroll range follows the new row only at the next layout pass.
    updateGeometries();
    // Without the geometry update, this scroll would use the old range and could stop short of the
    // new row.
    scrollToItem(item(row, SEQUENCE_COLUMN_NUM));
    m_sequence.codes[static_cast<std::size_t>(row)] = code;
    ++m_sequence.count;
    return true;
}

void CCodeSequenceList::ShowLimitMessage()
{
    // There is only "Ok" to press.
    static_cast<void>(
        ShowMsgBox(platform::LoadString(IDS_PROHIBIT_OPERATION), m_strLimitText, MSGBOX_ICON_ERROR | MSGBOX_OK));
}

// Any other id is ignored.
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
    const auto first = m_sequence.codes.begin();
    // Shifts the codes after the row one place left over it: with count 5 and row 1, codes 2..4
    // move to 1..3 and count becomes 4.
    std::copy(first + m_nSelectedRow + 1, first + m_sequence.count, first + m_nSelectedRow);
    --m_sequence.count;
    removeRow(m_nSelectedRow);
    // A deleted Shift or Caps changes the names of every code after it.
    m_tracker.Reset();
    // Rewrite keeps the surviving items and renumbers them, so Num stays 0 to count - 1.
    for (int row = 0; row < m_sequence.count; ++row)
        SetSequenceRow(row, RowWrite::Rewrite, m_sequence.codes[static_cast<std::size_t>(row)]);
}

void CCodeSequenceList::OnClearAll()
{
    // Only the count is cleared. m_nSelectedRow keeps its value, which OnClearSelected's range
    // check then turns away.
    setRowCount(0);
    m_sequence.count = 0;
    m_tracker.Reset();
}

// A mouse request uses the row under the pointer; a keyboard request uses the current row. Off any
// row nothing happens, but the event is still accepted, so it does not pass on to the parent.
void CCodeSequenceList::contextMenuEvent(QContextMenuEvent* event)
{
    int row = -1;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = rowAt(event->pos().y());
        at = event->globalPos();
    } else {
        // From the keyboard: the current row, with the menu beside it.
        row = currentRow();
        if (row >= 0)
            at = viewport()->mapToGlobal(visualItemRect(item(row, SEQUENCE_COLUMN_NUM)).center());
    }
    event->accept();
    // rowAt gives -1 below the last row, and currentRow gives -1 when no row is current.
    if (row < 0 || row >= rowCount())
        return;

    // This is the row that Clear Selected deletes if it is chosen.
    m_nSelectedRow = row;
    setCurrentCell(row, SEQUENCE_COLUMN_NUM);

    QMenu menu(this);
    for (const int commandId : {ID_SEQUENCE_CLEAR_SELECTED, ID_SEQUENCE_CLEAR_ALL})
        menu.addAction(platform::ResourceText(kSequenceMenu, commandId))->setData(commandId);
    // exec waits until the menu closes and returns null when it is dismissed without a choice.
    if (const QAction* chosen = menu.exec(at))
        OnMenuCommand(chosen->data().toInt());
}

void CSequenceDialog::reject() { done(IDCANCEL); }

void CSequenceDialog::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are accepted and dropped, so QDialog never presses a default button on
    // them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velno
