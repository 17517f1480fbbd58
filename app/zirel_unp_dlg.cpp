#include "app/zirel_unp_dlg.h"

#include "app/about_dlg.h"
#include "app/bitmaps.h"
#include "app/card_set_dlg.h"
#include "app/file_commands.h"
#include "app/handover.h"
#include "app/keyboard_dlg.h"
#include "app/legend_dlg.h"
#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/dialog_units.h"
#include "app/platform/language.h"
#include "app/platform/resources.h"
#include "app/platform/shell.h"
#include "app/voice_set_dlg.h"
#include "model/keypad_geometry.h"
#include "model/shift_caps_tracker.h"
#include <velno/hid_interfaces.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

namespace velno {
namespace {

constexpr const char* kMainMenu = "menu 128";
constexpr const char* kKeyMenu = "menu 166";
constexpr const char* kDialog = "dialog 102";

const QColor kTransparent(255, 255, 255);

// How often a keypad whose open was refused is looked at again.
constexpr std::chrono::milliseconds kAccessCheckInterval{1000};

constexpr int kToolBarFirstCommand = ID_FILE_NEW;  // 32788 .. 32795 in button order
constexpr int kToolBarButtons = 8;
constexpr QSize kToolBarButtonSize(48, 60);
constexpr QSize kToolBarImageSize(32, 32);
constexpr int kMaxToolTip = 79;

// The client area and the controls that reach its edges, in dialog units,
// as placed for English. The Chinese window is another size; its frame and
// description keep the English margins to the window's edges.
constexpr QSize kEnglishClient(335, 274);
constexpr QSize kChineseClient(339, 267);
constexpr QRect kKeypadFrame(6, 27, 323, 240);
constexpr QRect kDescription(11, 221, 311, 44);

// Sub-menus of menu 128 and of the key pop-up, by their ids in the texts.
constexpr int kFileMenu = 1;
constexpr int kSettingMenu = 2;
constexpr int kLanguageMenu = 3;
constexpr int kHelpMenu = 4;
constexpr int kSwitchLayerMenu = 1;

struct Faces {
    int normal;
    int pressed;
    int hover;
};

Faces FacesOf(KeyFace face)
{
    switch (face) {
    case KeyFace::Tall: return {IDB_KEY_FACE_TALL_NORMAL, IDB_KEY_FACE_TALL_PRESSED, IDB_KEY_FACE_TALL_HOVER};
    case KeyFace::Wide: return {IDB_KEY_FACE_WIDE_NORMAL, IDB_KEY_FACE_WIDE_PRESSED, IDB_KEY_FACE_WIDE_HOVER};
    case KeyFace::Normal: break;
    }
    return {IDB_KEY_FACE_NORMAL, IDB_KEY_FACE_PRESSED, IDB_KEY_FACE_HOVER};
}

QString ToolTipText(int id)
{
    // A string may hold a status-bar prompt before its tool tip.
    QString text = platform::LoadString(id);
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        text = text.mid(lineFeed + 1);
    return text.left(kMaxToolTip);
}

bool IsKeyControl(WPARAM id)
{
    return id >= CZirelUnpDlg::IDC_KEY_FIRST && id < CZirelUnpDlg::IDC_KEY_FIRST + KeyCount;
}

}  // namespace

QString CutDescription(const QString& text, int textWidth, int boxWidth)
{
    if (textWidth <= boxWidth)
        return text;
    const long long estimate = static_cast<long long>(boxWidth) * text.size() / textWidth - 10;
    QString kept = text.left(estimate > 0 ? static_cast<qsizetype>(estimate) : 0);
    // The last "+" may be a name's own ("n_+"), not a separator's.
    kept.truncate(kept.lastIndexOf(QLatin1Char('+')) + 1);
    return kept + QStringLiteral(" ...");
}

CZirelUnpDlg::CZirelUnpDlg(KeyboardConfig& config, const KeyNameTable& keyNames, QWidget* parent)
    : MessageWindowBase(parent,
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_config(config)
    , m_keyNames(keyNames)
    , m_transfer(m_link, this)
    , m_menuBar(this)
    , m_client(this)
    , m_wndToolBar(&m_client)
    , m_keypadFrame(&m_client)
    , m_layerGroup(&m_client)
    , m_layerSelector(&m_client)
    , m_statusText(&m_client)
    , m_statusPicture(&m_client)
    , m_description(&m_client)
    , m_history(config, m_legendTexts, [this] { RefreshAllKeyFaces(); })
{
    setFont(platform::DialogFont());
    // "[*]" shows the mark of unsaved changes, and nothing otherwise.
    setWindowTitle(platform::ResourceText(kDialog, 0) + QStringLiteral("[*]"));
    connect(&m_history, &CEditHistory::modifiedChanged, this, &QWidget::setWindowModified);
    setWindowIcon(ApplicationIcon());

    for (int k = 0; k < KeyCount; ++k) {
        CButtonCtrl& key = KeyButton(k);
        key.setParent(&m_client);
        const Faces faces = FacesOf(KeypadKey(k).face);
        // Every face is compiled in; a missing one shows as a plain button.
        static_cast<void>(key.LoadFaces(faces.normal, faces.pressed, faces.hover));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(&m_menuBar);
    layout->addWidget(&m_client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CreateMenuBar();
    PlaceControls();
    OnInitDialog();
}

CZirelUnpDlg::~CZirelUnpDlg()
{
    // The link's worker posts to this window until it has stopped.
    m_link.Close();
    qApp->removeEventFilter(this);
}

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
    const platform::DialogUnits dlu(font());
    const bool chinese = platform::LanguageInForce() == Language::SimplifiedChinese;
    const QSize client = chinese ? kChineseClient : kEnglishClient;
    // What the window has more than the English one widens the frame and
    // the description, and moves the description down with the frame's
    // bottom (a negative difference narrows and moves up).
    const QSize more = client - kEnglishClient;
    const QRect frame = kKeypadFrame.adjusted(0, 0, more.width(), more.height());
    const QRect description = kDescription.adjusted(0, more.height(), more.width(), more.height());

    // The tool bar is as high as its buttons and its margins in pixels,
    // whatever the font: every control below it, and the window's bottom,
    // move down by as much as it would reach into the frame.
    const QMargins toolBarMargins = m_wndToolBar.layout()->contentsMargins();
    const int toolBarBottom = kToolBarButtonSize.height() + toolBarMargins.top() + toolBarMargins.bottom();
    const int down = std::max(0, toolBarBottom - dlu.Y(frame.y()));
    const auto place = [&dlu, down](int x, int y, int width, int height) {
        return dlu.Rect(x, y, width, height).translated(0, down);
    };
    m_client.setFixedSize(dlu.Size(client.width(), client.height()) + QSize(0, down));

    m_keypadFrame.setGeometry(place(frame.x(), frame.y(), frame.width(), frame.height()));
    m_layerGroup.setTitle(platform::ResourceText(kDialog, IDC_LAYER_GROUP));
    m_layerGroup.setGeometry(place(18, 32, 66, 32));
    // The height is the drop-down's; the closed box is one line high.
    const QRect selector = place(26, 45, 48, 30);
    m_layerSelector.setGeometry(selector.x(), selector.y(), selector.width(), m_layerSelector.sizeHint().height());
    m_statusPicture.setGeometry(place(106, 39, 54, 18));
    m_statusText.setGeometry(place(163, 44, 55, 8));
    m_statusText.setTextFormat(Qt::PlainText);

    for (int k = 0; k < KeyCount; ++k) {
        const KeyRect key = KeypadKey(k).rect;
        KeyButton(k).setGeometry(place(key.x, key.y, key.width, key.height));
    }

    m_description.setGeometry(place(description.x(), description.y(), description.width(), description.height()));
    m_description.setReadOnly(true);
    m_description.setFrameShape(QFrame::Box);
    m_description.setLineWrapMode(QPlainTextEdit::NoWrap);
    m_description.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QAction* CZirelUnpDlg::AddMenuCommand(QMenu& menu, int commandId)
{
    // The text after the tab only shows a shortcut: no shortcut is set, as
    // several of them would write to the keypad or drop edits unasked.
    QAction* action = menu.addAction(platform::ResourceText(kMainMenu, commandId));
    action->setData(commandId);
    return action;
}

void CZirelUnpDlg::ConnectCommand(QAction* action, int commandId)
{
    // The menu bar and the tool bar send the same commands.
    static const std::pair<int, void (CZirelUnpDlg::*)()> handlers[] = {
        {ID_FILE_NEW, &CZirelUnpDlg::OnNew},
        {ID_FILE_OPEN, &CZirelUnpDlg::OnOpen},
        {ID_FILE_SAVE, &CZirelUnpDlg::OnSave},
        {ID_FILE_PRINT_LEGENDS, &CZirelUnpDlg::OnPrintLegends},
        {ID_READ_KEYBOARD, &CZirelUnpDlg::OnReadKeyboard},
        {ID_WRITE_KEYBOARD, &CZirelUnpDlg::OnWriteKeyboard},
        {ID_CARD_SETTING, &CZirelUnpDlg::OnCardSetting},
        {ID_KEY_PROPERTY, &CZirelUnpDlg::OnKeyProperty},
        {ID_CLEAR_ALL_SETTING, &CZirelUnpDlg::OnClearAll},
        {ID_LANGUAGE_CHINESE, &CZirelUnpDlg::OnLanguageChinese},
        {ID_LANGUAGE_ENGLISH, &CZirelUnpDlg::OnLanguageEnglish},
        {ID_USER_MANUAL, &CZirelUnpDlg::OnUserManual},
        {ID_ABOUT, &CZirelUnpDlg::OnAbout},
        {ID_QUIT, &CZirelUnpDlg::OnQuit},
    };
    for (const auto& [id, handler] : handlers) {
        if (id == commandId) {
            connect(action, &QAction::triggered, this, handler);
            return;
        }
    }
}

void CZirelUnpDlg::CreateMenuBar()
{
    const auto add = [this](QMenu& menu, int commandId) { ConnectCommand(AddMenuCommand(menu, commandId), commandId); };
    QMenu* file = m_menuBar.addMenu(platform::ResourceText(kMainMenu, kFileMenu));
    add(*file, ID_FILE_NEW);
    add(*file, ID_FILE_OPEN);
    file->addSeparator();
    add(*file, ID_FILE_SAVE);
    file->addSeparator();
    add(*file, ID_FILE_PRINT_LEGENDS);
    file->addSeparator();
    add(*file, ID_QUIT);
    CreateEditMenu();
    QMenu* setting = m_menuBar.addMenu(platform::ResourceText(kMainMenu, kSettingMenu));
    add(*setting, ID_READ_KEYBOARD);
    add(*setting, ID_WRITE_KEYBOARD);
    setting->addSeparator();
    add(*setting, ID_CARD_SETTING);
    setting->addSeparator();
    add(*setting, ID_KEY_PROPERTY);
    setting->addSeparator();
    add(*setting, ID_CLEAR_ALL_SETTING);
    QMenu* language = m_menuBar.addMenu(platform::ResourceText(kMainMenu, kLanguageMenu));
    add(*language, ID_LANGUAGE_CHINESE);
    add(*language, ID_LANGUAGE_ENGLISH);
    QMenu* help = m_menuBar.addMenu(platform::ResourceText(kMainMenu, kHelpMenu));
    add(*help, ID_USER_MANUAL);
    help->addSeparator();
    add(*help, ID_ABOUT);
}

void CZirelUnpDlg::CreateEditMenu()
{
    // Unlike the other commands, these two have working shortcuts: undoing
    // never writes to the keypad or drops an edit.
    QMenu* edit = m_menuBar.addMenu(platform::LoadString(IDS_EDIT_MENU));
    m_pUndo = edit->addAction(platform::LoadString(IDS_UNDO));
    m_pUndo->setData(ID_EDIT_UNDO);
    m_pUndo->setShortcut(QKeySequence::Undo);
    m_pRedo = edit->addAction(platform::LoadString(IDS_REDO));
    m_pRedo->setData(ID_EDIT_REDO);
    m_pRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {m_pUndo, m_pRedo})
        action->setShortcutContext(Qt::WindowShortcut);
    m_pUndo->setEnabled(false);
    m_pRedo->setEnabled(false);
    connect(m_pUndo, &QAction::triggered, this, &CZirelUnpDlg::OnUndo);
    connect(m_pRedo, &QAction::triggered, this, &CZirelUnpDlg::OnRedo);
    connect(&m_history.Stack(), &QUndoStack::canUndoChanged, m_pUndo, &QAction::setEnabled);
    connect(&m_history.Stack(), &QUndoStack::canRedoChanged, m_pRedo, &QAction::setEnabled);
}

void CZirelUnpDlg::OnUndo() { m_history.Stack().undo(); }

void CZirelUnpDlg::OnRedo() { m_history.Stack().redo(); }

void CZirelUnpDlg::CreateToolBar()
{
    m_wndToolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_wndToolBar.setIconSize(kToolBarImageSize);
    m_wndToolBar.setMovable(false);
    m_wndToolBar.setFloatable(false);

    for (int i = 0; i < kToolBarButtons; ++i) {
        const int commandId = kToolBarFirstCommand + i;
        QAction* action = m_wndToolBar.addAction(BitmapIconLeavingOut(IDB_TOOLBAR_FIRST + i, Qt::white),
                                                 platform::LoadString(IDS_TOOLBAR_FIRST + i));
        action->setData(commandId);
        action->setToolTip(ToolTipText(commandId));
        if (QWidget* button = m_wndToolBar.widgetForAction(action))
            button->setFixedSize(kToolBarButtonSize);
        ConnectCommand(action, commandId);
    }
    m_wndToolBar.setGeometry(0, 0, m_client.width(), m_wndToolBar.sizeHint().height());
    m_wndToolBar.raise();
    m_wndToolBar.show();
}

void CZirelUnpDlg::OnInitDialog()
{
    TakeHandover();
    CreateToolBar();

    for (int layer = 0; layer < LayerCount; ++layer)
        m_layerSelector.addItem(platform::LoadString(IDS_LAYER_FIRST + layer));
    m_layerSelector.setCurrentIndex(0);
    // activated: the user's choice only, as the programmatic return to
    // layer 1 after New redraws the faces itself.
    connect(&m_layerSelector, &QComboBox::activated, this, [this] { OnLayerChange(); });

    for (int k = 0; k < KeyCount; ++k) {
        CButtonCtrl& key = KeyButton(k);
        key.Attach(this, IDC_KEY_FIRST + k);
        key.setAutoDefault(false);
        key.resize(key.sizeHint());
        connect(&key, &QPushButton::clicked, this, [this, k] { OnKeyButton(IDC_KEY_FIRST + k); });
    }

    m_statusText.setText(platform::LoadString(IDS_OFFLINE));
    m_statusText.raise();
    m_statusPicture.SetPicture(IDB_USB_OFFLINE, kTransparent);
    // A virtual keypad that cannot serve says so at once: it may never
    // come on-line to say it later.
    static_cast<void>(ShowVirtualKeypadError());
    m_accessCheck.setInterval(kAccessCheckInterval);
    connect(&m_accessCheck, &QTimer::timeout, this, [this] { CheckRefusedKeypad(); });

    // Escape and Enter never reach a control of this window.
    qApp->installEventFilter(this);

    // A configuration handed over by a language switch.
    RefreshAllKeyFaces();
    SetUpKeyboardAccess();

    m_bDeviceOnline = 0;
    static_cast<void>(m_link.Open(this));  // always true
}

bool CZirelUnpDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // While the keyboard walks the menu bar, Enter opens a menu and
        // Escape leaves the bar, as in any menu.
        if (widget != &m_menuBar && (widget == this || isAncestorOf(widget))) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
    }
    const int k = KeyIndexOf(watched);
    if (k >= 0 && event->type() == QEvent::KeyPress && MoveKeyFocus(k, *static_cast<QKeyEvent*>(event)))
        return true;
    if ((k >= 0 || watched == &m_description)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        DescribeFocus(k, *static_cast<QFocusEvent*>(event));
    return MessageWindowBase::eventFilter(watched, event);
}

void CZirelUnpDlg::SetUpKeyboardAccess()
{
    // Tab walks the window top to bottom: the tool bar, the layer selector,
    // the keys as one reads them, the description.
    std::vector<QWidget*> chain;
    for (QAction* action : m_wndToolBar.actions()) {
        QWidget* button = m_wndToolBar.widgetForAction(action);
        if (button == nullptr || action->isSeparator())
            continue;
        button->setFocusPolicy(Qt::TabFocus);
        chain.push_back(button);
    }
    chain.push_back(&m_layerSelector);
    for (const int k : KeysInReadingOrder())
        chain.push_back(&KeyButton(k));
    chain.push_back(&m_description);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The description is read line by line from the keyboard as well.
    m_description.setFocusPolicy(Qt::StrongFocus);
    m_description.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // On Linux Qt names a combo box by the item it shows; what the box is
    // for goes out as its description there, and as its name elsewhere.
    m_layerSelector.setAccessibleName(platform::LoadString(IDS_LAYER_SELECTOR_NAME));
    m_layerSelector.setAccessibleDescription(platform::LoadString(IDS_LAYER_SELECTOR_NAME));
    m_description.setAccessibleName(platform::LoadString(IDS_DESCRIPTION_NAME));
    NameStatus();
    NameAllKeys();
}

int CZirelUnpDlg::KeyIndexOf(const QObject* object) const
{
    for (int k = 0; k < KeyCount; ++k) {
        if (object == &m_keyButtons[static_cast<std::size_t>(k)])
            return k;
    }
    return -1;
}

int CZirelUnpDlg::KeyboardFocusKey() const
{
    return testAttribute(Qt::WA_KeyboardFocusChange) ? KeyIndexOf(QApplication::focusWidget()) : -1;
}

bool CZirelUnpDlg::MoveKeyFocus(int k, const QKeyEvent& event)
{
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    Towards direction = Towards::Left;
    switch (event.key()) {
    case Qt::Key_Left: direction = Towards::Left; break;
    case Qt::Key_Right: direction = Towards::Right; break;
    case Qt::Key_Up: direction = Towards::Up; break;
    case Qt::Key_Down: direction = Towards::Down; break;
    default: return false;
    }
    // At the keypad's edge the arrow is taken all the same: it never leaves
    // the keypad for another control.
    m_keyCursor.Enter(k);
    if (m_keyCursor.Move(direction)) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        KeyButton(m_keyCursor.Key()).setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void CZirelUnpDlg::DescribeFocus(int k, const QFocusEvent& event)
{
    // Once the keyboard is in use, the box describes the key with the focus
    // as it does the key under the pointer, and keeps it while the focus
    // goes on into the box to be read, or to the key's menu.
    if (!testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    if (event.gotFocus()) {
        if (k >= 0)
            ShowKeyDescription(k, true);
    } else if (event.reason() != Qt::PopupFocusReason && QApplication::focusWidget() != &m_description) {
        ShowKeyDescription(k, false);
    }
}

void CZirelUnpDlg::NameKey(int k)
{
    const KeyRecord& key = m_config.keys[static_cast<std::size_t>(k)];
    const QString number = QString::number(k + 1);
    QString name;
    if (key.layerSwitch != 0) {
        name = platform::LoadString(IDS_SWITCH_KEY_ACCESSIBLE_NAME).arg(number, QString::number(key.layerSwitch));
    } else {
        const QString layer = QString::number(m_config.currentLayer + 1);
        const QString names = SequenceText(k, m_config.currentLayer, " + ");
        name = names.isEmpty() ? platform::LoadString(IDS_EMPTY_KEY_ACCESSIBLE_NAME).arg(number, layer)
                               : platform::LoadString(IDS_KEY_ACCESSIBLE_NAME).arg(number, layer, names);
    }
    QString description = DescriptionText(k).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (description.endsWith(u'\n'))
        description.chop(1);
    // Set only when changed: each change is announced to screen readers.
    CButtonCtrl& button = KeyButton(k);
    if (button.accessibleName() != name)
        button.setAccessibleName(name);
    if (button.accessibleDescription() != description)
        button.setAccessibleDescription(description);
}

void CZirelUnpDlg::NameAllKeys()
{
    for (int k = 0; k < KeyCount; ++k)
        NameKey(k);
}

void CZirelUnpDlg::NameStatus()
{
    m_statusText.setAccessibleName(platform::LoadString(IDS_STATUS_NAME).arg(m_statusText.text()));
}

void CZirelUnpDlg::closeEvent(QCloseEvent* event)
{
    // Asked once: a window can be asked to close more than once on its way
    // out. A language switch asks nothing: the edits go with the restart.
    if (m_bRestartOnClose == 0 && !m_bClosing) {
        if (!MaySetAside()) {
            event->ignore();
            return;
        }
        m_bClosing = true;
    }
    if (m_bRestartOnClose == 1) {
        // Once: a window can be asked to close more than once on its way out.
        m_bRestartOnClose = 0;
        RestartProgram();
    }
    MessageWindowBase::closeEvent(event);
}

void CZirelUnpDlg::RestartProgram()
{
    // The program closes whether or not the new instance started.
    static_cast<void>(platform::StartProgramAgain());
}

QString CZirelUnpDlg::SequenceText(int k, int layer, const char* separator) const
{
    const CodeSequence& sequence = m_config.keys[static_cast<std::size_t>(k)].layers[static_cast<std::size_t>(layer)];
    return QString::fromStdString(JoinSequenceNames(m_keyNames, sequence.Codes(), separator));
}

void CZirelUnpDlg::RefreshKeyFace(int k)
{
    const std::int32_t layerSwitch = m_config.keys[static_cast<std::size_t>(k)].layerSwitch;
    KeyButton(k).setText(layerSwitch != 0 ? platform::LoadString(IDS_SWITCH_FACE_BASE + layerSwitch)
                                          : SequenceText(k, m_config.currentLayer, "\r\n"));
    NameKey(k);
}

QString CZirelUnpDlg::DescriptionText(int k) const
{
    const KeyRecord& key = m_config.keys[static_cast<std::size_t>(k)];
    if (key.layerSwitch != 0) {
        return platform::LoadString(IDS_SWITCH_FACE_BASE + key.layerSwitch) + QStringLiteral(" (")
            + platform::LoadString(IDS_LAYER_FIRST - 1 + key.layerSwitch) + QStringLiteral(")");
    }
    QString text;
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (key.layers[static_cast<std::size_t>(layer)].count == 0)
            continue;
        text += platform::LoadString(IDS_LAYER_FIRST + layer) + QStringLiteral(": ") + SequenceText(k, layer, " + ")
            + QStringLiteral("\r\n");
    }
    return text;
}

void CZirelUnpDlg::ShowKeyDescription(int k, bool on)
{
    if (!on) {
        m_description.setPlainText(QString());
        return;
    }
    const QString text = DescriptionText(k);
    const int textWidth = QFontMetrics(m_description.font()).horizontalAdvance(text);
    m_description.setPlainText(CutDescription(text, textWidth, m_description.width()));
}

void CZirelUnpDlg::SelectFirstLayer()
{
    m_layerSelector.setCurrentIndex(0);
    NameAllKeys();  // each name tells the layer shown
}

void CZirelUnpDlg::OnNew()
{
    if (!MaySetAside())
        return;
    KeySet shown;
    static_cast<void>(m_history.Record([this, &shown] {
        shown = ResetKeys(m_config);
        m_legendTexts = {};
    }));
    SelectFirstLayer();
    for (int k : shown)
        RefreshKeyFace(k);
    // A new configuration, of no file yet, with nothing to save.
    m_strFileName.clear();
    m_history.MarkSaved();
}

void CZirelUnpDlg::OnClearAll()
{
    if (ShowMsgBox(IDS_CLEAR_ALL_TITLE, IDS_CLEAR_ALL_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_YESNO) != IDYES)
        return;
    KeySet shown;
    static_cast<void>(m_history.Record([this, &shown] { shown = ResetAll(m_config); }));
    SelectFirstLayer();
    for (int k : shown)
        RefreshKeyFace(k);
}

bool CZirelUnpDlg::MaySetAside()
{
    if (!m_history.Modified())
        return true;
    switch (AskAboutUnsavedChanges()) {
    case IDYES: return SaveTo(m_strFileName);
    case IDNO: return true;
    default: return false;
    }
}

int CZirelUnpDlg::AskAboutUnsavedChanges()
{
    return ShowMsgBox(IDS_UNSAVED_TITLE, IDS_UNSAVED_QUESTION, MSGBOX_ICON_QUESTION | MSGBOX_SAVEDISCARDCANCEL);
}

bool CZirelUnpDlg::SaveTo(const QString& offered)
{
    const QString path = SaveConfigFile(this, m_config, offered);
    if (path.isEmpty())
        return false;
    m_strFileName = path;
    if (!SaveLegendTexts(path, m_legendTexts)) {
        // The .dat holds the keypad settings; the texts are still unsaved.
        m_history.MarkKeypadSettingsSaved();
        return false;
    }
    m_history.MarkSaved();
    return true;
}

void CZirelUnpDlg::RefreshAllKeyFaces()
{
    for (int k = 0; k < KeyCount; ++k)
        RefreshKeyFace(k);
}

void CZirelUnpDlg::OnLayerChange()
{
    KeyboardConfig& config = m_config;
    const int newLayer = m_layerSelector.currentIndex();
    if (newLayer < 0 || newLayer >= LayerCount)
        return;
    const int oldLayer = config.currentLayer;
    config.currentLayer = newLayer;
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[static_cast<std::size_t>(k)];
        if (key.layerSwitch != 0)
            continue;  // a switch key's face does not depend on the layer
        const auto before = key.layers[static_cast<std::size_t>(oldLayer)].Codes();
        const auto after = key.layers[static_cast<std::size_t>(newLayer)].Codes();
        if (!std::ranges::equal(before, after))
            RefreshKeyFace(k);
    }
    NameAllKeys();  // each name tells the layer shown
}

void CZirelUnpDlg::OnKeyButton(int controlId)
{
    m_config.currentKey = controlId - IDC_KEY_FIRST;
    static_cast<void>(m_history.Record([this] {
        CKeyboardDlg board(m_config, m_keyNames, this);
        static_cast<void>(board.DoModal());
    }));
    // Redrawn whatever the board's result: Cancel shows the key as it was.
    RefreshKeyFace(m_config.currentKey);
}

void CZirelUnpDlg::OnOpen()
{
    if (!MaySetAside())
        return;
    QString path;
    static_cast<void>(m_history.Record([this, &path] {
        path = OpenConfigFile(this, m_config, [this](int k) { RefreshKeyFace(k); });
        if (!path.isEmpty())
            m_legendTexts = OpenLegendTexts(path);
    }));
    if (path.isEmpty())
        return;
    m_strFileName = path;
    m_history.MarkSaved();
}

void CZirelUnpDlg::OnSave() { static_cast<void>(SaveTo(m_strFileName)); }

void CZirelUnpDlg::OnPrintLegends()
{
    // The texts typed in the dialog are one change of the document.
    static_cast<void>(m_history.Record([this] {
        CLegendDlg legends(m_config, m_keyNames, m_legendTexts, m_strFileName, this);
        if (m_legendOptions)
            legends.SetOptions(*m_legendOptions);
        static_cast<void>(legends.DoModal());
        m_legendOptions = legends.Options();
    }));
}

void CZirelUnpDlg::OnCardSetting()
{
    static_cast<void>(m_history.Record([this] {
        CCardSetDlg card(m_config, m_keyNames, this);
        static_cast<void>(card.DoModal());
    }));
}

void CZirelUnpDlg::OnKeyProperty()
{
    static_cast<void>(m_history.Record([this] {
        CVoiceSetDlg property(m_config, this);
        static_cast<void>(property.DoModal());
    }));
}

void CZirelUnpDlg::OnKeyRightClick(WPARAM wParam, LPARAM lParam)
{
    if (!IsKeyControl(wParam))
        return;
    m_config.currentKey = static_cast<int>(wParam) - IDC_KEY_FIRST;

    QMenu menu(this);
    const auto add = [](QMenu& into, int commandId) {
        into.addAction(platform::ResourceText(kKeyMenu, commandId))->setData(commandId);
    };
    add(menu, ID_KEY_CLEAR_LAYER);
    add(menu, ID_KEY_CLEAR_ALL);
    QMenu* switchMenu = menu.addMenu(platform::ResourceText(kKeyMenu, kSwitchLayerMenu));
    for (int n = 0; n < LayerCount; ++n)
        add(*switchMenu, ID_KEY_SWITCH_LAYER1 + n);
    menu.addSeparator();
    menu.addAction(platform::LoadString(IDS_COPY_KEY))->setData(ID_KEY_COPY);
    QAction* paste = menu.addAction(platform::LoadString(IDS_PASTE_KEY));
    paste->setData(ID_KEY_PASTE);
    paste->setEnabled(m_copiedKey.has_value());

    // Asked from the keyboard, the menu opens below the key, not wherever
    // the pointer was left.
    const CButtonCtrl& button = KeyButton(m_config.currentKey);
    const QPoint at = lParam == kMenuByKeyboard ? button.mapToGlobal(QPoint(0, button.height())) : QCursor::pos();
    if (const QAction* chosen = menu.exec(at))
        OnKeyMenu(chosen->data().toInt());
}

void CZirelUnpDlg::OnKeyMenu(int commandId)
{
    KeyboardConfig& config = m_config;
    const int k = config.currentKey;
    const KeyRecord& key = config.keys[static_cast<std::size_t>(k)];
    if (commandId == ID_KEY_COPY) {
        // What the key sends on the shown layer, or its switch.
        KeyRecord copied;
        copied.layerSwitch = key.layerSwitch;
        if (key.layerSwitch == 0)
            copied.layers[0] = key.layers[static_cast<std::size_t>(config.currentLayer)];
        m_copiedKey = copied;
        return;
    }
    if (commandId == ID_KEY_PASTE && !m_copiedKey)
        return;
    const bool known = m_history.Record([&config, k, commandId, this] {
        switch (commandId) {
        case ID_KEY_CLEAR_LAYER: ClearLayer(config, k); break;
        case ID_KEY_CLEAR_ALL: ClearKey(config, k); break;
        case ID_KEY_SWITCH_LAYER1:
        case ID_KEY_SWITCH_LAYER1 + 1:
        case ID_KEY_SWITCH_LAYER1 + 2: SetLayerSwitch(config, k, commandId - ID_KEY_CLEAR_ALL); break;
        case ID_KEY_PASTE:
            if (m_copiedKey->layerSwitch != 0)
                SetLayerSwitch(config, k, m_copiedKey->layerSwitch);
            else
                SetKeySequence(config, k, config.currentLayer, m_copiedKey->layers[0].Codes());
            break;
        default: break;
        }
    });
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
    if (const int focused = KeyboardFocusKey(); focused >= 0)
        ShowKeyDescription(focused, true);
    else
        ShowKeyDescription(static_cast<int>(wParam) - IDC_KEY_FIRST, false);
}

void CZirelUnpDlg::OnUserManual()
{
    // The manual of the language in force; a button that does nothing would
    // leave the user guessing, so every failure gets a box.
    const QString fileName = platform::LoadString(IDS_MANUAL_FILE);
    const QStringList folders = platform::DocumentFolders();
    const QString path = platform::FindDocument(folders, fileName);
    if (path.isEmpty()) {
        QStringList lines;
        for (const QString& folder : folders)
            lines << QDir::toNativeSeparators(folder);
        static_cast<void>(ShowMsgBox(platform::LoadString(IDS_MANUAL_TITLE),
                                     platform::LoadString(IDS_MANUAL_NOT_FOUND).arg(fileName, lines.join(u'\n')),
                                     MSGBOX_ICON_ERROR | MSGBOX_OK));
        return;
    }
    if (!platform::OpenDocument(path)) {
        static_cast<void>(ShowMsgBox(platform::LoadString(IDS_MANUAL_TITLE),
                                     platform::LoadString(IDS_MANUAL_NOT_OPENED).arg(QDir::toNativeSeparators(path)),
                                     MSGBOX_ICON_ERROR | MSGBOX_OK));
    }
}

void CZirelUnpDlg::OnAbout()
{
    CAboutDlg about(this);
    static_cast<void>(about.DoModal());
}

void CZirelUnpDlg::OnQuit()
{
    m_bRestartOnClose = 0;
    post(platform::WM_CLOSE, 0, 0);
}

void CZirelUnpDlg::OnLanguageChinese() { SwitchLanguage(true); }

void CZirelUnpDlg::OnLanguageEnglish() { SwitchLanguage(false); }

void CZirelUnpDlg::SwitchLanguage(bool toChinese)
{
    // The language in force is known by the text of the New button.
    const bool runsInEnglish = platform::LoadString(IDS_TOOLBAR_FIRST).compare(u"New", Qt::CaseInsensitive) == 0;
    if (runsInEnglish != toChinese)
        return;

    const QString folder = platform::DataFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return;  // no folder to keep the choice in: nothing to restart for

    const std::filesystem::path file = std::filesystem::path(folder.toStdU16String()) / "Language.ini";
    if (!platform::WriteLanguageFile(file, toChinese ? Language::SimplifiedChinese : Language::English)) {
        static_cast<void>(ShowMsgBox(IDS_WORK_FAILED, IDS_CREATE_FILE_FAILED, MSGBOX_ICON_ERROR | MSGBOX_OK));
        return;
    }
    // The edits go over to the next instance; should that fail, the user
    // is asked about them as on any close.
    if (!WriteHandover(HandoverPath(folder),
                       Handover{m_config, m_history.Saved(), m_strFileName, m_legendTexts, m_history.SavedLegends()})) {
        post(platform::WM_CLOSE, 0, 0);
        return;
    }
    m_bRestartOnClose = 1;
    post(platform::WM_CLOSE, 0, 0);
}

void CZirelUnpDlg::TakeHandover()
{
    const std::optional<Handover> handover =
        velno::TakeHandover(HandoverPath(platform::DataFolder()), QDateTime::currentDateTime());
    if (!handover)
        return;
    ReplaceKeypadSettings(m_config, handover->current, {});
    m_legendTexts = handover->currentLegends;
    m_strFileName = handover->fileName;
    m_history.Restart(handover->saved, handover->savedLegends);
}

void CZirelUnpDlg::OnLinkOnline(WPARAM, LPARAM)
{
    // The link says so after its attempt to open the keypad, whether or not
    // the keypad opened.
    if (m_bDeviceOnline == 1 || m_bAccessRefused || m_virtualKeypadError)
        return;
    if (ShowVirtualKeypadError())
        return;
    if (KeypadOpenError() == std::errc::permission_denied) {
        m_bAccessRefused = true;
        ShowStatus(IDB_USB_OFFLINE, IDS_NO_ACCESS_STATUS);
        m_accessCheck.start();
        return;
    }
    m_bDeviceOnline = 1;
    ShowStatus(IDB_USB_ONLINE, IDS_ONLINE);
}

void CZirelUnpDlg::OnLinkOffline(WPARAM, LPARAM)
{
    if (m_bAccessRefused) {
        m_bAccessRefused = false;
        m_accessCheck.stop();
        ShowStatus(IDB_USB_OFFLINE, IDS_OFFLINE);
        return;
    }
    if (m_bDeviceOnline == 0)
        return;
    m_bDeviceOnline = 0;
    ShowStatus(IDB_USB_OFFLINE, IDS_OFFLINE);
}

void CZirelUnpDlg::CheckRefusedKeypad()
{
    // Access granted while the keypad stays plugged in (an administrator
    // applied the rule): the link keeps its failed open until the keypad is
    // pulled out, so it is opened again here.
    if (!m_link.IsZirelExisted() || KeypadOpenError() == std::errc::permission_denied)
        return;
    m_accessCheck.stop();
    m_bAccessRefused = false;
    static_cast<void>(m_link.ClosePipe());
    static_cast<void>(m_link.CreatePipe());
    m_bDeviceOnline = 1;
    ShowStatus(IDB_USB_ONLINE, IDS_ONLINE);
}

void CZirelUnpDlg::ShowStatus(int bitmapId, int textId)
{
    m_statusPicture.SetPicture(bitmapId, kTransparent);
    m_statusText.setText(platform::LoadString(textId));
    NameStatus();
}

bool CZirelUnpDlg::ShowVirtualKeypadError()
{
    m_virtualKeypadError = VirtualKeypadError();
    if (!m_virtualKeypadError)
        return false;
    ShowStatus(IDB_USB_OFFLINE, IDS_VIRTUAL_KEYPAD_STATUS);
    return true;
}

bool CZirelUnpDlg::KeypadOnline()
{
    if (m_bDeviceOnline == 1)
        return true;
    if (m_virtualKeypadError) {
        const QString file = QString::fromLocal8Bit(qgetenv("VELNO_VIRTUAL_KEYPAD"));
        static_cast<void>(ShowMsgBox(platform::LoadString(IDS_VIRTUAL_KEYPAD_TITLE),
                                     platform::LoadString(IDS_VIRTUAL_KEYPAD_UNUSABLE)
                                         .arg(file, QString::fromStdString(m_virtualKeypadError.message())),
                                     MSGBOX_ICON_ERROR | MSGBOX_OK));
        return false;
    }
    if (m_bAccessRefused) {
        static_cast<void>(ShowMsgBox(IDS_NO_ACCESS_TITLE, IDS_NO_ACCESS, MSGBOX_ICON_ERROR | MSGBOX_OK));
        return false;
    }
    static_cast<void>(ShowMsgBox(IDS_NO_DEVICE_TITLE, IDS_NO_DEVICE, MSGBOX_ICON_ERROR | MSGBOX_OK));
    return false;
}

void CZirelUnpDlg::OnReadKeyboard()
{
    // The legend texts stay: they name places on the keypad, which holds
    // none of them; only unsaved keypad settings would be replaced.
    if (!KeypadOnline() || (m_history.KeypadSettingsModified() && !MaySetAside()))
        return;
    // Every outcome has been shown to the user by the transfer's own boxes.
    KeypadTransfer::Result result = KeypadTransfer::Result::NotStarted;
    static_cast<void>(m_history.Record(
        [this, &result] { result = m_transfer.Read(m_config, [this](int k) { RefreshKeyFace(k); }); }));
    if (result == KeypadTransfer::Result::Done)
        m_history.MarkKeypadSettingsSaved();
}

void CZirelUnpDlg::OnWriteKeyboard()
{
    if (!KeypadOnline())
        return;
    // What the keypad holds is kept, so closing loses none of its settings;
    // the legend texts are not in the keypad and stay as saved as they were.
    if (m_transfer.Write(m_config) == KeypadTransfer::Result::Done)
        m_history.MarkKeypadSettingsSaved();
}

void CZirelUnpDlg::OnLinkResult(WPARAM wParam, LPARAM lParam) { m_transfer.OnLinkResult(wParam, lParam); }

void CZirelUnpDlg::OnLinkProgress(WPARAM wParam, LPARAM lParam) { m_transfer.OnLinkProgress(wParam, lParam); }

}  // namespace velno
