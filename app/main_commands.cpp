#include "app/main_commands.h"

#include "app/bitmaps.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "app/zirel_unp_dlg.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <vector>

namespace velno {
namespace {

using W = CZirelUnpDlg;
using enum MainMenu;

// The keys a menu label shows run its command; the row adds more (F1 for the
// manual; Undo and Redo, whose labels show none).
constexpr MainCommand kCommands[] = {
    {ID_FILE_NEW, File, false, 0, 0, "", &W::OnNew},
    {ID_FILE_OPEN, File, false, 0, 1, "", &W::OnOpen},
    {ID_FILE_SAVE, File, true, 0, 2, "", &W::OnSave},
    {ID_FILE_PRINT_LEGENDS, File, true, 0, kNotOnToolBar, "", &W::OnPrintLegends},
    {ID_QUIT, File, true, 0, 7, "", &W::OnQuit},
    {ID_EDIT_UNDO, Edit, false, IDS_UNDO, kNotOnToolBar, "Ctrl+Z", &W::OnUndo},
    {ID_EDIT_REDO, Edit, false, IDS_REDO, kNotOnToolBar, "Ctrl+Shift+Z;Ctrl+Y", &W::OnRedo},
    {ID_READ_KEYBOARD, Setting, false, 0, 4, "", &W::OnReadKeyboard},
    {ID_WRITE_KEYBOARD, Setting, false, 0, 3, "", &W::OnWriteKeyboard},
    {ID_CARD_SETTING, Setting, true, 0, 5, "", &W::OnCardSetting},
    {ID_KEY_PROPERTY, Setting, true, 0, kNotOnToolBar, "", &W::OnKeyProperty},
    {ID_CLEAR_ALL_SETTING, Setting, true, 0, kNotOnToolBar, "", &W::OnClearAll},
    {ID_LANGUAGE_CHINESE, Language, false, 0, kNotOnToolBar, "", &W::OnLanguageChinese},
    {ID_LANGUAGE_ENGLISH, Language, false, 0, kNotOnToolBar, "", &W::OnLanguageEnglish},
    {ID_USER_MANUAL, Help, false, 0, 6, "F1", &W::OnUserManual},
    {ID_ABOUT, Help, true, 0, kNotOnToolBar, "", &W::OnAbout},
};

constexpr const char* kMainMenu = "menu 128";
constexpr int kMaxToolTip = 79;
constexpr QSize kToolBarImageSize(32, 32);

QString MenuTitle(MainMenu menu)
{
    // The Edit menu came later than menu 128, whose pop-ups are 1..4.
    switch (menu) {
    case File: return platform::ResourceText(kMainMenu, 1);
    case Edit: return platform::LoadString(IDS_EDIT_MENU);
    case Setting: return platform::ResourceText(kMainMenu, 2);
    case Language: return platform::ResourceText(kMainMenu, 3);
    case Help: break;
    }
    return platform::ResourceText(kMainMenu, 4);
}

// A menu label is "TEXT\tKEYS": the item is named TEXT, and KEYS are the
// keys that run it.
struct MenuLabel {
    QString text;
    QString keys;
};

MenuLabel ReadLabel(const QString& label)
{
    const qsizetype tab = label.indexOf(u'\t');
    if (tab < 0)
        return {label, {}};
    return {label.left(tab).trimmed(), label.mid(tab + 1).trimmed()};
}

// Ctrl+W closes windows in most programs: the keys ask before they write to
// the keypad; the button and the menu item write at once.
class AskBeforeWritingByKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        if (ShowMsgBox(IDS_TRANSFER_TITLE, IDS_WRITE_BY_KEY_QUESTION,
                       MSGBOX_ICON_QUESTION | MSGBOX_YESNO | MSGBOX_DEFAULT_SECOND)
            == IDYES)
            static_cast<QAction*>(watched)->trigger();
        return true;
    }
};

QString ToolTipText(int id)
{
    // A string may hold a status-bar prompt before its tool tip.
    QString text = platform::LoadString(id);
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    if (lineFeed >= 0)
        text = text.mid(lineFeed + 1);
    return text.left(kMaxToolTip);
}

}  // namespace

std::span<const MainCommand> MainCommands() { return kCommands; }

const MainCommand* FindMainCommand(int id)
{
    const auto* row = std::ranges::find(kCommands, id, &MainCommand::id);
    return row == std::end(kCommands) ? nullptr : row;
}

std::map<int, QAction*> CreateMainCommands(CZirelUnpDlg& window, QMenuBar& menuBar, const QUndoStack& history)
{
    std::map<int, QAction*> actions;
    std::map<MainMenu, QMenu*> menus;
    for (const MainCommand& command : kCommands) {
        QMenu*& menu = menus[command.menu];
        if (menu == nullptr)
            menu = menuBar.addMenu(MenuTitle(command.menu));
        else if (command.separatorBefore)
            menu->addSeparator();
        const MenuLabel label = ReadLabel(command.textId != 0 ? platform::LoadString(command.textId)
                                                              : platform::ResourceText(kMainMenu, command.id));
        // Named by its text alone: the keys are the action's shortcut, which
        // the menu shows and screen readers tell apart.
        auto* action = new QAction(label.text, &window);
        action->setData(command.id);
        QList<QKeySequence> keys;
        QStringList spelled = QString::fromLatin1(command.shortcuts).split(u';', Qt::SkipEmptyParts);
        if (!label.keys.isEmpty())
            spelled.prepend(label.keys);
        for (const QString& key : spelled)
            keys << QKeySequence::fromString(key, QKeySequence::PortableText);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (command.toolBarSlot != kNotOnToolBar) {
            // The tool bar has texts and art of its own; the menu shows none of the art.
            action->setIcon(BitmapIconLeavingOut(IDB_TOOLBAR_FIRST + command.toolBarSlot, Qt::white));
            action->setIconVisibleInMenu(false);
            action->setIconText(platform::LoadString(IDS_TOOLBAR_FIRST + command.toolBarSlot));
            action->setToolTip(ToolTipText(command.id));
        }
        QObject::connect(action, &QAction::triggered, &window, command.handler);
        menu->addAction(action);
        actions.emplace(command.id, action);
    }
    QAction* write = actions.at(ID_WRITE_KEYBOARD);
    write->installEventFilter(new AskBeforeWritingByKey(write));
    QAction* undo = actions.at(ID_EDIT_UNDO);
    QAction* redo = actions.at(ID_EDIT_REDO);
    undo->setEnabled(history.canUndo());
    redo->setEnabled(history.canRedo());
    QObject::connect(&history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(&history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    return actions;
}

void FillToolBar(QToolBar& toolBar, const std::map<int, QAction*>& actions)
{
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar.setIconSize(kToolBarImageSize);
    toolBar.setMovable(false);
    toolBar.setFloatable(false);
    std::vector<const MainCommand*> buttons;
    for (const MainCommand& command : kCommands) {
        if (command.toolBarSlot != kNotOnToolBar)
            buttons.push_back(&command);
    }
    std::ranges::sort(buttons, {}, &MainCommand::toolBarSlot);
    for (const MainCommand* command : buttons) {
        QAction* action = actions.at(command->id);
        toolBar.addAction(action);
        if (QWidget* button = toolBar.widgetForAction(action))
            button->setFixedSize(kToolBarButtonSize);
    }
}

}  // namespace velno
