// Shows each of the program's dialogs with a sample configuration on the
// display it is given and saves what the display shows of it, for a person
// to look at: the key set board, the key property dialog, the card
// settings, the about box, a message box of each style and a progress box.
// With --dark, the program's windows under the Fusion style with a dark
// palette, the main window among them, named NAME_dark_LANGUAGE.png.
//
//   dialog_shots [--dark] en|zh FOLDER
#include "app/platform/language.h"
#include "tests/app/dark_palette.h"
#include "tests/app/program_windows.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace velno;
using namespace velno::testing;

namespace {

bool Shoot(QWidget& window, const QString& path, int settleMs)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // Let the first paint reach the server before it is read back.
    QTest::qWait(settleMs);
    const QPixmap shot = window.screen()->grabWindow(window.winId());
    window.hide();
    if (shot.isNull() || !shot.save(path))
        return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool dark = argc == 4 && qstrcmp(argv[1], "--dark") == 0;
    const int first = dark ? 2 : 1;
    if (argc != first + 2 || (qstrcmp(argv[first], "en") != 0 && qstrcmp(argv[first], "zh") != 0)) {
        std::fputs("usage: dialog_shots [--dark] en|zh FOLDER\n", stderr);
        return 2;
    }
    const QString language = QString::fromLatin1(argv[first]);
    const QDir folder(QString::fromLocal8Bit(argv[first + 1]));
    platform::SetLanguageInForce(language == QStringLiteral("zh") ? Language::SimplifiedChinese : Language::English);
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    const QString suffix = (dark ? QStringLiteral("_dark_") : QStringLiteral("_")) + language + QStringLiteral(".png");

    ProgramWindows windows;
    bool shot = true;
    for (const QString& name : ProgramWindows::Names()) {
        // The main window in the light theme is the program's own, shot by
        // the caller.
        const bool main = name == QStringLiteral("main_window");
        if (main && !dark)
            continue;
        const std::unique_ptr<QWidget> window = windows.Make(name);
        // The main window's link needs a moment to find the keypad.
        shot = Shoot(*window, folder.filePath(name + suffix), main ? 1500 : 200) && shot;
    }
    return shot ? 0 : 1;
}
