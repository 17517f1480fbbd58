// The program's main window: the keypad picture with its 21 keys, the layer
// selector, the description of the key under the pointer, the keypad's USB
// status, and the tool bar and menu bar with every command of the program.
// It shows the document and the keypad's status and forwards the commands;
// the work lives in ConfigDocument, KeypadStatus and KeypadTransfer.
#pragma once

#include "app/button_ctrl.h"
#include "app/config_document.h"
#include "app/keypad_status.h"
#include "app/keypad_transfer.h"
#include "app/picture_ctrl.h"
#include "app/platform/posted_messages.h"
#include "app/resource_ids.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include "strings/string_table.h"  // Language
#include <velno/zirel_interface.h>

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>

class QAction;

namespace velno {

class KeypadKeyboardAccess;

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
    void OnPrintLegends();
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
    void OnUndo();
    void OnRedo();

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
    [[nodiscard]] KeypadStatus& Status() { return m_status; }
    [[nodiscard]] ConfigDocument& Document() { return m_document; }
    // The action of command `commandId`, shared by its menu item and its
    // tool bar button; nullptr for a command the window does not have.
    [[nodiscard]] QAction* Action(int commandId) const;

    // A language switch closes the window to start the program again.
    [[nodiscard]] bool RestartsOnClose() const { return m_bRestartOnClose; }

protected:
    void closeEvent(QCloseEvent* event) override;

    // Starts a new instance of the program as this one closes.
    virtual void RestartProgram();
    // Save, Discard or Cancel before unsaved changes would be lost: IDYES,
    // IDNO or IDCANCEL.
    [[nodiscard]] virtual int AskAboutUnsavedChanges();

private:
    void OnInitDialog();
    void CreateCommands();
    void CreateToolBar();
    void PlaceControls();
    void SwitchLanguage(Language to);
    void SelectFirstLayer();
    void ShowStatus(KeypadStatus::State state);
    // Every key face again, after the settings changed under them.
    void RefreshAllKeyFaces();
    void NameAllKeys();

    // Set before any control is made, so that each lays itself out in the
    // dialog font once rather than in the default font first.
    struct DialogFontFirst {
        explicit DialogFontFirst(QWidget& window);
    } m_fontFirst;
    KeyboardConfig& m_config;
    const KeyNameTable& m_keyNames;
    ConfigDocument m_document;
    CZirelInterface m_link;
    KeypadTransfer m_transfer;
    KeypadStatus m_status;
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
    std::unique_ptr<KeypadKeyboardAccess> m_access;
    std::map<int, QAction*> m_actions;  // by command id; the window owns them
    bool m_bRestartOnClose = false;
    bool m_bClosing = false;  // the user has agreed to close
    // What Copy Key took: the key's switch, or its codes on the shown layer.
    std::optional<KeyRecord> m_copiedKey;
};

}  // namespace velno
