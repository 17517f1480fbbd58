#include "app/msg_box.h"

#include "app/platform/dialog_units.h"
#include "app/platform/resources.h"
#include "app/platform/shell.h"
#include "app/resource_ids.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace velno {
namespace {

// The platform's standard icon size, at which the box shows its icon.
constexpr int kIconSize = 32;

// Pixel sizes of the box's own controls, at 100 % display scale.
constexpr QSize kButtonSize(86, 30);
constexpr int kRightButtonFromRight = 116;
constexpr int kLeftButtonFromRight = 212;
// The third button of the save question, left of the other two.
constexpr int kFarLeftButtonFromRight = 308;
constexpr int kButtonFromBottom = 42;
constexpr int kBarLeft = 15;
constexpr int kBarFromBottom = 36;
constexpr int kBarMarginsTotal = 40;
constexpr int kBarHeight = 20;
// Room to the right of the text, so that it never touches the frame.
constexpr int kTextRightMargin = 28;

// The narrowest the content may be, so that the style's buttons or bar fit.
int MinimumContentWidth(int controls)
{
    switch (controls) {
    case MSGBOX_OK: return 86;
    case MSGBOX_OKCANCEL:
    case MSGBOX_YESNO: return 182;
    case MSGBOX_SAVEDISCARDCANCEL: return 278;
    case MSGBOX_PROGRESS: return 320;
    default: return 0;
    }
}

// The band behind the icon and the text takes the colours of a text field
// (white with black text in a light theme), and follows the palette when
// the theme changes: a fixed white would keep a dark theme's light text.
void PaintBand(QLabel& label)
{
    label.setBackgroundRole(QPalette::Base);
    label.setForegroundRole(QPalette::Text);
    label.setAutoFillBackground(true);
}

}  // namespace

int MsgBoxIconId(int iconStyle)
{
    switch (iconStyle & 0xF0) {
    case MSGBOX_ICON_QUESTION: return IDB_MSGBOX_QUESTION;
    case MSGBOX_ICON_ERROR: return IDB_MSGBOX_ERROR;
    case MSGBOX_ICON_PROGRESS: return IDB_MSGBOX_PROGRESS;
    default: return IDB_MSGBOX_NOTICE;
    }
}

QIcon MsgBoxIcon(int iconStyle) { return BitmapIcon(MsgBoxIconId(iconStyle)); }

CMsgBox::CMsgBox()
    : MessageWindowBase(nullptr)
    , m_stcText(this)
    , m_stcIcon(this)
    , m_stcPanel(this)
{
    // Named by their control ids, as the template knows them.
    m_stcText.setObjectName(QString::number(IDC_TEXT));
    m_stcIcon.setObjectName(QString::number(IDC_ICON));
    m_stcPanel.setObjectName(QString::number(IDC_PANEL));
    setFont(platform::DialogFont());
    setWindowTitle(platform::ResourceText("dialog 172", 0));
    m_stcText.setTextFormat(Qt::PlainText);
    m_stcText.setWordWrap(false);
    m_stcText.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stcText.setText(platform::ResourceText("dialog 172", IDC_TEXT));
    PaintBand(m_stcPanel);
    PaintBand(m_stcIcon);
    PaintBand(m_stcText);
}

CMsgBox::~CMsgBox() = default;

void CMsgBox::SetMessage(const QString& title, const QString& text, int style)
{
    m_strTitle = title;
    m_strText = text;
    m_nStyle = style;
}

std::span<const platform::MessageMapEntry<CMsgBox>> CMsgBox::MessageMap()
{
    static const platform::MessageMapEntry<CMsgBox> map[] = {
        {WM_MSGBOX_CLOSE, &CMsgBox::OnMsgBoxClose},
        {WM_MSGBOX_PROGRESS, &CMsgBox::OnMsgBoxProgress},
    };
    return map;
}

void CMsgBox::setVisible(bool visible)
{
    if (visible && !m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    MessageWindowBase::setVisible(visible);
}

std::unique_ptr<QPushButton> CMsgBox::MakeButton(int stringId, int controlId)
{
    auto button = std::make_unique<QPushButton>(platform::LoadString(stringId), this);
    button->setObjectName(QString::number(controlId));
    button->setFixedSize(kButtonSize);
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button.get(), &QPushButton::clicked, this, [this, controlId] { done(controlId); });
    return button;
}

