// The keypad as the main window shows it: off-line, on-line, plugged in but
// not this user's to open, or a virtual keypad that cannot serve. It follows
// the link's on-line and off-line messages, looks again every so often at a
// keypad whose open was refused (access may be granted while it stays
// plugged in), and says why Read and Write cannot run.
#pragma once

#include <velno/zirel_interface.h>

#include <QObject>
#include <QTimer>

#include <chrono>
#include <system_error>

namespace velno {

class KeypadStatus : public QObject {
    Q_OBJECT

public:
    enum class State {
        Offline,
        Online,
        NoAccess,  // the keypad is there, its device may not be opened
        VirtualKeypadUnusable,  // the state file is a folder, a device, or in a folder that may not be written
    };

    // How the status line shows a state: its picture and its text.
    struct Look {
        int bitmapId;
        int textId;
    };
    [[nodiscard]] static Look LookOf(State state);

    static constexpr std::chrono::milliseconds kAccessCheckInterval{1000};

    // Follows `link`, which outlives this; a refused keypad is looked at
    // again every `accessCheckInterval`.
    explicit KeypadStatus(CZirelInterface& link, std::chrono::milliseconds accessCheckInterval = kAccessCheckInterval);

    [[nodiscard]] State Current() const { return m_state; }
    [[nodiscard]] bool Online() const { return m_state == State::Online; }

    // Before the link is opened: a virtual keypad that cannot serve says so
    // at once, as it may never come on-line to say it later.
    void Start();
    // The link's messages. It says it is on-line after its attempt to open
    // the keypad, whether or not the keypad opened.
    void OnLinkOnline();
    void OnLinkOffline();

    // Whether Read and Write may run; when not, after the box that says why
    // (no keypad, no access and how to allow it, the virtual keypad's file
    // and its problem).
    [[nodiscard]] bool ConfirmUsable() const;

signals:
    void changed(KeypadStatus::State state);

private:
    void CheckRefusedKeypad();
    [[nodiscard]] bool NoteVirtualKeypadError();
    void Set(State state);

    CZirelInterface& m_link;
    QTimer m_accessCheck;
    State m_state = State::Offline;
    std::error_code m_virtualKeypadError;
};

}  // namespace velno
