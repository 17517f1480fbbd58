// The card setting dialog: for each of the keypad's three magnetic-card
// tracks, whether the reader reports it, whether an Enter follows its data,
// and the codes sent before and after the data, composed on the same
// on-screen keyboard as a key's codes. Only Confirm writes the tracks back
// into the configuration.
#pragma once

#include "app/code_sequence_list.h"
#include "app/on_screen_keyboard.h"
#include "app/sequence_dialog.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace velno {

class CCardSetDlg : public CSequenceDialog {
    Q_OBJECT

public:
    // Control ids of the dialog; IDC_TRACK_FIRST + t chooses track index t.
    static constexpr int IDC_TRACK_FIRST = 1001;
    static constexpr int IDC_CONFIRM = 1004;
    static constexpr int IDC_CANCEL = 1005;
    static constexpr int IDC_PREFIX_LIST = 1200;
    static constexpr int IDC_SUFFIX_LIST = 1201;
    static constexpr int IDC_ENABLE = 1210;
    static constexpr int IDC_ENTER_AT_END = 1211;
    static constexpr int IDC_HINT = 1220;

    // Edits `config.tracks`; `config` and `names` must outlive the dialog.
    CCardSetDlg(KeyboardConfig& config, const KeyNameTable& names, QWidget* parent = nullptr);
    ~CCardSetDlg() override;

    // 1 after Confirm; 2 after Cancel, Esc or the caption's close button.
    int DoModal() { return exec(); }

    void OnConfirm();
    // Shows track index t (0..2) for editing; the shown track's edits are kept.
    void OnTrackChange(int t);
    // Makes the prefix or the suffix list the one the keyboard types into.
    void SetKeyboardTarget(CCodeSequenceList& list);

    [[nodiscard]] int ShownTrack() const { return m_nTrack; }
    [[nodiscard]] CCodeSequenceList& KeyboardTarget() { return *m_pTarget; }
    [[nodiscard]] QRadioButton& TrackButton(int t) { return m_rdoTracks[static_cast<std::size_t>(t)]; }
    [[nodiscard]] QCheckBox& EnableBox() { return m_chkEnable; }
    [[nodiscard]] QCheckBox& EnterAtEndBox() { return m_chkEnterAtEnd; }
    [[nodiscard]] CCodeSequenceList& PrefixList() { return m_lstPrefix; }
    [[nodiscard]] CCodeSequenceList& SuffixList() { return m_lstSuffix; }
    [[nodiscard]] QGroupBox& PrefixGroup() { return m_grpPrefix; }
    [[nodiscard]] QGroupBox& SuffixGroup() { return m_grpSuffix; }
    [[nodiscard]] QGroupBox& TrackSettingGroup() { return m_grpTrackSetting; }
    [[nodiscard]] COnScreenKeyboard& Keyboard() { return m_keyboard; }
    [[nodiscard]] QPushButton& ConfirmButton() { return m_btnConfirm; }
    [[nodiscard]] QPushButton& CancelButton() { return m_btnCancel; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceControls();
    void StoreShownTrack();
    void ShowTrack();

    KeyboardConfig& m_config;
    std::array<CardTrack, TrackCount> m_tracks;  // the working copy
    int m_nTrack = 0;
    CCodeSequenceList* m_pTarget = nullptr;
    QGroupBox m_grpTrack;
    std::array<QRadioButton, TrackCount> m_rdoTracks;
    QButtonGroup m_trackGroup;
    QGroupBox m_grpTrackSetting;
    QCheckBox m_chkEnable;
    QCheckBox m_chkEnterAtEnd;
    QLabel m_stcHint;
    QPushButton m_btnConfirm;
    QPushButton m_btnCancel;
    QGroupBox m_grpPrefix;
    QGroupBox m_grpSuffix;
    CCodeSequenceList m_lstPrefix;
    CCodeSequenceList m_lstSuffix;
    COnScreenKeyboard m_keyboard;
};

}  // namespace velno
