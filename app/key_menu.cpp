/*
 * Builds the key pop-up menu anew on each call, storing each command id in its action's data. It
 * then runs the menu modally and returns the data of the chosen action.
 */
#include "app/key_menu.h"

#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "model/keyboard_config.h"

#include <QAction>
#include <QMenu>

namespace velno {
namespace {

constexpr const char* kKeyMenu = "menu 166";
constexpr int kSwitchLayerMenu = 1;  // the sub-menu, by its id in the texts

}  // namespace

int ChooseFromKeyMenu(QWidget* parent, const QPoint& at, bool canPaste)
{
    QMenu menu(parent);
    const auto add = [](QMenu& into, int commandId) {
        // Item texts come from the menu resource by command id, so each action's text and its
        // returned id share one number.
        into.addAction(platform::ResourceText(kKeyMenu, commandId))->setData(commandId);
    };
    add(menu, ID_KEY_CLEAR_LAYER);
    add(menu, ID_KEY_CLEAR_ALL);
    QMenu* switchMenu = menu.addMenu(platform::ResourceText(kKeyMenu, kSwitchLayerMenu));
    // One switch item per layer, with ids counting up from ID_KEY_SWITCH_LAYER1.
    for (int n = 0; n < LayerCount; ++n)
        add(*switchMenu, ID_KEY_SWITCH_LAYER1 + n);
    menu.addSeparator();
    menu.addAction(platform::LoadString(IDS_COPY_KEY))->setData(ID_KEY_COPY);
    QAction* paste = menu.addAction(platform::LoadString(IDS_PASTE_KEY));
    paste->setData(ID_KEY_PASTE);
    paste->setEnabled(canPaste);
    const QAction* chosen = menu.exec(at);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

}  // namespace velno
