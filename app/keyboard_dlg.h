// The key set board: composes the code sequence that the current key sends
// on the shown layer, on an on-screen PC keyboard, with the half-second delay
// from a list of special codes and a right-click menu to delete entries.
// Only Confirm writes the sequence back into the configuration.
#pragma once

#include "app/code_sequence_list.h"
#include "app/on_screen_keyboard.h"
#include "app/sequence_dialog.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include <array>
#include <cstdint>

namespace velno {

class CKeyboardDlg : public CSequenceDialog {
    Q_OBJECT

public:
    // Control ids of dialog 103.
    static constexpr int IDC_CONFIRM = 1004;
    static constexpr int IDC_CANCEL = 1005;
    static constexpr int IDC_ADD_USER_KEY = 1006;
    static constexpr int IDC_KEY_SETTING_LIST = 1200;
    static constexpr int IDC_SPECIAL_KEY_LIST = 1201;
    static constexpr int IDC_USER_KEY_LIST = 1202;

    // Edits keys[currentKey].layers[currentLayer] of `config`, which the
    // opener has set. `config` and `names` must outlive the dialog.
    CKeyboardDlg(KeyboardConfig& config, const KeyNameTable& names, QWidget* parent = nullptr);
    ~CKeyboardDlg() override;

    // 1 after Confirm; 2 after Cancel, Esc or the caption's close button.
    int DoModal() { return exec(); }

    void OnConfirm();
    // Does nothing: the user key list is never filled.
    void OnAddUserKey() { }

    [[nodiscard]] CCodeSequenceList& KeySettingList() { return m_lstKeySetting; }
    [[nodiscard]] QTableWidget& SpecialKeyList() { return m_lstSpecialKey; }
    [[nodiscard]] QTableWidget& UserKeyList() { return m_lstUserKey; }
    [[nodiscard]] COnScreenKeyboard& Keyboard() { return m_keyboard; }
    [[nodiscard]] QPushButton& ConfirmButton() { return m_btnConfirm; }
    [[nodiscard]] QPushButton& CancelButton() { return m_btnCancel; }
    [[nodiscard]] QPushButton& AddUserKeyButton() { return m_btnAddUserKey; }

private:
    void OnInitDialog();
    void PlaceControls();
    void AddSpecialRow(KeyCode code, int index);
    void OnSpecialDoubleClick(int row);

    KeyboardConfig& m_config;
    const KeyNameTable& m_names;
    std::int32_t m_nSpecialCount = 0;
    std::array<std::int32_t, 10> m_specialCodes{};
    QGroupBox m_grpKeySetting;
    QGroupBox m_grpSpecialKey;
    QGroupBox m_grpUserKey;
    CCodeSequenceList m_lstKeySetting;
    QTableWidget m_lstSpecialKey;
    QTableWidget m_lstUserKey;
    QPushButton m_btnConfirm;
    QPushButton m_btnCancel;
    QPushButton m_btnAddUserKey;
    COnScreenKeyboard m_keyboard;
};

}  // namespace velno
