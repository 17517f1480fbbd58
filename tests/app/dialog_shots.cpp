// Shows each of the program's dialogs with a sample configuration on the
// display it is given and saves what the display shows of it, for a person
// to look at: the key set board, the key property dialog, the card
// settings, the legend printing dialog (also with every layer, on the
// second of their pages: print_legends_pages), the about box, a message box
// of each style and a progress box.
// With --dark, the program's windows under the Fusion style with a dark
// palette, the main window among them, named NAME_dark_LANGUAGE.png. In
// both themes also the main window with an unsaved change and a key focused
// from the keyboard (main_window_edited), and its Edit menu (edit_menu).
//
//   dialog_shots [--dark] en|zh FOLDER
#include "app/legend_dlg.h"
#include "app/platform/language.h"
#include "app/zirel_unp_dlg.h"
#include "tests/app/dark_palette.h"
#include "tests/app/program_windows.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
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

// The title as the desktop shows it: "[*]" becomes the mark of unsaved
// changes, or nothing.
QString ShownTitle(const QWidget& window)
{
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
}

// The main window with an unsaved change and a key given the focus from the
// keyboard, under a caption drawn with its title (a virtual X server has no
// window manager to draw one), and its Edit menu open.
bool ShootEditedMainWindow(ProgramWindows& windows, const QDir& folder, const QString& suffix)
{
    const std::unique_ptr<QWidget> made = windows.Make(QStringLiteral("main_window"));
    auto& window = static_cast<CZirelUnpDlg&>(*made);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    KeyboardConfig& config = windows.Config();
    static_cast<void>(window.Document().History().Record([&config] { SetLayerSwitch(config, 7, 2); }));
    window.RefreshKeyFace(7);
    window.activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(&window));
    // Moved there by an arrow key, as a user would: the focus ring shows.
    window.KeyButton(4).setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&window.KeyButton(4), Qt::Key_Right);
    QTest::qWait(1500);
    const QPixmap content = window.screen()->grabWindow(window.winId());
    constexpr int kCaption = 26;
    QPixmap framed(content.width(), content.height() + kCaption);
    framed.fill(QColor(0x3c, 0x44, 0x4c));
    {
        QPainter painter(&framed);
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, 0, content.width() - 20, kCaption), Qt::AlignVCenter | Qt::AlignLeft,
                         ShownTitle(window));
        painter.drawPixmap(0, kCaption, content);
    }
    const QString edited = folder.filePath(QStringLiteral("main_window_edited") + suffix);
    bool shot = !content.isNull() && framed.save(edited);
    if (shot)
        std::printf("%s\n", qPrintable(edited));

    QMenu* edit = window.MenuBar().actions().value(1) ? window.MenuBar().actions()[1]->menu() : nullptr;
    if (edit == nullptr)
        return false;
    edit->popup(window.mapToGlobal(window.MenuBar().actionGeometry(window.MenuBar().actions()[1]).bottomLeft()));
    if (!QTest::qWaitForWindowExposed(edit))
        return false;
    QTest::qWait(300);
    const QPixmap menu = edit->screen()->grabWindow(edit->winId());
    edit->hide();
    const QString menuPath = folder.filePath(QStringLiteral("edit_menu") + suffix);
    if (menu.isNull() || !menu.save(menuPath))
        return false;
    std::printf("%s\n", qPrintable(menuPath));
    window.hide();
    return shot;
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
    shot = ShootEditedMainWindow(windows, folder, suffix) && shot;
    {
        const std::unique_ptr<QWidget> made = windows.Make(QStringLiteral("print_legends"));
        auto& legends = static_cast<CLegendDlg&>(*made);
        legends.LayerChoice().setCurrentIndex(LayerCount);
        legends.SizeChoice().setValue(25.0);
        legends.ShowPage(1);
        shot = Shoot(legends, folder.filePath(QStringLiteral("print_legends_pages") + suffix), 200) && shot;
    }
    return shot ? 0 : 1;
}