void CMsgBox::OnInitDialog()
{
    const int controls = m_nStyle & 0x0F;

    // No close button and no Close command: only the owner ends a progress box.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controls != MSGBOX_PROGRESS)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    setWindowTitle(m_strTitle);
    m_stcText.setText(m_strText);

    switch (controls) {
    case MSGBOX_OK: m_pBtnRight = MakeButton(27, IDOK); break;
    case MSGBOX_OKCANCEL:
        m_pBtnLeft = MakeButton(27, IDOK);
        m_pBtnLeft->setDefault(true);
        m_pBtnRight = MakeButton(28, IDCANCEL);
        break;
    case MSGBOX_YESNO:
        m_pBtnLeft = MakeButton(29, IDYES);
        m_pBtnRight = MakeButton(30, IDNO);
        m_pBtnRight->setDefault((m_nStyle & MSGBOX_DEFAULT_SECOND) != 0);
        break;
    case MSGBOX_SAVEDISCARDCANCEL:
        m_pBtnFarLeft = MakeButton(IDS_SAVE_BUTTON, IDYES);
        m_pBtnFarLeft->setDefault(true);
        m_pBtnLeft = MakeButton(IDS_DISCARD_BUTTON, IDNO);
        m_pBtnRight = MakeButton(28, IDCANCEL);
        break;
    case MSGBOX_PROGRESS:
        m_pProgress = std::make_unique<QProgressBar>(this);
        m_pProgress->setObjectName(QString::number(IDC_PROGRESS));
        m_pProgress->setRange(0, 100);
        m_pProgress->setValue(0);
        // The percentage shows in the caption.
        m_pProgress->setTextVisible(false);
        break;
    default: break;
    }

    const platform::DialogUnits dlu(font());
    const QSize templateSize = dlu.Size(159, 61);
    m_stcPanel.setGeometry(dlu.Rect(0, 0, 160, 38));
    m_stcIcon.setGeometry(dlu.X(14), dlu.Y(12), kIconSize, kIconSize);
    m_stcText.setGeometry(dlu.Rect(39, 16, 100, 10));

    // Never wrapped or cut: the box grows with its text, wider for a longer
    // line and taller for each line after the first.
    const QFontMetrics metrics(font());
    const QStringList lines = m_strText.split(QLatin1Char('\n'));
    int textWidth = 0;
    for (const QString& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int extraHeight = static_cast<int>(lines.size() - 1) * metrics.lineSpacing();
    m_stcText.resize(textWidth, m_stcText.height() + extraHeight);
    const int contentWidth = std::max(textWidth, MinimumContentWidth(controls));
    const int width = contentWidth + m_stcText.x() + kTextRightMargin;
    m_stcPanel.resize(width, m_stcPanel.height() + extraHeight);
    // The toolkit draws the frame outside the widget: the widget's rectangle
    // is the box's outer rectangle here.
    const int height = templateSize.height() + extraHeight;
    setFixedSize(width, height);

    const int right = width;
    const int bottom = height;
    if (m_pBtnRight)
        m_pBtnRight->move(right - kRightButtonFromRight, bottom - kButtonFromBottom);
    if (m_pBtnLeft)
        m_pBtnLeft->move(right - kLeftButtonFromRight, bottom - kButtonFromBottom);
    if (m_pBtnFarLeft)
        m_pBtnFarLeft->move(right - kFarLeftButtonFromRight, bottom - kButtonFromBottom);
    if (m_pProgress)
        m_pProgress->setGeometry(kBarLeft, bottom - kBarFromBottom, width - kBarMarginsTotal, kBarHeight);

    m_stcIcon.setPixmap(MsgBoxIcon(m_nStyle).pixmap(QSize(kIconSize, kIconSize), devicePixelRatio()));
    m_stcPanel.lower();
    m_stcIcon.raise();

    QPushButton* first = m_pBtnFarLeft ? m_pBtnFarLeft.get() : m_pBtnLeft ? m_pBtnLeft.get() : m_pBtnRight.get();
    if ((m_nStyle & MSGBOX_DEFAULT_SECOND) != 0 && m_pBtnRight)
        first = m_pBtnRight.get();
    if (first)
        first->setFocus();

    // Like any dialog run without an owner of its own, the box belongs to
    // the window the user is working in and stands in front of it.
    if (!parentWidget()) {
        QWidget* owner = QApplication::activeWindow();
        if (owner && owner != this) {
            winId();
            if (QWindow* window = windowHandle())
                window->setTransientParent(owner->windowHandle());
        }
    }

    SoundBeep();
}

void CMsgBox::SoundBeep() { platform::Beep(); }

void CMsgBox::OnMsgBoxClose(WPARAM, LPARAM)
{
    // A box whose run has ended has no window to receive the message.
    if (isVisible())
        done(IDOK);
}

void CMsgBox::OnMsgBoxProgress(WPARAM wParam, LPARAM)
{
    if (!isVisible())
        return;
    const int percent = static_cast<int>(wParam);
    if (m_pProgress)
        m_pProgress->setValue(std::clamp(percent, 0, 100));
    setWindowTitle(m_strTitle + QString::asprintf("[%d%%]", percent));
}

void CMsgBox::reject()
{
    if (!IsProgressBox())
        done(IDCANCEL);
}

void CMsgBox::closeEvent(QCloseEvent* event)
{
    if (IsProgressBox()) {
        event->ignore();
        return;
    }
    done(IDCANCEL);
    event->accept();
}

void CMsgBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    if (IsProgressBox() && (enter || escape)) {
        event->accept();
        return;
    }
    if (escape) {
        reject();
        event->accept();
        return;
    }
    // A focused button takes Enter itself; any other Enter is the box's OK.
    if (enter) {
        done(IDOK);
        event->accept();
        return;
    }
    MessageWindowBase::keyPressEvent(event);
}

int ShowMsgBox(const QString& title, const QString& text, int style)
{
    CMsgBox box;
    box.SetMessage(title, text, style);
    return box.DoModal();
}

int ShowMsgBox(int titleId, int textId, int style)
{
    return ShowMsgBox(platform::LoadString(titleId), platform::LoadString(textId), style);
}

}  // namespace velno
