// Waits for the keypad through the installed link and says what it saw:
// "online" when the link reports the keypad within five seconds.
#include <velno/hid_interfaces.h>
#include <velno/message_queue.h>
#include <velno/zirel_interface.h>

#include <chrono>
#include <cstdio>

int main()
{
    velno::MessageQueue window;
    velno::CZirelInterface link;
    link.Open(&window);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (const auto message = window.TakeUntil(deadline)) {
        if (message->message == velno::WM_LINK_ONLINE) {
            std::printf("online, %zu interfaces\n", velno::ListHidInterfaces().size());
            return 0;
        }
    }
    std::puts("no keypad");
    return 1;
}
