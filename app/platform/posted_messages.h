// Numbered messages posted to a window and handled through its message map.
//
// A message is posted, never sent: post() queues it for the window's thread
// and returns at once, from any thread. Messages to one window are handled
// in posting order, also while a modal dialog or box runs its own loop.
#pragma once

#include <velno/window_handle.h>

#include <QCoreApplication>
#include <QEvent>

#include <span>

namespace velno::platform {

// Messages of the platform itself.
inline constexpr UINT WM_CLOSE = 0x0010;

class PostedMessageEvent final : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(EventType())
        , m_message(message)
        , m_wParam(wParam)
        , m_lParam(lParam)
    {
    }

    [[nodiscard]] static QEvent::Type EventType();
    [[nodiscard]] UINT Message() const { return m_message; }
    [[nodiscard]] WPARAM WParam() const { return m_wParam; }
    [[nodiscard]] LPARAM LParam() const { return m_lParam; }

private:
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

template <class Window> struct MessageMapEntry {
    UINT message;
    void (Window::*handler)(WPARAM wParam, LPARAM lParam);
};

// A window of the program: a Qt widget class `Base` that takes posted
// messages. `Window` (the class deriving from this) lists its handlers in
// a static MessageMap(); a message it does not list is dropped, except
// WM_CLOSE, which closes the window.
template <class Window, class Base> class MessageWindowBase : public Base, public MessageWindow {
public:
    using Base::Base;

    void post(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QCoreApplication::postEvent(this, new PostedMessageEvent(message, wParam, lParam));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != PostedMessageEvent::EventType())
            return Base::event(event);
        const auto* posted = static_cast<const PostedMessageEvent*>(event);
        for (const MessageMapEntry<Window>& entry : Window::MessageMap()) {
            if (entry.message == posted->Message()) {
                (static_cast<Window*>(this)->*entry.handler)(posted->WParam(), posted->LParam());
                return true;
            }
        }
        if (posted->Message() == WM_CLOSE)
            this->close();
        return true;
    }
};

// Posts to a window handle; a null handle drops the message.
inline void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr)
        window->post(message, wParam, lParam);
}

}  // namespace velno::platform
