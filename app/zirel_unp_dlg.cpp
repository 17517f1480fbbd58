/*
 * Runs the main keypad window. It builds the key buttons, the layer selector, the status area and
 * the description box inside a fixed-size client below the menu bar. Messages posted by the key
 * buttons and the link worker reach handlers through MessageMap. Each edit runs inside
 * m_document.Record, and afterwards the affected key faces are redrawn. RefreshKeyFace also
 * renames the key for keyboard access once m_access exists. Closing asks about unsaved changes
 * once, and a language switch closes the window and starts the program again.
 */
#include "app/zirel_unp_dlg.h"

#include "app/about_dlg.h"
#include "app/bitmaps.h"
#include "app/card_set_dlg.h"
#include "app/key_menu.h"
#include "app/key_texts.h"
#include "app/keyboard_dlg.h"
#include "app/keypad_keyboard_access.h"
#include "app/language_switch.h"
#include "app/legend_dlg.h"
#include "app/main_commands.h"
#include "app/main_window_layout.h"
#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/platform/shell.h"
#include "app/user_manual.h"
#include "app/voice_set_dlg.h"
#include "model/keypad_geometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QVBoxLayout>

namespace velno {
namespace {

constexpr const char* kDialog = "dialog 102";

// White, passed with every status bitmap to SetPicture.
const QColor kTransparent(255, 255, 255);

bool IsKeyControl(WPARAM id)
{
    // Half-open range: IDC_KEY_FIRST + KeyCount itself is not a key. Hover, leave and right-click
    // messages with other ids are ignored.
    return id >= CZirelUnpDlg::IDC_KEY_FIRST && id < CZirelUnpDlg::IDC_KEY_FIRST + KeyCount;
}

}  // namespace

CZirelUnpDlg::CZirelUnpDlg(KeyboardConfig& config, const KeyNameTable& keyNames, QWidget* parent)
    : MessageWindowBase(parent,
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_fontFirst(*this)
    , m_config(config)
    , m_keyNames(keyNames)
    , m_document(config, this, [this] { RefreshAllKeyFaces(); })
    , m_transfer(m_link, this)
    , m_status(m_link)
    , m_menuBar(this)
    , m_client(this)
    , m_wndToolBar(&m_client)
    , m_keypadFrame(&m_client)
    , m_layerGroup(&m_client)
    , m_layerSelector(&m_client)
    , m_statusText(&m_client)
    , m_statusPicture(&m_client)
    , m_description(&m_client)
{
    // "[*]" shows the mark of unsaved changes, and nothing otherwise.
    setWindowTitle(platform::ResourceText(kDialog, 0) + QStringLiteral("[*]"));
    // The "[*]" mark follows the edit history's modified state.
    connect(&m_document.History(), &CEditHistory::modifiedChanged, this, &QWidget::setWindowModified);
    m_document.SetUnsavedQuestion([this] { return AskAboutUnsavedChanges(); });
    connect(&m_status, &KeypadStatus::changed, this, &CZirelUnpDlg::ShowStatus);
    setWindowIcon(ApplicationIcon());

    // Keys are reparented into the client, so PlaceControls positions them in client coordinates.
    for (int k = 0; k < KeyCount; ++k) {
        CButtonCtrl& key = KeyButton(k);
        key.setParent(&m_client);
        const KeyFaceArt faces = KeyFaceArtOf(KeypadKey(k).face);
        // Every face is compiled in; a missing one shows as a plain button.
        static_cast<void>(key.LoadFaces(faces.normal, faces.pressed, faces.hover));
    }

    // SetFixedSize makes the window take the size of the menu bar plus the client and stop the
    // user from resizing it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(&m_menuBar);
    layout->addWidget(&m_client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The actions must exist before OnInitDialog, whose CreateToolBar fills the toolbar from
    // m_actions.
    m_actions = CreateMainCommands(*this, m_menuBar, m_document.History().Stack());
    PlaceControls();
    OnInitDialog();
}

// The dialog font is set from a member's constructor, so it is already in force when later members
// are built and measured.
CZirelUnpDlg::DialogFontFirst::DialogFontFirst(QWidget& window) { window.setFont(platform::DialogFont()); }

CZirelUnpDlg::~CZirelUnpDlg()
{
    // The link's worker posts to this window until it has stopped.
    m_link.Close();
}

// Handlers all take WPARAM and LPARAM. The key-button messages carry the control id in WPARAM.
std::span<const platform::MessageMapEntry<CZirelUnpDlg>> CZirelUnpDlg::MessageMap()
{
    static const platform::MessageMapEntry<CZirelUnpDlg> map[] = {
        {WM_KEYBUTTON_RCLICK, &CZirelUnpDlg::OnKeyRightClick}, {WM_KEYBUTTON_HOVER, &CZirelUnpDlg::OnKeyHover},
        {WM_KEYBUTTON_LEAVE, &CZirelUnpDlg::OnKeyLeave},       {WM_LINK_ONLINE, &CZirelUnpDlg::OnLinkOnline},
        {WM_LINK_OFFLINE, &CZirelUnpDlg::OnLinkOffline},       {WM_LINK_RESULT, &CZirelUnpDlg::OnLinkResult},
        {WM_LINK_PROGRESS, &CZirelUnpDlg::OnLinkProgress},
    };
    return map;
}

void CZirelUnpDlg::PlaceControls()
{
    const QMargins toolBarMargins = m_wndToolBar.layout()->contentsMargins();
    // The toolbar height passed in is its button height plus the top and bottom margins, so the
    // keypad layout starts below it.
    const MainWindowLayout layout =
        LayOutMainWindow(font(), platform::LanguageInForce(),
                         kToolBarButtonSize.height() + toolBarMargins.top() + toolBarMargins.bottom());
    m_client.setFixedSize(layout.client);
    m_keypadFrame.setGeometry(layout.keypadFrame);
    m_layerGroup.setTitle(platform::ResourceText(kDialog, IDC_LAYER_GROUP));
    m_layerGroup.setGeometry(layout.layerGroup);
    const QRect selector = layout.layerSelector;
    // Only the position and width come from the layout; the height is the combo box's own size
    // hint.
    m_layerSelector.setGeometry(selector.x(), selector.y(), selector.width(), m_layerSelector.sizeHint().height());
    m_statusPicture.setGeometry(layout.statusPicture);
    m_statusText.setGeometry(layout.statusText);
    m_statusText.setTextFormat(Qt::PlainText);
    for (int k = 0; k < KeyCount; ++k)
        KeyButton(k).setGeometry(layout.keys[static_cast<std::size_t>(k)]);
    m_description.setGeometry(layout.description);
    m_description.setReadOnly(true);
    m_description.setFrameShape(QFrame::Box);
    // The description is kept to one line without scrolling; ShowKeyDescription cuts the text to
    // fit instead.
    m_description.setLineWrapMode(QPlainTextEdit::NoWrap);
    m_description.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QAction* CZirelUnpDlg::Action(int commandId) const
{
    const auto found = m_actions.find(commandId);
    // Null for a command id that has no action.
    return found == m_actions.end() ? nullptr : found->second;
}

void CZirelUnpDlg::CreateToolBar()
{
    FillToolBar(m_wndToolBar, m_actions);
    // Spans the client's width at its top; raise keeps it above any sibling that overlaps it.
    m_wndToolBar.setGeometry(0, 0, m_client.width(), m_wndToolBar.sizeHint().height());
    m_wndToolBar.raise();
    m_wndToolBar.show();
}

void CZirelUnpDlg::OnInitDialog()
{
    // A configuration handed over by a language switch.
    m_document.TakeHandover(platform::DataFolder());
    CreateToolBar();

    for (int layer = 0; layer < LayerCount; ++layer)
        m_layerSelector.addItem(platform::LoadString(IDS_LAYER_FIRST + layer));
    // Items come from consecutive strings starting at IDS_LAYER_FIRST, one per layer.
    m_layerSelector.setCurrentIndex(0);
    // activated: the user's choice only, as the programmatic return to
    // layer 1 after New redraws the faces itself.
    connect(&m_layerSelector, &QComboBox::activated, this, [this] { OnLayerChange(); });

    for (int k = 0; k < KeyCount; ++k) {
        CButtonCtrl& key = KeyButton(k);
        key.Attach(this, IDC_KEY_FIRST + k);
        // Without this, a key that takes focus would become the dialog's default button and Enter
        // would open its board.
        key.setAutoDefault(false);
        key.resize(key.sizeHint());
        connect(&key, &QPushButton::clicked, this, [this, k] { OnKeyButton(IDC_KEY_FIRST + k); });
    }

    m_statusText.raise();
    // The current state is shown before polling starts, so the status area is never blank.
    ShowStatus(m_status.Current());
    m_status.Start();

    m_access = std::make_unique<KeypadKeyboardAccess>(
        KeypadControls{*this, m_menuBar, m_wndToolBar, m_layerSelector, m_keyButtons, m_description, m_statusText},
        m_config, m_keyNames, [this](int k, bool on) { ShowKeyDescription(k, on); });
    // Runs after m_access exists, so every key gets its face text and its accessible name.
    RefreshAllKeyFaces();

    static_cast<void>(m_link.Open(this));  // always true
}

void CZirelUnpDlg::closeEvent(QCloseEvent* event)
{
    // Asked once: a window can be asked to close more than once on its way
    // out. A language switch asks nothing: the edits go with the restart.
    if (!m_bRestartOnClose && !m_bClosing) {
        // Ignoring the event keeps the window open when the user cancels the unsaved-changes
        // question.
        if (!m_document.MaySetAside()) {
            event->ignore();
            return;
        }
        m_bClosing = true;
    }
    if (m_bRestartOnClose) {
        // Once: a window can be asked to close more than once on its way out.
        m_bRestartOnClose = false;
        // Flag cleared first, so any later close request does not start a second instance.
        RestartProgram();
    }
    MessageWindowBase::closeEvent(event);
}

void CZirelUnpDlg::RestartProgram()
{
    // The program closes whether or not the new instance started.
    static_cast<void>(platform::StartProgramAgain());
}

int CZirelUnpDlg::AskAboutUnsavedChanges()
{
    // Returns the button chosen (save, discard or cancel) to the document's unsaved-changes check.
    return ShowMsgBox(IDS_UNSAVED_TITLE, IDS_UNSAVED_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_SAVEDISCARDCANCEL);
}

void CZirelUnpDlg::RefreshKeyFace(int k)
{
    // Also redraws the faces that KeyboardAccess names, after the text is set.
    KeyButton(k).setText(KeyFaceText(m_config, m_keyNames, k));
    if (m_access)
        m_access->NameKey(k);
}

void CZirelUnpDlg::RefreshAllKeyFaces()
{
    for (int k = 0; k < KeyCount; ++k)
        RefreshKeyFace(k);
}

void CZirelUnpDlg::NameAllKeys()
{
    if (m_access)
        m_access->NameAllKeys();
}

void CZirelUnpDlg::ShowKeyDescription(int k, bool on)
{
    if (!on) {
        m_description.setPlainText(QString());
        return;
    }
    const QString text = KeyDescriptionText(m_config, m_keyNames, k);
    // The cut is based on the full text's pixel width against the box's width, since the box
    // neither wraps nor scrolls.
    const int textWidth = QFontMetrics(m_description.font()).horizontalAdvance(text);
    m_description.setPlainText(CutDescription(text, textWidth, m_description.width()));
}

void CZirelUnpDlg::SelectFirstLayer()
{
    // setCurrentIndex does not emit activated, so OnLayerChange does not run and the names are
    // refreshed here.
    m_layerSelector.setCurrentIndex(0);
    NameAllKeys();  // each name tells the layer shown
}

void CZirelUnpDlg::OnNew()
{
    const std::optional<KeySet> shown = m_document.New();
    // An empty optional leaves the window as it was.
    if (!shown)
        return;
    SelectFirstLayer();
    for (int k : *shown)
        RefreshKeyFace(k);
}

void CZirelUnpDlg::OnClearAll()
{
    // Anything but Yes, including closing the box, leaves the configuration untouched.
    if (ShowMsgBox(IDS_CLEAR_ALL_TITLE, IDS_CLEAR_ALL_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_YESNO) != IDYES)
        return;
    const KeySet shown = m_document.ClearAll();
    SelectFirstLayer();
    for (int k : shown)
        RefreshKeyFace(k);
}

void CZirelUnpDlg::OnOpen()
{
    // Open redraws each key it loads through the callback.
    static_cast<void>(m_document.Open([this](int k) { RefreshKeyFace(k); }));
}

void CZirelUnpDlg::OnSave() { static_cast<void>(m_document.Save()); }

void CZirelUnpDlg::OnUndo() { m_document.History().Stack().undo(); }

void CZirelUnpDlg::OnRedo() { m_document.History().Stack().redo(); }

void CZirelUnpDlg::OnLayerChange()
{
    const int newLayer = m_layerSelector.currentIndex();
    // Guards against the -1 index of an empty selector.
    if (newLayer < 0 || newLayer >= LayerCount)
        return;
    for (int k : ShowLayer(m_config, newLayer))
        RefreshKeyFace(k);
    NameAllKeys();  // each name tells the layer shown
}

void CZirelUnpDlg::OnKeyButton(int controlId)
{
    // Set first: the board receives the whole configuration, and the redraw below uses the same
    // index.
    m_config.currentKey = controlId - IDC_KEY_FIRST;
    static_cast<void>(m_document.Record([this] {
        CKeyboardDlg board(m_config, m_keyNames, this);
        static_cast<void>(board.DoModal());
    }));
    // Redrawn whatever the board's result: Cancel shows the key as it was.
    RefreshKeyFace(m_config.currentKey);
}

void CZirelUnpDlg::OnPrintLegends()
{
    // The texts typed in the dialog are one change of the document.
    static_cast<void>(m_document.Record([this] {
        CLegendDlg legends(m_config, m_keyNames, m_document.Legends(), m_document.FileName(), this);
        if (m_document.LegendOptions())
            legends.SetOptions(*m_document.LegendOptions());
        static_cast<void>(legends.DoModal());
        // The options are kept in the document whatever DoModal returned, and are handed back to
        // the dialog the next time it opens.
        m_document.LegendOptions() = legends.Options();
    }));
}

void CZirelUnpDlg::OnCardSetting()
{
    static_cast<void>(m_document.Record([this] {
        CCardSetDlg card(m_config, m_keyNames, this);
        static_cast<void>(card.DoModal());
    }));
}

void CZirelUnpDlg::OnKeyProperty()
{
    static_cast<void>(m_document.Record([this] {
        CVoiceSetDlg property(m_config, this);
        static_cast<void>(property.DoModal());
    }));
}

void CZirelUnpDlg::OnKeyRightClick(WPARAM wParam, LPARAM lParam)
{
    if (!IsKeyControl(wParam))
        return;
    m_config.currentKey = static_cast<int>(wParam) - IDC_KEY_FIRST;
    // Asked from the keyboard, the menu opens below the key, not wherever
    // the pointer was left.
    const CButtonCtrl& button = KeyButton(m_config.currentKey);
    // With the keyboard, the menu opens at the key's bottom-left corner. With the mouse, it opens
    // at the pointer.
    const QPoint at = lParam == kMenuByKeyboard ? button.mapToGlobal(QPoint(0, button.height())) : QCursor::pos();
    // Paste is offered only when a key has been copied; 0 means nothing was chosen.
    if (const int chosen = ChooseFromKeyMenu(this, at, m_copiedKey.has_value()); chosen != 0)
        OnKeyMenu(chosen);
}

void CZirelUnpDlg::OnKeyMenu(int commandId)
{
    const int k = m_config.currentKey;
    if (commandId == ID_KEY_COPY) {
        // Copying changes nothing in the document, so it stays outside Record and the undo
        // history.
        m_copiedKey = CopyKey(m_config, k);
        return;
    }
    if (commandId == ID_KEY_PASTE && !m_copiedKey)
        return;
    const bool known = m_document.Record([this, k, commandId] {
        switch (commandId) {
        case ID_KEY_CLEAR_LAYER: ClearLayer(m_config, k); break;
        case ID_KEY_CLEAR_ALL: ClearKey(m_config, k); break;
        case ID_KEY_SWITCH_LAYER1:
        case ID_KEY_SWITCH_LAYER1 + 1:
        case ID_KEY_SWITCH_LAYER1 + 2: SetLayerSwitch(m_config, k, commandId - ID_KEY_CLEAR_ALL); break;
        case ID_KEY_PASTE: PasteKey(m_config, k, *m_copiedKey); break;
        default: break;
        }
    });
    // The face is redrawn only when Record returns true.
    if (known)
        RefreshKeyFace(k);
}

void CZirelUnpDlg::OnKeyHover(WPARAM wParam, LPARAM)
{
    if (IsKeyControl(wParam))
        ShowKeyDescription(static_cast<int>(wParam) - IDC_KEY_FIRST, true);
}

void CZirelUnpDlg::OnKeyLeave(WPARAM wParam, LPARAM)
{
    if (!IsKeyControl(wParam))
        return;
    // The pointer gone, the box goes back to the key the keyboard is on.
    if (const int focused = m_access ? m_access->KeyboardFocusKey() : -1; focused >= 0)
        ShowKeyDescription(focused, true);
    else
        ShowKeyDescription(static_cast<int>(wParam) - IDC_KEY_FIRST, false);
}

void CZirelUnpDlg::OnUserManual() { OpenUserManual(); }

void CZirelUnpDlg::OnAbout()
{
    CAboutDlg about(this);
    static_cast<void>(about.DoModal());
}

void CZirelUnpDlg::OnQuit()
{
    // Cleared so that Quit after a switch attempt closes without starting the program again.
    m_bRestartOnClose = false;
    // Posted, so the close runs after the menu command has returned.
    post(platform::WM_CLOSE, 0, 0);
}

void CZirelUnpDlg::OnLanguageChinese() { SwitchLanguage(Language::SimplifiedChinese); }

void CZirelUnpDlg::OnLanguageEnglish() { SwitchLanguage(Language::English); }

void CZirelUnpDlg::SwitchLanguage(Language to)
{
    switch (PrepareLanguageSwitch(to, m_document)) {
    // HandedOver closes with a restart. NotHandedOver closes plainly, so closeEvent asks about
    // unsaved changes. NotNeeded and Failed keep the window open.
    case LanguageSwitch::HandedOver: m_bRestartOnClose = true; [[fallthrough]];
    case LanguageSwitch::NotHandedOver: post(platform::WM_CLOSE, 0, 0); break;
    case LanguageSwitch::NotNeeded:
    case LanguageSwitch::Failed: break;
    }
}

void CZirelUnpDlg::OnLinkOnline(WPARAM, LPARAM) { m_status.OnLinkOnline(); }

void CZirelUnpDlg::OnLinkOffline(WPARAM, LPARAM) { m_status.OnLinkOffline(); }

void CZirelUnpDlg::ShowStatus(KeypadStatus::State state)
{
    const KeypadStatus::Look look = KeypadStatus::LookOf(state);
    m_statusPicture.SetPicture(look.bitmapId, kTransparent);
    m_statusText.setText(platform::LoadString(look.textId));
    // Refreshes the accessible name of the status to match the new text.
    if (m_access)
        m_access->NameStatus();
}

void CZirelUnpDlg::OnReadKeyboard()
{
    // The legend texts stay: they name places on the keypad, which holds
    // none of them; only unsaved keypad settings would be replaced.
    if (!m_status.ConfirmUsable() || !m_document.MayReplaceKeypadSettings())
        return;
    // Every outcome has been shown to the user by the transfer's own boxes.
    KeypadTransfer::Result result = KeypadTransfer::Result::NotStarted;
    static_cast<void>(m_document.Record(
        [this, &result] { result = m_transfer.Read(m_config, [this](int k) { RefreshKeyFace(k); }); }));
    // Only a finished read counts as saved keypad settings; any other result leaves the document's
    // saved state alone.
    if (result == KeypadTransfer::Result::Done)
        m_document.MarkKeypadSettingsSaved();
}

void CZirelUnpDlg::OnWriteKeyboard()
{
    if (!m_status.ConfirmUsable())
        return;
    // What the keypad holds is kept, so closing loses none of its settings;
    // the legend texts are not in the keypad and stay as saved as they were.
    if (m_transfer.Write(m_config) == KeypadTransfer::Result::Done)
        m_document.MarkKeypadSettingsSaved();
}

// Link results and progress go straight to the transfer that is running.
void CZirelUnpDlg::OnLinkResult(WPARAM wParam, LPARAM lParam) { m_transfer.OnLinkResult(wParam, lParam); }

void CZirelUnpDlg::OnLinkProgress(WPARAM wParam, LPARAM lParam) { m_transfer.OnLinkProgress(wParam, lParam); }

}  // namespace velno
