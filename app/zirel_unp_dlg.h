// The program's main window: the keypad picture with its 21 keys, the layer
// selector, the description of the key under the pointer, the keypad's USB
// status, and the tool bar and menu bar with every command of the program.
#pragma once

#include "button_ctrl.h"
#include "picture_ctrl.h"
#include "posted_messages.h"
#include "velno/zirel_interface.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

class QAction;
class QMenu;

namespace velno {

class CMsgBox;
class CZirelUnpApp;

// Command ids of the menu bar, the tool bar and the key pop-up menu.
inline constexpr int ID_FILE_NEW = 32788;
inline constexpr int ID_FILE_OPEN = 32789;
inline constexpr int ID_FILE_SAVE = 32790;
inline constexpr int ID_WRITE_KEYBOARD = 32791;
inline constexpr int ID_READ_KEYBOARD = 32792;
inline constexpr int ID_CARD_SETTING = 32793;
inline constexpr int ID_USER_MANUAL = 32794;
inline constexpr int ID_QUIT = 32795;
inline constexpr int ID_KEY_PROPERTY = 32796;
inline constexpr int ID_CLEAR_ALL_SETTING = 32797;
inline constexpr int ID_ABOUT = 32800;
inline constexpr int ID_LANGUAGE_CHINESE = 32823;
inline constexpr int ID_LANGUAGE_ENGLISH = 32824;
inline constexpr int ID_KEY_CLEAR_LAYER = 32834;
inline constexpr int ID_KEY_CLEAR_ALL = 32835;
inline constexpr int ID_KEY_SWITCH_LAYER1 = 32836;  // 32837, 32838: layers 2 and 3

class CZirelUnpDlg : public platform::MessageWindowBase<CZirelUnpDlg, QDialog> {
    Q_OBJECT

public:
    // Control ids of dialog 102.
    static constexpr int IDC_DESCRIPTION = 1000;
    static constexpr int IDC_LAYER_SELECTOR = 1001;
    static constexpr int IDC_LAYER_GROUP = 1002;
    static constexpr int IDC_KEY_FIRST = 1003;  // key k is IDC_KEY_FIRST + k
    static constexpr int IDC_STATUS_PICTURE = 1087;
    static constexpr int IDC_STATUS_TEXT = 1088;

    explicit CZirelUnpDlg(CZirelUnpApp& app, QWidget* parent = nullptr);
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

    std::int32_t m_bDeviceOnline = 0;
    std::int32_t m_bRestartOnClose = 0;
    // The progress box of the transfer running now; null when none runs.
    CMsgBox* m_pProgressBox = nullptr;
    bool m_bReadSucceeded = false;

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
    // Whether the keypad is on-line; the "No Device" box when it is not.
    [[nodiscard]] bool KeypadOnline();
    // Starts the link's transfer of the 67-block `image` and runs the
    // progress box until its result has been acknowledged; false when the
    // link refused to start.
    bool Transfer(bool writing, unsigned char* image);
    [[nodiscard]] QString SequenceText(int k, int layer, const char* separator) const;

    CZirelUnpApp& m_app;
    CZirelInterface m_link;
    QMenuBar m_menuBar;
    QWidget m_client;  // the dialog's client area, below the menu bar
    QToolBar m_wndToolBar;
    QGroupBox m_keypadFrame;
    QGroupBox m_layerGroup;
    QComboBox m_layerSelector;
    std::array<CButtonCtrl, 21> m_keyButtons;
    QLabel m_statusText;
    CPictureCtrl m_statusPicture;
    QPlainTextEdit m_description;
};

// The description as the box shows it: `text` as it stands when it fits in
// `boxWidth` pixels (`textWidth` being its width as one line); otherwise an
// estimate of the characters that fit, less ten, cut just after its last "+"
// and followed by " ...".
[[nodiscard]] QString CutDescription(const QString& text, int textWidth, int boxWidth);

}  // namespace velno
