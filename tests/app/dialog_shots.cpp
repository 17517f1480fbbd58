// Shows each of the program's dialogs with a sample configuration on the
// display it is given and saves what the display shows of it, for a person
// to look at: the key set board, the key property dialog, the card settings
// and a progress box.
//
//   dialog_shots en|zh FOLDER
#include "app/card_set_dlg.h"
#include "app/keyboard_dlg.h"
#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/voice_set_dlg.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <optional>

using namespace velno;

namespace {

bool Shoot(QWidget& window, const QString& path)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Let the first paint reach the server before it is read back.
    QTest::qWait(200);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    window.hide();
    if (shot.isNull() || !shot.save(path))
        return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

void SampleConfig(KeyboardConfig& config)
{
    InitDefaults(config);
    const KeyCode sequence[] = {54, 42, 54, 42, 113, 53};  // LShift a LShift a Delay0.5s Enter
    AssignCodes(config.keys[4].layers[0], sequence);
    config.currentKey = 4;
    config.keyProperty = {1, 1, 1};
    config.tracks[1].enterAtEnd = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3 || (qstrcmp(argv[1], "en") != 0 && qstrcmp(argv[1], "zh") != 0)) {
        std::fputs("usage: dialog_shots en|zh FOLDER\n", stderr);
        return 2;
    }
    const Language language = qstrcmp(argv[1], "zh") == 0 ? Language::SimplifiedChinese : Language::English;
    const QString suffix = QStringLiteral("_%1.png").arg(QString::fromLatin1(argv[1]));
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    platform::SetLanguageInForce(language);
    KeyNameTable names;
    names.Load([language](int id) -> std::optional<std::string> {
        const QString text = platform::LoadString(language, id);
        return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    });
    KeyboardConfig config;
    SampleConfig(config);

    bool shot = true;
    {
        CKeyboardDlg board(config, names);
        shot = Shoot(board, folder.filePath(QStringLiteral("key_set_board") + suffix)) && shot;
    }
    {
        CVoiceSetDlg property(config);
        shot = Shoot(property, folder.filePath(QStringLiteral("key_property") + suffix)) && shot;
    }
    {
        CCardSetDlg card(config, names);
        shot = Shoot(card, folder.filePath(QStringLiteral("card_setting") + suffix)) && shot;
    }
    {
        CMsgBox progress;
        progress.SetMessage(platform::LoadString(44), platform::LoadString(45), MSGBOX_ICON_PROGRESS | MSGBOX_PROGRESS);
        progress.post(WM_MSGBOX_PROGRESS, 35, 0);
        shot = Shoot(progress, folder.filePath(QStringLiteral("progress_box") + suffix)) && shot;
    }
    return shot ? 0 : 1;
}
