/*
 * Opens the user manual with the desktop. It looks up the manual's file name in the list of
 * document folders, and shows an error box if the file is not found or cannot be opened.
 */
#include "app/user_manual.h"

#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/platform/shell.h"
#include "app/resource_ids.h"

#include <QDir>
#include <QStringList>

namespace velno {

void OpenUserManual()
{
    const QString fileName = platform::LoadString(IDS_MANUAL_FILE);
    const QStringList folders = platform::DocumentFolders();
    const QString path = platform::FindDocument(folders, fileName);
    // Not found in any folder: the box names the file and lists every folder searched, one per
    // line, in the platform's separator style.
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

}  // namespace velno
