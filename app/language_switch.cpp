#include "app/language_switch.h"

#include "app/msg_box.h"
#include "app/platform/data_folder.h"
#include "app/platform/language.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace velno {

LanguageSwitch PrepareLanguageSwitch(Language to, const ConfigDocument& document)
{
    // The language in force is known by the text of the New button.
    const QString newInForce = platform::LoadString(IDS_TOOLBAR_FIRST);
    if (newInForce.compare(platform::LoadString(to, IDS_TOOLBAR_FIRST), Qt::CaseInsensitive) == 0)
        return LanguageSwitch::NotNeeded;

    const QString folder = platform::DataFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return LanguageSwitch::Failed;  // no folder to keep the choice in: nothing to restart for

    const std::filesystem::path file = std::filesystem::path(folder.toStdU16String()) / "Language.ini";
    if (!platform::WriteLanguageFile(file, to)) {
        static_cast<void>(ShowMsgBox(IDS_WORK_FAILED, IDS_CREATE_FILE_FAILED, MSGBOX_ICON_ERROR | MSGBOX_OK));
        return LanguageSwitch::Failed;
    }
    // The edits go over to the next instance; should that fail, the user
    // is asked about them as on any close.
    return document.WriteHandover(folder) ? LanguageSwitch::HandedOver : LanguageSwitch::NotHandedOver;
}

}  // namespace velno
