/*
 * Edits, for each card track, whether the track is read, whether Enter follows its data, and the
 * key codes sent before and after it. The dialog works on its own copy of the configuration's
 * tracks. The check boxes write their flags into that copy at once, and the two lists are read
 * back into it whenever another track is chosen. Only OnConfirm copies the whole set into the
 * configuration. The on-screen keyboard appends codes to whichever list was last focused or whose
 * frame was clicked, and its title says which list that is.
 */
#include "app/card_set_dlg.h"

#include "app/contrast.h"
#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"

#include <QEvent>

namespace velno {
namespace {

// The resource dialog that every label, title and message here is read from; its entry 0 is the
// window title.
constexpr const char* kDialog = "dialog 104";

// Texts of the dialog that are no control's.
constexpr int IDS_TRACK_GROUP = 1;
constexpr int IDS_PREFIX_GROUP = 2;
constexpr int IDS_SUFFIX_GROUP = 3;
constexpr int IDS_KEYBOARD_TO_PREFIX = 4;
constexpr int IDS_KEYBOARD_TO_SUFFIX = 5;
constexpr int IDS_HINT = 6;
constexpr int IDS_MAX_CARD_CODES = 7;
constexpr int IDS_CODES_NOT_CARRIED = 8;

// A check box stands for a flag that is on whenever it is not 0.
Qt::CheckState CheckStateOf(std::int32_t flag) { return flag != 0 ? Qt::Checked : Qt::Unchecked; }

}  // namespace

// m_tracks is copied from config.tracks here and holds every edit until OnConfirm; each list gets
// the key names, MaxCardCodes and the resource text IDS_MAX_CARD_CODES.
CCardSetDlg::CCardSetDlg(KeyboardConfig& config, const KeyNameTable& names, QWidget* parent)
    : CSequenceDialog(parent,
                      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_tracks(config.tracks)
    , m_grpTrack(this)
    , m_trackGroup(this)
    , m_grpTrackSetting(this)
    , m_chkEnable(this)
    , m_chkEnterAtEnd(this)
    , m_stcHint(this)
    , m_btnConfirm(this)
    , m_btnCancel(this)
    , m_grpPrefix(this)
    , m_grpSuffix(this)
    , m_lstPrefix(names, MaxCardCodes, platform::ResourceText(kDialog, IDS_MAX_CARD_CODES), this)
    , m_lstSuffix(names, MaxCardCodes, platform::ResourceText(kDialog, IDS_MAX_CARD_CODES), this)
    , m_keyboard(this)
{
    setFont(platform::DialogFont());
    setWindowTitle(platform::ResourceText(kDialog, 0));

    m_grpTrack.setTitle(platform::ResourceText(kDialog, IDS_TRACK_GROUP));
    // Each radio button's id in m_trackGroup is its track index t, which idClicked passes to
    // OnTrackChange; its object name and resource text use IDC_TRACK_FIRST + t.
    for (int t = 0; t < TrackCount; ++t) {
        QRadioButton& button = TrackButton(t);
        button.setParent(this);
        button.setObjectName(QString::number(IDC_TRACK_FIRST + t));
        button.setText(platform::ResourceText(kDialog, IDC_TRACK_FIRST + t));
        m_trackGroup.addButton(&button, t);
    }
    connect(&m_trackGroup, &QButtonGroup::idClicked, this, &CCardSetDlg::OnTrackChange);

    m_chkEnable.setObjectName(QString::number(IDC_ENABLE));
    m_chkEnable.setText(platform::ResourceText(kDialog, IDC_ENABLE));
    m_chkEnterAtEnd.setObjectName(QString::number(IDC_ENTER_AT_END));
    m_chkEnterAtEnd.setText(platform::ResourceText(kDialog, IDC_ENTER_AT_END));
    // Only the user's clicks change a flag: a flag shown as it was read
    // keeps its value, whatever non-zero value a file gave it.
    connect(&m_chkEnable, &QCheckBox::clicked, this, [this](bool on) {
        // m_nTrack is the track on show, so the click changes only that track's copy; Enter at end
        // is offered only while the track is read.
        m_tracks[static_cast<std::size_t>(m_nTrack)].enabled = on ? 1 : 0;
        m_chkEnterAtEnd.setEnabled(on);
    });
    connect(&m_chkEnterAtEnd, &QCheckBox::clicked, this,
            [this](bool on) { m_tracks[static_cast<std::size_t>(m_nTrack)].enterAtEnd = on ? 1 : 0; });

    m_stcHint.setObjectName(QString::number(IDC_HINT));
    m_stcHint.setTextFormat(Qt::PlainText);
    m_stcHint.setWordWrap(true);
    m_stcHint.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stcHint.setText(platform::ResourceText(kDialog, IDS_HINT));

    for (auto [button, controlId] : {std::pair{&m_btnConfirm, IDC_CONFIRM}, std::pair{&m_btnCancel, IDC_CANCEL}}) {
        button->setObjectName(QString::number(controlId));
        button->setText(platform::ResourceText(kDialog, controlId));
        // Enter presses neither of them.
        button->setAutoDefault(false);
    }
    connect(&m_btnConfirm, &QPushButton::clicked, this, &CCardSetDlg::OnConfirm);
    // Cancel goes past OnConfirm, the only place in this dialog that writes m_config.
    connect(&m_btnCancel, &QPushButton::clicked, this, &CSequenceDialog::OnCancel);

    m_grpPrefix.setTitle(platform::ResourceText(kDialog, IDS_PREFIX_GROUP));
    m_grpSuffix.setTitle(platform::ResourceText(kDialog, IDS_SUFFIX_GROUP));
    m_lstPrefix.setObjectName(QString::number(IDC_PREFIX_LIST));
    m_lstSuffix.setObjectName(QString::number(IDC_SUFFIX_LIST));
    for (CCodeSequenceList* list : {&m_lstPrefix, &m_lstSuffix}) {
        list->SetOverflowToolTip(platform::ResourceText(kDialog, IDS_CODES_NOT_CARRIED));
        // The dialog watches each list for focus, which makes that list the keyboard's target in
        // eventFilter.
        list->installEventFilter(this);
    }
    // A click anywhere in a list's frame also chooses it.
    m_grpPrefix.installEventFilter(this);
    m_grpSuffix.installEventFilter(this);
    // m_pTarget is set by SetKeyboardTarget below, before any click can arrive; AppendCode's
    // result is not looked at.
    connect(&m_keyboard, &COnScreenKeyboard::codeClicked, this,
            [this](int code) { static_cast<void>(m_pTarget->AppendCode(code)); });

    // The prefix list starts as the keyboard's target and track 0's button is checked; ShowTrack
    // then fills every control from m_tracks[m_nTrack].
    PlaceControls();
    SetKeyboardTarget(m_lstPrefix);
    TrackButton(0).setChecked(true);
    ShowTrack();
}

CCardSetDlg::~CCardSetDlg()
{
    // The lists and frames go before the dialog's other parts.
    for (QObject* watched : std::initializer_list<QObject*>{&m_lstPrefix, &m_lstSuffix, &m_grpPrefix, &m_grpSuffix})
        watched->removeEventFilter(this);
}

void CCardSetDlg::PlaceControls()
{
    const platform::DialogUnits dlu(font());
    // Every size and place below is in dialog units, converted through the font set in the
    // constructor, so the layout scales with that font.
    setFixedSize(dlu.Size(605, 296));
    m_grpTrack.setGeometry(dlu.Rect(12, 5, 150, 34));
    for (int t = 0; t < TrackCount; ++t)
        TrackButton(t).setGeometry(dlu.Rect(20 + 46 * t, 19, 44, 10));
    m_grpTrackSetting.setGeometry(dlu.Rect(12, 42, 150, 42));
    m_chkEnable.setGeometry(dlu.Rect(20, 55, 136, 10));
    m_chkEnterAtEnd.setGeometry(dlu.Rect(20, 69, 136, 10));
    m_stcHint.setGeometry(dlu.Rect(14, 90, 146, 40));
    m_btnConfirm.setGeometry(dlu.Rect(33, 136, 50, 14));
    m_btnCancel.setGeometry(dlu.Rect(91, 136, 50, 14));
    m_grpPrefix.setGeometry(dlu.Rect(170, 5, 208, 149));
    m_lstPrefix.setGeometry(dlu.Rect(176, 17, 196, 132));
    m_grpSuffix.setGeometry(dlu.Rect(384, 5, 207, 149));
    m_lstSuffix.setGeometry(dlu.Rect(390, 17, 195, 132));
    m_keyboard.Place(dlu, 12, 155);
}

// Only the codes need storing here: the check boxes' click handlers already wrote the flags into
// m_tracks as they changed.
void CCardSetDlg::StoreShownTrack()
{
    CardTrack& track = m_tracks[static_cast<std::size_t>(m_nTrack)];
    AssignCodes(track.prefix, m_lstPrefix.Sequence().Codes());
    AssignCodes(track.suffix, m_lstSuffix.Sequence().Codes());
}

void CCardSetDlg::ShowTrack()
{
    const CardTrack& track = m_tracks[static_cast<std::size_t>(m_nTrack)];
    m_grpTrackSetting.setTitle(TrackButton(m_nTrack).text());
    m_chkEnable.setCheckState(CheckStateOf(track.enabled));
    m_chkEnterAtEnd.setCheckState(CheckStateOf(track.enterAtEnd));
    // An Enter after the data of a track that is not read means nothing.
    m_chkEnterAtEnd.setEnabled(track.enabled != 0);
    m_lstPrefix.SetSequence(track.prefix);
    m_lstSuffix.SetSequence(track.suffix);
}

// Ignores ids outside the tracks and the track already shown. Otherwise the shown lists are saved
// into the old track before m_nTrack moves, or their edits would be lost when ShowTrack reloads
// the lists.
void CCardSetDlg::OnTrackChange(int t)
{
    if (t < 0 || t >= TrackCount || t == m_nTrack)
        return;
    StoreShownTrack();
    m_nTrack = t;
    TrackButton(t).setChecked(true);
    ShowTrack();
}

void CCardSetDlg::SetKeyboardTarget(CCodeSequenceList& list)
{
    m_pTarget = &list;
    const bool prefix = &list == &m_lstPrefix;
    // The target's title stands out in bold and in the selection colour,
    // made darker or lighter where that colour would not read on the window.
    QFont markedFont = font();
    markedFont.setBold(true);
    QPalette markedPalette = palette();
    markedPalette.setColor(QPalette::WindowText,
                           ReadableOn(palette().color(QPalette::Highlight), palette().color(QPalette::Window)));
    for (QGroupBox* group : {&m_grpPrefix, &m_grpSuffix}) {
        // A frame is marked when it and the target both belong to the prefix or both to the
        // suffix; the other frame gets the dialog's plain font and palette back.
        const bool marked = (group == &m_grpPrefix) == prefix;
        group->setFont(marked ? markedFont : font());
        group->setPalette(marked ? markedPalette : palette());
    }
    m_keyboard.setTitle(platform::ResourceText(kDialog, prefix ? IDS_KEYBOARD_TO_PREFIX : IDS_KEYBOARD_TO_SUFFIX));
}

// Focus entering any watched list or frame chooses it, but a mouse press counts only on the two
// frames. Whatever is chosen, the event goes on to QDialog's filter.
bool CCardSetDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool chooses = event->type() == QEvent::FocusIn
        || (event->type() == QEvent::MouseButtonPress && (watched == &m_grpPrefix || watched == &m_grpSuffix));
    if (chooses) {
        if (watched == &m_lstPrefix || watched == &m_grpPrefix)
            SetKeyboardTarget(m_lstPrefix);
        else if (watched == &m_lstSuffix || watched == &m_grpSuffix)
            SetKeyboardTarget(m_lstSuffix);
    }
    return QDialog::eventFilter(watched, event);
}

// The shown track's lists are stored first, or their latest edits would be missing from the copy.
// Each track's flags and codes are then copied field by field into the configuration, and the
// dialog ends with IDOK.
void CCardSetDlg::OnConfirm()
{
    StoreShownTrack();
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        CardTrack& track = m_config.tracks[t];
        track.enabled = m_tracks[t].enabled;
        track.enterAtEnd = m_tracks[t].enterAtEnd;
        AssignCodes(track.prefix, m_tracks[t].prefix.Codes());
        AssignCodes(track.suffix, m_tracks[t].suffix.Codes());
    }
    done(IDOK);
}

}  // namespace velno
