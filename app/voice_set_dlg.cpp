/*
 * Builds and runs the key property dialog. The constructor lays out six fixed controls at
 * dialog-unit positions, with widths chosen by the language in force. The first show copies the
 * three stored properties into members and sets the ticks to match. Clicks update only those
 * members, and Confirm writes all three back before ending with IDOK. Cancel, Esc and the close
 * button end with IDCANCEL and leave the configuration as it was.
 */
#include "app/voice_set_dlg.h"

#include "app/msg_box.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"

namespace velno {
namespace {

constexpr const char* kDialog = "dialog 105";

// The Chinese texts are shorter, and so are their controls.
struct ControlWidths {
    // Widths in dialog units; each one is applied only to the matching control's place below.
    int repeat;
    int sound;
    int modeAll;
    int modeSpecified;
};

constexpr ControlWidths kEnglishWidths{50, 82, 51, 74};
constexpr ControlWidths kChineseWidths{43, 43, 43, 50};

}  // namespace

CVoiceSetDlg::CVoiceSetDlg(KeyboardConfig& config, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_btnRepeat(this)
    , m_btnSound(this)
    , m_btnModeAll(this)
    , m_btnModeSpecified(this)
    , m_btnConfirm(this)
    , m_btnCancel(this)
{
    setFont(platform::DialogFont());
    setWindowTitle(platform::ResourceText(kDialog, 0));

    const platform::DialogUnits dlu(font());
    setFixedSize(dlu.Size(163, 112));

    // Simplified Chinese picks the narrower set; any other language picks the English widths.
    const ControlWidths& widths =
        platform::LanguageInForce() == Language::SimplifiedChinese ? kChineseWidths : kEnglishWidths;
    const struct {
        QAbstractButton& button;
        int id;
        QRect place;
    } controls[] = {
        {m_btnRepeat, IDC_REPEAT, dlu.Rect(42, 15, widths.repeat, 10)},
        {m_btnSound, IDC_SOUND, dlu.Rect(42, 32, widths.sound, 10)},
        {m_btnModeAll, IDC_MODE_ALL, dlu.Rect(57, 46, widths.modeAll, 10)},
        {m_btnModeSpecified, IDC_MODE_SPECIFIED, dlu.Rect(57, 63, widths.modeSpecified, 10)},
        {m_btnConfirm, IDC_CONFIRM, dlu.Rect(20, 87, 50, 14)},
        {m_btnCancel, IDC_CANCEL, dlu.Rect(89, 87, 50, 14)},
    };
    // Each control is named by its id and gets its text from the dialog's resource entry under
    // that same id.
    for (const auto& control : controls) {
        control.button.setObjectName(QString::number(control.id));
        control.button.setText(platform::ResourceText(kDialog, control.id));
        control.button.setGeometry(control.place);
    }

    // The pair waits for "Keystroke sounding" to be ticked.
    m_btnModeAll.setEnabled(false);
    m_btnModeSpecified.setEnabled(false);
    m_btnConfirm.setDefault(true);

    // Only the user's clicks count, not the ticks set as the dialog opens.
    connect(&m_btnRepeat, &QCheckBox::clicked, this, &CVoiceSetDlg::OnRepeatClicked);
    connect(&m_btnSound, &QCheckBox::clicked, this, &CVoiceSetDlg::OnSoundClicked);
    connect(&m_btnModeAll, &QRadioButton::clicked, this, &CVoiceSetDlg::OnModeClicked);
    connect(&m_btnModeSpecified, &QRadioButton::clicked, this, &CVoiceSetDlg::OnModeClicked);
    connect(&m_btnConfirm, &QPushButton::clicked, this, &CVoiceSetDlg::OnConfirm);
    connect(&m_btnCancel, &QPushButton::clicked, this, &CVoiceSetDlg::reject);
}

void CVoiceSetDlg::setVisible(bool visible)
{
    // OnInitDialog runs on the first show only, so the properties are read when the dialog opens
    // rather than when it is built. Later shows keep the working values.
    if (visible && !m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CVoiceSetDlg::OnInitDialog()
{
    const KeyProperty& property = m_config.keyProperty;
    // Working copies; the configuration itself stays untouched until OnConfirm.
    m_bRepeat = property.repeat;
    m_bSound = property.sound;
    m_nMode = property.mode;

    if (m_bRepeat != 0)
        m_btnRepeat.setChecked(true);
    if (m_bSound != 0) {
        m_btnSound.setChecked(true);
        m_btnModeAll.setEnabled(true);
        m_btnModeSpecified.setEnabled(true);
    }
    // Selected even while the pair is greyed, so the user sees the mode kept.
    (m_nMode != 0 ? m_btnModeSpecified : m_btnModeAll).setChecked(true);
    m_btnRepeat.setFocus();
}

// Stored as 0 or 1, whatever nonzero value the configuration held before.
void CVoiceSetDlg::OnRepeatClicked() { m_bRepeat = m_btnRepeat.isChecked() ? 1 : 0; }

void CVoiceSetDlg::OnSoundClicked()
{
    m_bSound = m_btnSound.isChecked() ? 1 : 0;
    // Unticking greys the pair but keeps its selection, so ticking again restores the same mode.
    m_btnModeAll.setEnabled(m_bSound != 0);
    m_btnModeSpecified.setEnabled(m_bSound != 0);
}

// All maps to 0 and Specified to 1. A stored mode such as 2 shows as Specified and is written back
// unchanged unless the user clicks a mode.
void CVoiceSetDlg::OnModeClicked() { m_nMode = m_btnModeAll.isChecked() ? 0 : 1; }

void CVoiceSetDlg::OnConfirm()
{
    m_config.keyProperty.repeat = m_bRepeat;
    m_config.keyProperty.sound = m_bSound;
    m_config.keyProperty.mode = m_nMode;
    // All three values are written together, so the configuration never holds a partial edit.
    done(IDOK);
}

// Esc and the caption's close button reach here too, so every way out except Confirm gives
// IDCANCEL.
void CVoiceSetDlg::reject() { done(IDCANCEL); }

}  // namespace velno
