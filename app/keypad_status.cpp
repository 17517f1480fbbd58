/*
 * Tracks the keypad's state as a small state machine fed by the link's on-line and off-line
 * messages. Start first checks the virtual keypad, since an unusable one blocks every later
 * on-line message. From Offline, an on-line message leads to VirtualKeypadUnusable, NoAccess or
 * Online. NoAccess starts a timer that keeps retrying until the keypad can be opened or goes
 * off-line. Each Set emits changed, even when the state is unchanged. ConfirmUsable turns the
 * state into the message box the user sees.
 */
#include "app/keypad_status.h"

#include "app/msg_box.h"
#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include <velno/hid_interfaces.h>
#include <velno/virtual_keypad.h>

namespace velno {

KeypadStatus::KeypadStatus(CZirelInterface& link, std::chrono::milliseconds accessCheckInterval)
    : m_link(link)
{
    // The timer only starts when the keypad's open is refused.
    m_accessCheck.setInterval(accessCheckInterval);
    connect(&m_accessCheck, &QTimer::timeout, this, [this] { CheckRefusedKeypad(); });
}

KeypadStatus::Look KeypadStatus::LookOf(State state)
{
    switch (state) {
    case State::Online: return {IDB_USB_ONLINE, IDS_ONLINE};
    case State::NoAccess: return {IDB_USB_OFFLINE, IDS_NO_ACCESS_STATUS};
    case State::VirtualKeypadUnusable: return {IDB_USB_OFFLINE, IDS_VIRTUAL_KEYPAD_STATUS};
    // Offline and any value outside the enum fall through to the off-line look.
    case State::Offline: break;
    }
    return {IDB_USB_OFFLINE, IDS_OFFLINE};
}

void KeypadStatus::Start() { static_cast<void>(NoteVirtualKeypadError()); }

bool KeypadStatus::NoteVirtualKeypadError()
{
    // The error is kept so ConfirmUsable can show its message. An empty error_code means the
    // virtual keypad is fine.
    m_virtualKeypadError = VirtualKeypadError();
    if (!m_virtualKeypadError)
        return false;
    Set(State::VirtualKeypadUnusable);
    return true;
}

void KeypadStatus::Set(State state)
{
    m_state = state;
    emit changed(state);
}

void KeypadStatus::OnLinkOnline()
{
    // An on-line message counts only from Offline, and never once a virtual keypad error has been
    // noted.
    if (m_state != State::Offline || m_virtualKeypadError)
        return;
    if (NoteVirtualKeypadError())
        return;
    // Only a refused permission gives NoAccess; any other open error still leads to Online.
    if (KeypadOpenError() == std::errc::permission_denied) {
        Set(State::NoAccess);
        m_accessCheck.start();
        return;
    }
    Set(State::Online);
}

void KeypadStatus::OnLinkOffline()
{
    // Off-line leaves VirtualKeypadUnusable as it is.
    if (m_state == State::NoAccess) {
        m_accessCheck.stop();
        Set(State::Offline);
        return;
    }
    if (m_state == State::Online)
        Set(State::Offline);
}

void KeypadStatus::CheckRefusedKeypad()
{
    // Access granted while the keypad stays plugged in (an administrator
    // applied the rule): the link keeps its failed open until the keypad is
    // pulled out, so it is opened again here.
    if (!m_link.IsZirelExisted() || KeypadOpenError() == std::errc::permission_denied)
        return;
    m_accessCheck.stop();
    // The pipe is closed first so that CreatePipe makes a fresh open of the keypad.
    static_cast<void>(m_link.ClosePipe());
    static_cast<void>(m_link.CreatePipe());
    Set(State::Online);
}

bool KeypadStatus::ConfirmUsable() const
{
    switch (m_state) {
    case State::Online: return true;
    case State::VirtualKeypadUnusable: {
        // The environment variable names the virtual keypad's file, which the message shows
        // alongside the noted error.
        const QString file = QString::fromLocal8Bit(qgetenv(kVirtualKeypadVariable));
        static_cast<void>(ShowMsgBox(platform::LoadString(IDS_VIRTUAL_KEYPAD_TITLE),
                                     platform::LoadString(IDS_VIRTUAL_KEYPAD_UNUSABLE)
                                         .arg(file, QString::fromStdString(m_virtualKeypadError.message())),
                                     MSGBOX_ICON_ERROR | MSGBOX_OK));
        return false;
    }
    case State::NoAccess:
        static_cast<void>(ShowMsgBox(IDS_NO_ACCESS_TITLE, IDS_NO_ACCESS, MSGBOX_ICON_ERROR | MSGBOX_OK));
        return false;
    case State::Offline: break;
    }
    static_cast<void>(ShowMsgBox(IDS_NO_DEVICE_TITLE, IDS_NO_DEVICE, MSGBOX_ICON_ERROR | MSGBOX_OK));
    return false;
}

}  // namespace velno
