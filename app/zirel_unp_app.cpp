#include "app/zirel_unp_app.h"

#include "app/bitmaps.h"
#include "app/lazy_arrows_style.h"
#include "app/platform/data_folder.h"
#include "app/platform/language.h"
#include "app/platform/qt_translations.h"
#include "app/platform/resources.h"
#include "app/zirel_unp_dlg.h"

#include <QApplication>

namespace velno {

CZirelUnpApp& App()
{
    static CZirelUnpApp app;
    return app;
}

void CZirelUnpApp::PrepareStart(const std::filesystem::path& dataFolder, Language systemLanguage)
{
    InitDefaults(m_config);
    // Taken before Language.ini is looked at: the key names follow the
    // system's language whatever the user chose for the rest.
    const StringTable& systemStrings = BuiltInStrings(systemLanguage);
    m_keyNames.Load([&systemStrings](int id) { return systemStrings.Get(id); });

    Language inForce = systemLanguage;
    if (const std::optional<std::uint32_t> stored = platform::ReadLanguageFile(dataFolder / "Language.ini")) {
        if (const std::optional<Language> chosen = platform::LanguageFromIdentifier(*stored))
            inForce = *chosen;
    }
    platform::SetLanguageInForce(inForce);
}

void CZirelUnpApp::SetUpApplication(QApplication& application)
{
    QApplication::setApplicationName(QStringLiteral("VelnoU"));
    // The desktop entry's id: window grouping, and the Wayland app id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velno.VelnoU"));
    UseLazyArrowsStyle();
    application.setWindowIcon(ApplicationIcon());
}

void CZirelUnpApp::Start()
{
    PrepareStart(platform::DataFolder().toStdString(), platform::SystemDefaultLanguage());
    // Without them Qt's own dialogs stay English, which the program can live with.
    static_cast<void>(platform::InstallQtTranslations(platform::LanguageInForce()));
}

bool CZirelUnpApp::InitInstance()
{
    Start();
    CZirelUnpDlg dialog(m_config, m_keyNames);
    dialog.DoModal();
    return false;
}

}  // namespace velno
