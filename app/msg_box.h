// The program's own message, question and progress box.
//
// Every message, question and progress display of the program goes through
// CMsgBox. A box is used for one modal run: SetMessage, then DoModal. A
// progress box cannot be closed by the user at all; its owner feeds it the
// percentage done with WM_MSGBOX_PROGRESS and ends it with WM_MSGBOX_CLOSE.
#pragma once

#include "app/bitmaps.h"
#include "app/platform/posted_messages.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <memory>
#include <span>

class QProgressBar;
class QPushButton;

namespace velno {

// Posted by the owner of a box to end its modal run with result 1. wParam
// and lParam are not looked at.
inline constexpr UINT WM_MSGBOX_CLOSE = 0x101C;
// Posted by the owner of a box: wParam = percent done (0..100).
inline constexpr UINT WM_MSGBOX_PROGRESS = 0x101D;

// The style word: the low four bits choose the buttons or the bar, bits 4..7
// the icon; the two are added.
inline constexpr int MSGBOX_OK = 1;
inline constexpr int MSGBOX_OKCANCEL = 2;
inline constexpr int MSGBOX_YESNO = 3;
inline constexpr int MSGBOX_PROGRESS = 4;
// Save (IDYES), Discard (IDNO), Cancel (IDCANCEL): the question before
// unsaved changes would be lost.
inline constexpr int MSGBOX_SAVEDISCARDCANCEL = 5;
// With MSGBOX_YESNO: No is the default button, and has the focus.
inline constexpr int MSGBOX_DEFAULT_SECOND = 0x100;
inline constexpr int MSGBOX_ICON_QUESTION = 0x10;
inline constexpr int MSGBOX_ICON_NOTICE = 0x20;
inline constexpr int MSGBOX_ICON_ERROR = 0x30;
inline constexpr int MSGBOX_ICON_PROGRESS = 0x40;

// Results of DoModal, and the ids of the buttons that give them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The icon of a box whose style word has the icon bits `iconStyle`
// (style & 0xF0): 0x10, 0x30 and 0x40 have their own, any other value shows
// the notice icon.
[[nodiscard]] QIcon MsgBoxIcon(int iconStyle);
[[nodiscard]] int MsgBoxIconId(int iconStyle);

class CMsgBox : public platform::MessageWindowBase<CMsgBox, QDialog> {
    Q_OBJECT

public:
    // Control ids of the template.
    static constexpr int IDC_PANEL = 1104;
    static constexpr int IDC_ICON = 1102;
    static constexpr int IDC_TEXT = 1103;
    static constexpr int IDC_PROGRESS = 50000;

    CMsgBox();
    ~CMsgBox() override;

    // Called once, before the modal run; title and text come from the string
    // table in the language in force.
    void SetMessage(const QString& title, const QString& text, int style);

    // 1: "Ok", Enter on a box whose focus is on no button, or WM_MSGBOX_CLOSE;
    // 2: "Cancel", Esc or the caption's close button (never in progress
    // style); 6: "&Yes"; 7: "&No".
    int DoModal() { return exec(); }

    static std::span<const platform::MessageMapEntry<CMsgBox>> MessageMap();

    void reject() override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The error beep every box sounds as it is shown, whatever its style.
    virtual void SoundBeep();

private:
    void OnInitDialog();
    void OnMsgBoxClose(WPARAM wParam, LPARAM lParam);
    void OnMsgBoxProgress(WPARAM wParam, LPARAM lParam);
    [[nodiscard]] bool IsProgressBox() const { return (m_nStyle & 0x0F) == MSGBOX_PROGRESS; }
    std::unique_ptr<QPushButton> MakeButton(int stringId, int controlId);

    QString m_strTitle;
    QString m_strText;
    int m_nStyle = 0;
    std::unique_ptr<QPushButton> m_pBtnRight;
    std::unique_ptr<QPushButton> m_pBtnLeft;
    std::unique_ptr<QPushButton> m_pBtnFarLeft;  // the save question's first button
    std::unique_ptr<QProgressBar> m_pProgress;
    QLabel m_stcText;
    QLabel m_stcIcon;
    QLabel m_stcPanel;
    bool m_bInitialised = false;
};

// One box, shown modally: SetMessage with `title`, `text` and `style`, then
// the modal run. Gives the run's result.
int ShowMsgBox(const QString& title, const QString& text, int style);
// The same with the title and text taken from the string table in the
// language in force.
int ShowMsgBox(int titleId, int textId, int style);

}  // namespace velno
