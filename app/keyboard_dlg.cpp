/*
 * Lets the user build the code sequence that the current key sends on the current layer, and
 * writes it back into the configuration on Confirm. The constructor builds the controls, names
 * them by their control ids and takes their texts from the "dialog 103" resource. It then wires
 * three routes into the sequence list: an on-screen keyboard click appends that code, a
 * double-click on a special-key row appends that row's code, and Confirm copies the list into the
 * configuration. Controls must be placed after the dialog font is set, because the dialog units
 * are measured from it. OnInitDialog then fills the lists from the configuration.
 */
#include "app/keyboard_dlg.h"

#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

namespace velno {
namespace {

// Resource name for every text of the dialog: section 0 is the caption, 1 to 3 are the group
// titles, and each button's text sits under its own control id.
constexpr const char* kDialog = "dialog 103";

// Texts of the dialog that are no control's: the group boxes' titles.
constexpr int IDS_KEY_SETTING_GROUP = 1;
constexpr int IDS_SPECIAL_KEY_GROUP = 2;
constexpr int IDS_USER_KEY_GROUP = 3;

}  // namespace

CKeyboardDlg::CKeyboardDlg(KeyboardConfig& config, const KeyNameTable& names, QWidget* parent)
    : CSequenceDialog(parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_names(names)
    , m_grpKeySetting(this)
    , m_grpSpecialKey(this)
    , m_grpUserKey(this)
    , m_lstKeySetting(names, MaxKeyCodes, platform::LoadString(IDS_MAX_KEY_CODES), this)
    , m_lstSpecialKey(this)
    , m_lstUserKey(this)
    , m_btnConfirm(this)
    , m_btnCancel(this)
    , m_btnAddUserKey(this)
    , m_keyboard(this, COnScreenKeyboard::LockIndicators::Shown)
{
    setFont(platform::DialogFont());
    setWindowTitle(platform::ResourceText(kDialog, 0));

    // Each control is named by its id as decimal text, for example "1200" for the key setting
    // list.
    m_lstKeySetting.setObjectName(QString::number(IDC_KEY_SETTING_LIST));
    m_lstSpecialKey.setObjectName(QString::number(IDC_SPECIAL_KEY_LIST));
    m_lstUserKey.setObjectName(QString::number(IDC_USER_KEY_LIST));
    m_grpKeySetting.setTitle(platform::ResourceText(kDialog, IDS_KEY_SETTING_GROUP));
    m_grpSpecialKey.setTitle(platform::ResourceText(kDialog, IDS_SPECIAL_KEY_GROUP));
    m_grpUserKey.setTitle(platform::ResourceText(kDialog, IDS_USER_KEY_GROUP));
    // Screen readers name each list by its frame.
    m_lstKeySetting.setAccessibleName(m_grpKeySetting.title());
    m_lstSpecialKey.setAccessibleName(m_grpSpecialKey.title());
    m_lstUserKey.setAccessibleName(m_grpUserKey.title());

    // A button's text is looked up under its control id, for example IDC_CONFIRM, 1004.
    const auto setUpButton = [](QPushButton& button, int controlId) {
        button.setObjectName(QString::number(controlId));
        button.setText(platform::ResourceText(kDialog, controlId));
        // No button is the default one: Enter presses none of them.
        button.setAutoDefault(false);
    };
    setUpButton(m_btnConfirm, IDC_CONFIRM);
    setUpButton(m_btnCancel, IDC_CANCEL);
    setUpButton(m_btnAddUserKey, IDC_ADD_USER_KEY);

    connect(&m_btnConfirm, &QPushButton::clicked, this, &CKeyboardDlg::OnConfirm);
    connect(&m_btnCancel, &QPushButton::clicked, this, &CSequenceDialog::OnCancel);
    connect(&m_btnAddUserKey, &QPushButton::clicked, this, &CKeyboardDlg::OnAddUserKey);
    // AppendCode's result is dropped, and the same happens for special codes.
    connect(&m_keyboard, &COnScreenKeyboard::codeClicked, this,
            [this](int code) { static_cast<void>(m_lstKeySetting.AppendCode(code)); });
    // Only the row matters; the column of the double-click is ignored.
    connect(&m_lstSpecialKey, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { OnSpecialDoubleClick(row); });

    // Runs after setFont, because the dialog units are taken from font().
    PlaceControls();
    OnInitDialog();
}

CKeyboardDlg::~CKeyboardDlg() = default;

void CKeyboardDlg::PlaceControls()
{
    const platform::DialogUnits dlu(font());
    // Sizes are in dialog units. The three buttons sit inside the user-key frame, below its
    // shortened list, and the keyboard starts below the frames at 155.
    setFixedSize(dlu.Size(605, 296));
    m_grpKeySetting.setGeometry(dlu.Rect(12, 5, 212, 149));
    m_lstKeySetting.setGeometry(dlu.Rect(18, 17, 199, 132));
    m_grpSpecialKey.setGeometry(dlu.Rect(230, 5, 175, 149));
    m_lstSpecialKey.setGeometry(dlu.Rect(236, 17, 163, 132));
    m_grpUserKey.setGeometry(dlu.Rect(413, 5, 178, 149));
    m_lstUserKey.setGeometry(dlu.Rect(420, 17, 165, 116));
    m_btnConfirm.setGeometry(dlu.Rect(420, 136, 50, 14));
    m_btnCancel.setGeometry(dlu.Rect(477, 136, 50, 14));
    m_btnAddUserKey.setGeometry(dlu.Rect(534, 136, 50, 14));
    m_keyboard.Place(dlu, 12, 155);
}

void CKeyboardDlg::OnInitDialog()
{
    // currentKey and currentLayer are used as indexes without checks, so the opener must keep them
    // in range.
    const int layer = m_config.currentLayer;
    const CodeSequence& sequence =
        m_config.keys[static_cast<std::size_t>(m_config.currentKey)].layers[static_cast<std::size_t>(layer)];
    // The layer column is numbered from 1: layer 0 shows as 1.
    m_lstKeySetting.ShowLayerColumn(layer + 1);
    m_lstKeySetting.SetSequence(sequence);

    // Only one special code, the delay, is offered, although m_specialCodes has room for ten.
    m_nSpecialCount = 1;
    m_specialCodes[0] = KEY_DELAY;

    SetUpReportList(m_lstSpecialKey, false);
    SetUpReportList(m_lstUserKey, false);
    for (int i = 0; i < m_nSpecialCount; ++i)
        AddSpecialRow(m_specialCodes[static_cast<std::size_t>(i)], i);
}

void CKeyboardDlg::AddSpecialRow(KeyCode code, int index)
{
    // The special codes are neither Shift nor Caps: their names do not
    // depend on the toggles of the sequence.
    ShiftCapsTracker tracker(m_names);
    const int row = m_lstSpecialKey.rowCount();
    m_lstSpecialKey.insertRow(row);
    // The three columns are the index, the code's name and its stored value.
    const QString texts[] = {QString::number(index), QString::fromUtf8(tracker.NextName(code)),
                             QString::number(StoredValue(code))};
    for (int column = 0; column < 3; ++column) {
        // setItem hands the cell to the table, which then owns and deletes it.
        auto* cell = new QTableWidgetItem(texts[column]);
        // Only the column numbered kSequenceColumnNum is left-aligned; the others are centred.
        cell->setTextAlignment(column == kSequenceColumnNum ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        m_lstSpecialKey.setItem(row, column, cell);
    }
}

void CKeyboardDlg::OnSpecialDoubleClick(int row)
{
    // Rows outside the filled special codes, including -1, do nothing.
    if (row >= 0 && row < m_nSpecialCount)
        static_cast<void>(m_lstKeySetting.AppendCode(m_specialCodes[static_cast<std::size_t>(row)]));
}

void CKeyboardDlg::OnConfirm()
{
    // The list's codes replace the edited key's sequence on the current layer, and only then does
    // done close the dialog with IDOK.
    SetKeySequence(m_config, m_config.currentKey, m_config.currentLayer, m_lstKeySetting.Sequence().Codes());
    done(IDOK);
}

}  // namespace velno
