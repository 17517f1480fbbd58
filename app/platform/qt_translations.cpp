#include "app/platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velno::platform {

bool InstallQtTranslations(Language language)
{
    if (language != Language::SimplifiedChinese)
        return true;
    // Lives as long as the application that uses it.
    static QTranslator translator;
    if (!translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

}  // namespace velno::platform
