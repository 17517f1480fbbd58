// The commands of the main window, one row each: where the command sits in
// the menu bar, whether the tool bar has it, its keys and its handler. The
// window makes one action per row, which the menu and the tool bar share,
// so a new command is one row here and one handler in the window.
#pragma once

#include <QSize>

#include <map>
#include <span>

class QAction;
class QMenuBar;
class QToolBar;
class QUndoStack;

namespace velno {

class CZirelUnpDlg;

// The menus of the menu bar, in their order.
enum class MainMenu {
    File,
    Edit,
    Setting,
    Language,
    Help,
};

struct MainCommand {
    int id;  // ID_...: the command's number, and its item in menu 128
    MainMenu menu;
    bool separatorBefore;  // a line above the item, within its menu
    int textId;  // the string-table entry of its item; 0: its item of menu 128
    // Its place on the tool bar, whose text, tool tip and art it takes (the
    // string IDS_TOOLBAR_FIRST + slot, bitmap IDB_TOOLBAR_FIRST + slot);
    // kNotOnToolBar when the tool bar lacks it.
    int toolBarSlot;
    // Keys that run it besides those its label shows after a tab ("&Save
    // \tCtrl+S"), as QKeySequence::fromString reads them with ";" between
    // several; empty for none.
    const char* shortcuts;
    void (CZirelUnpDlg::*handler)();
};

inline constexpr int kNotOnToolBar = -1;

// Every command, in menu order.
[[nodiscard]] std::span<const MainCommand> MainCommands();

// The row of command `id`; nullptr when there is none.
[[nodiscard]] const MainCommand* FindMainCommand(int id);

// Makes the action of every command, owned by `window` and connected to its
// handler, with its item in `menuBar`; Undo and Redo are enabled while
// `history` has a step to take. By command id.
[[nodiscard]] std::map<int, QAction*> CreateMainCommands(CZirelUnpDlg& window, QMenuBar& menuBar,
                                                         const QUndoStack& history);

// Every button of the tool bar: 32 x 32 art with its text under it.
inline constexpr QSize kToolBarButtonSize(48, 60);

// Puts the actions of the tool bar's commands on `toolBar`, in its order,
// as buttons of kToolBarButtonSize that stay where they are.
void FillToolBar(QToolBar& toolBar, const std::map<int, QAction*>& actions);

}  // namespace velno
