// The program's main window: the keypad picture with its 21 keys, the layer
// selector, the description of the key under the pointer, the keypad's USB
// status, and the tool bar and menu bar with every command of the program.
#pragma once

#include "app/button_ctrl.h"
#include "app/edit_history.h"
#include "app/keypad_cursor.h"
#include "app/keypad_transfer.h"
#include "app/picture_ctrl.h"
#include "app/platform/posted_messages.h"
#include "app/resource_ids.h"
#include "legend/legend_sheet.h"
#include "legend/legend_texts.h"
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
#include <optional>
#include <span>
#include <system_error>

class QAction;
class QFocusEvent;
class QKeyEvent;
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
    [[nodiscard]] CEditHistory& History() { return m_history; }
    // The texts typed for the key legends, which belong to the configuration.
    [[nodiscard]] legend::LegendTexts& Legends() { return m_legendTexts; }
    // The file last opened or saved, which Save offers next; empty at first.
    [[nodiscard]] const QString& FileName() const { return m_strFileName; }

    // Whether the configuration and its legend texts may be replaced or
    // dropped: true when they have no unsaved changes, or the user saved them
    // or chose to discard them.
    [[nodiscard]] bool MaySetAside();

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
    // Save, Discard or Cancel before unsaved changes would be lost: IDYES,
    // IDNO or IDCANCEL.
    [[nodiscard]] virtual int AskAboutUnsavedChanges();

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
    // Every key face again, after the settings changed under them.
    void RefreshAllKeyFaces();
    void CreateEditMenu();
    // The configuration a language switch hands to the next instance.
    void TakeHandover();
    [[nodiscard]] bool SaveTo(const QString& offered);
    // Whether the virtual keypad named in the environment cannot serve; if
    // so, the status says it.
    [[nodiscard]] bool ShowVirtualKeypadError();
    [[nodiscard]] QString SequenceText(int k, int layer, const char* separator) const;
    // Key k on all three layers as the description box has it, uncut, each
    // line ending in CR LF; empty for a key that sends nothing.
    [[nodiscard]] QString DescriptionText(int k) const;

    // Keyboard use and screen readers: the tab order, the arrow keys over
    // the keypad, and the accessible names.
    void SetUpKeyboardAccess();
    [[nodiscard]] int KeyIndexOf(const QObject* object) const;
    // The key whose focus the keyboard shows, or -1.
    [[nodiscard]] int KeyboardFocusKey() const;
    // Whether the arrow key `event` was taken to move the focus from key k.
    [[nodiscard]] bool MoveKeyFocus(int k, const QKeyEvent& event);
    // The description box after `event` on key k, or on the box (k = -1).
    void DescribeFocus(int k, const QFocusEvent& event);
    void NameKey(int k);
    void NameAllKeys();
    void NameStatus();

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
    KeypadCursor m_keyCursor;  // where the arrow keys are on the keypad
    QTimer m_accessCheck;
    legend::LegendTexts m_legendTexts;
    CEditHistory m_history;
    QString m_strFileName;
    bool m_bClosing = false;  // the user has agreed to close
    // What Copy Key took: the key's switch, or its codes on the shown layer.
    std::optional<KeyRecord> m_copiedKey;
    // The layer, size and paper last chosen for the legends, for the next time.
    std::optional<legend::SheetOptions> m_legendOptions;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
};

// The description as the box shows it: `text` as it stands when it fits in
// `boxWidth` pixels (`textWidth` being its width as one line); otherwise an
// estimate of the characters that fit, less ten, cut just after its last "+"
// and followed by " ...".
[[nodiscard]] QString CutDescription(const QString& text, int textWidth, int boxWidth);

}  // namespace velno
