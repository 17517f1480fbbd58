// The program's main window: the keypad picture with its 21 keys, the layer
// selector, the description of the key under the pointer, the keypad's USB
// status, and the tool bar and menu bar with every command of the program.
#pragma once

#include "app/button_ctrl.h"
#include "app/keypad_transfer.h"
#include "app/picture_ctrl.h"
#include "app/platform/posted_messages.h"
#include "app/resource_ids.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include <velno/zirel_interface.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <system_error>

class QAction;
class QMenu;

namespace velno {

class CZirelUnpDlg : public platform::MessageWindowBase<CZirelUnpDlg, QDialog> {
    Q_OBJECT

public:
    // Control ids of dialog 102.
    static constexpr int IDC_LAYER_GROUP = 1002;
    static constexpr int IDC_KEY_FIRST = 1003;  // key k is IDC_KEY_FIRST + k

    // Edits `config` in place and names codes from `keyNames`; both outlive
    // the window.
    CZirelUnpDlg(KeyboardConfig& config, const KeyNameTable& keyNames, QWidget* parent = nullptr);
    ~CZirelUnpDlg() override;

    // The window's result is not looked at; it ends when the window closes.
    int DoModal() { return exec(); }

    static std::span<const platform::MessageMapEntry<CZirelUnpDlg>> MessageMap();

    // Rebuilds the caption of key k from the configuration on the layer shown.
    void RefreshKeyFace(int k);
    // Describes key k on all three layers in the description box, or empties it.
    void ShowKeyDescription(int k, bool on);

    void OnNew();
    void OnOpen();
    void OnSave();
    void OnReadKeyboard();
    void OnWriteKeyboard();
    void OnCardSetting();
    void OnKeyProperty();
    void OnClearAll();
    void OnLayerChange();
    void OnKeyButton(int controlId);
    void OnKeyMenu(int commandId);
    void OnUserManual();
    void OnAbout();
    void OnQuit();
    void OnLanguageChinese();
    void OnLanguageEnglish();

    void OnKeyRightClick(WPARAM wParam, LPARAM lParam);
    void OnKeyHover(WPARAM wParam, LPARAM lParam);
    void OnKeyLeave(WPARAM wParam, LPARAM lParam);
    void OnLinkOnline(WPARAM wParam, LPARAM lParam);
    void OnLinkOffline(WPARAM wParam, LPARAM lParam);
    void OnLinkResult(WPARAM wParam, LPARAM lParam);
    void OnLinkProgress(WPARAM wParam, LPARAM lParam);

    [[nodiscard]] CButtonCtrl& KeyButton(int k) { return m_keyButtons[static_cast<std::size_t>(k)]; }
    [[nodiscard]] QComboBox& LayerSelector() { return m_layerSelector; }
    [[nodiscard]] QPlainTextEdit& Description() { return m_description; }
    [[nodiscard]] QLabel& StatusText() { return m_statusText; }
    [[nodiscard]] CPictureCtrl& StatusPicture() { return m_statusPicture; }
    [[nodiscard]] QToolBar& ToolBar() { return m_wndToolBar; }
    [[nodiscard]] QMenuBar& MenuBar() { return m_menuBar; }
    [[nodiscard]] KeypadTransfer& Transfer() { return m_transfer; }

    std::int32_t m_bDeviceOnline = 0;
    std::int32_t m_bRestartOnClose = 0;
    // The keypad is plugged in but this user may not open it: the status
    // says so, and Read and Write tell how to allow access.
    bool m_bAccessRefused = false;
    // The virtual keypad named in the environment cannot serve (its state
    // file is a folder, a device, or in a folder that may not be written).
    std::error_code m_virtualKeypadError;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Starts a new instance of the program as this one closes.
    virtual void RestartProgram();

private:
    void OnInitDialog();
    void CreateMenuBar();
    void CreateToolBar();
    void PlaceControls();
    void SwitchLanguage(bool toChinese);
    void SelectFirstLayer();
    [[nodiscard]] QAction* AddMenuCommand(QMenu& menu, int commandId);
    void ConnectCommand(QAction* action, int commandId);
    // Whether the keypad is on-line; the "No Device" box (or the one about
    // access) when it is not.
    [[nodiscard]] bool KeypadOnline();
    void CheckRefusedKeypad();
    void ShowStatus(int bitmapId, int textId);
    // Whether the virtual keypad named in the environment cannot serve; if
    // so, the status says it.
    [[nodiscard]] bool ShowVirtualKeypadError();
    [[nodiscard]] QString SequenceText(int k, int layer, const char* separator) const;

    KeyboardConfig& m_config;
    const KeyNameTable& m_keyNames;
    CZirelInterface m_link;
    KeypadTransfer m_transfer;
    QMenuBar m_menuBar;
    QWidget m_client;  // the dialog's client area, below the menu bar
    QToolBar m_wndToolBar;
    QGroupBox m_keypadFrame;
    QGroupBox m_layerGroup;
    QComboBox m_layerSelector;
    std::array<CButtonCtrl, KeyCount> m_keyButtons;
    QLabel m_statusText;
    CPictureCtrl m_statusPicture;
    QPlainTextEdit m_description;
    QTimer m_accessCheck;
};

// The description as the box shows it: `text` as it stands when it fits in
// `boxWidth` pixels (`textWidth` being its width as one line); otherwise an
// estimate of the characters that fit, less ten, cut just after its last "+"
// and followed by " ...".
[[nodiscard]] QString CutDescription(const QString& text, int textWidth, int boxWidth);

}  // namespace velno
