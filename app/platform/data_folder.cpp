#include "app/platform/data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace velno::platform {

QString DataFolder()
{
    // Without a per-user folder the name alone remains, relative to the
    // working folder, rather than a folder nobody chose.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QStringLiteral("VelnoU") : QDir(base).filePath(QStringLiteral("VelnoU"));
}

}  // namespace velno::platform
