// Qt's own dialogs speak the program's language.
#include "app/platform/qt_translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace velno {
namespace {

// The texts of the buttons of a file dialog built the way the program's are.
QStringList OpenDialogButtons()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

bool AnyChinese(const QStringList& texts)
{
    for (const QString& text : texts) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
                return true;
        }
    }
    return false;
}

// In this order: a translation once installed stays for the process.
TEST(QtTranslations, EnglishThenChinese)
{
    EXPECT_TRUE(platform::InstallQtTranslations(Language::English));
    const QStringList english = OpenDialogButtons();
    EXPECT_FALSE(AnyChinese(english)) << english.join(u", ").toStdString();

    ASSERT_TRUE(platform::InstallQtTranslations(Language::SimplifiedChinese))
        << "Qt's Chinese translations (qtbase_zh_CN.qm) are missing";
    const QStringList chinese = OpenDialogButtons();
    EXPECT_TRUE(AnyChinese(chinese)) << chinese.join(u", ").toStdString();
}

}  // namespace
}  // namespace velno

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
