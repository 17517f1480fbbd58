// The key property dialog: auto-repeat of held keys, the key-click sound,
// and whether the click sounds for every key or only for programmed ones.
//
// The dialog works on copies of the key properties, taken as it opens, and
// writes them back to the configuration only on Confirm.
#pragma once

#include "model/keyboard_config.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

namespace velno {

class CVoiceSetDlg : public QDialog {
    Q_OBJECT

public:
    // Control ids of dialog 105; each control is also named by its id.
    static constexpr int IDC_REPEAT = 1090;
    static constexpr int IDC_SOUND = 1091;
    static constexpr int IDC_MODE_ALL = 1300;
    static constexpr int IDC_MODE_SPECIFIED = 1301;
    static constexpr int IDC_CONFIRM = 1003;
    static constexpr int IDC_CANCEL = 1004;

    explicit CVoiceSetDlg(KeyboardConfig& config, QWidget* parent = nullptr);

    // IDOK after Confirm (or Enter on it, the default button); IDCANCEL after
    // Cancel, Esc or the caption's close button.
    int DoModal() { return exec(); }

    void reject() override;
    void setVisible(bool visible) override;

private:
    void OnInitDialog();
    void OnRepeatClicked();
    void OnSoundClicked();
    void OnModeClicked();
    void OnConfirm();

    KeyboardConfig& m_config;
    std::int32_t m_bRepeat = 0;
    std::int32_t m_bSound = 0;
    std::int32_t m_nMode = 0;
    QCheckBox m_btnRepeat;
    QCheckBox m_btnSound;
    QRadioButton m_btnModeAll;
    QRadioButton m_btnModeSpecified;
    QPushButton m_btnConfirm;
    QPushButton m_btnCancel;
    bool m_bInitialised = false;
};

}  // namespace velno
