// Every window and dialog of the program, made as the program makes them
// and filled from one sample configuration, for the tests and screenshots
// that look at all of them: the main window, the key set board, the card
// settings, the key property dialog, the legend printing dialog, the about
// box, a message box of each style and the progress box. The main window
// looks for the keypad named in VELNO_VIRTUAL_KEYPAD, which the caller sets.
#pragma once

#include "app/about_dlg.h"
#include "app/card_set_dlg.h"
#include "app/keyboard_dlg.h"
#include "app/legend_dlg.h"
#include "app/msg_box.h"
#include "app/platform/language.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "app/voice_set_dlg.h"
#include "app/zirel_unp_dlg.h"
#include "model/key_name_table.h"
#include "model/keyboard_config.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace velno::testing {

// A box that does not beep as it is shown.
class QuietMsgBox : public CMsgBox {
protected:
    void SoundBeep() override { }
};

class ProgramWindows {
public:
    // The windows in the language in force, whose key names they show.
    ProgramWindows()
    {
        const Language language = platform::LanguageInForce();
        m_names.Load([language](int id) -> std::optional<std::string> {
            const QString text = platform::LoadString(language, id);
            return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
        });
        InitDefaults(m_config);
        // LShift a LShift a Delay0.5s Enter on key 4, as a user would set it.
        const KeyCode sequence[] = {54, 42, 54, 42, 113, 53};
        AssignCodes(m_config.keys[4].layers[0], sequence);
        m_config.currentKey = 4;
        m_config.keyProperty = {1, 1, 1};
        m_config.tracks[1].enterAtEnd = 0;
        // Typed legends: a word, one left blank, one in Chinese.
        m_legends.SetCustom(0, 0, "Coffee");
        m_legends.SetCustom(0, 1, "");
        m_legends.SetCustom(0, 8, "咖啡");
    }

    // The name of each window, as its screenshot is named.
    [[nodiscard]] static QStringList Names()
    {
        return {QStringLiteral("main_window"),       QStringLiteral("key_set_board"),  QStringLiteral("card_setting"),
                QStringLiteral("key_property"),      QStringLiteral("about_box"),      QStringLiteral("error_box"),
                QStringLiteral("notice_box"),        QStringLiteral("question_box"),   QStringLiteral("ok_cancel_box"),
                QStringLiteral("save_question_box"), QStringLiteral("three_line_box"), QStringLiteral("progress_box"),
                QStringLiteral("print_legends")};
    }

    // Window `name`, not shown yet; a box lays itself out as it is shown.
    [[nodiscard]] std::unique_ptr<QWidget> Make(const QString& name)
    {
        if (name == QStringLiteral("main_window")) {
            auto window = std::make_unique<CZirelUnpDlg>(m_config, m_names);
            for (int k = 0; k < KeyCount; ++k)
                window->RefreshKeyFace(k);
            window->ShowKeyDescription(4, true);
            return window;
        }
        if (name == QStringLiteral("key_set_board"))
            return std::make_unique<CKeyboardDlg>(m_config, m_names);
        if (name == QStringLiteral("card_setting"))
            return std::make_unique<CCardSetDlg>(m_config, m_names);
        if (name == QStringLiteral("key_property"))
            return std::make_unique<CVoiceSetDlg>(m_config);
        if (name == QStringLiteral("print_legends"))
            return std::make_unique<CLegendDlg>(m_config, m_names, m_legends, QString());
        if (name == QStringLiteral("about_box"))
            return std::make_unique<CAboutDlg>();
        if (name == QStringLiteral("error_box"))
            return Box(IDS_NO_DEVICE_TITLE, platform::LoadString(IDS_NO_DEVICE), MSGBOX_ICON_ERROR | MSGBOX_OK);
        if (name == QStringLiteral("notice_box"))
            return Box(IDS_TRANSFER_TITLE, platform::LoadString(IDS_WRITE_DONE), MSGBOX_ICON_NOTICE | MSGBOX_OK);
        if (name == QStringLiteral("question_box"))
            return Box(IDS_CLEAR_ALL_TITLE, platform::LoadString(IDS_CLEAR_ALL_QUESTION),
                       MSGBOX_ICON_QUESTION | MSGBOX_YESNO);
        if (name == QStringLiteral("ok_cancel_box"))
            return Box(IDS_CLEAR_ALL_TITLE, platform::LoadString(IDS_CLEAR_ALL_QUESTION),
                       MSGBOX_ICON_QUESTION | MSGBOX_OKCANCEL);
        if (name == QStringLiteral("save_question_box"))
            return Box(IDS_UNSAVED_TITLE, platform::LoadString(IDS_UNSAVED_QUESTION),
                       MSGBOX_ICON_QUESTION | MSGBOX_SAVEDISCARDCANCEL);
        if (name == QStringLiteral("three_line_box")) {
            const QString text = platform::LoadString(IDS_MANUAL_NOT_FOUND)
                                     .arg(platform::LoadString(IDS_MANUAL_FILE),
                                          QDir::toNativeSeparators(QStringLiteral("/usr/bin\n/usr/share/doc/velnou")));
            return Box(IDS_MANUAL_TITLE, text, MSGBOX_ICON_ERROR | MSGBOX_OK);
        }
        if (name == QStringLiteral("progress_box")) {
            auto box = Box(IDS_TRANSFER_TITLE, platform::LoadString(IDS_TRANSFER_RUNNING),
                           MSGBOX_ICON_PROGRESS | MSGBOX_PROGRESS);
            box->post(WM_MSGBOX_PROGRESS, 35, 0);
            return box;
        }
        return nullptr;
    }

    [[nodiscard]] KeyboardConfig& Config() { return m_config; }

private:
    static std::unique_ptr<QuietMsgBox> Box(int titleId, const QString& text, int style)
    {
        auto box = std::make_unique<QuietMsgBox>();
        box->SetMessage(platform::LoadString(titleId), text, style);
        return box;
    }

    KeyboardConfig m_config;
    KeyNameTable m_names;
    legend::LegendTexts m_legends;
};

}  // namespace velno::testing
