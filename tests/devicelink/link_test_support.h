// A window that queues what the link posts, and a virtual keypad in a
// scratch folder behind every link the test creates.
#pragma once

#include "devicelink/src/backend_choice.h"
#include "devicelink/src/virtual_keypad.h"
#include <velno/message_queue.h>
#include <velno/zirel_interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace velno::testing {

struct Message {
    UINT message = 0;
    WPARAM wParam = 0;

    bool operator==(const Message&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{" << m.message << ", " << m.wParam << "}";
}

inline constexpr Message kOnline{WM_LINK_ONLINE, 0};
inline constexpr Message kOffline{WM_LINK_OFFLINE, 0};
inline constexpr Message Result(WPARAM code) { return {WM_LINK_RESULT, code}; }

// The link's messages as the tests compare them.
class QueueWindow final : public MessageQueue {
public:
    // The next message, or nothing after `timeout`.
    std::optional<Message> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        const std::optional<PostedMessage> next = Take(timeout);
        if (!next)
            return std::nullopt;
        return Message{next->message, next->wParam};
    }

    // Messages up to and including the first one that `last` accepts.
    // Progress messages are left out (and collected in `progress`) unless
    // `last` accepts them.
    std::vector<Message> Until(const std::function<bool(const Message&)>& last, std::vector<WPARAM>* progress = nullptr)
    {
        std::vector<Message> seen;
        while (const std::optional<Message> next = Next()) {
            const bool isProgress = next->message == WM_LINK_PROGRESS;
            if (isProgress && progress != nullptr)
                progress->push_back(next->wParam);
            if (!isProgress || last(*next))
                seen.push_back(*next);
            if (last(*next))
                return seen;
        }
        ADD_FAILURE() << "the awaited message never came";
        return seen;
    }

    std::vector<Message> UntilResult(std::vector<WPARAM>* progress = nullptr)
    {
        return Until([](const Message& m) { return m.message == WM_LINK_RESULT; }, progress);
    }
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_folder = std::filesystem::temp_directory_path()
            / ("velno-link-" + name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        link::SetPassIntervalForTesting(std::chrono::milliseconds(1));
        link::SetWatchDelayForTesting(std::chrono::milliseconds(0));
        link::SetBackendFactoryForTesting([this] { return hid::CreateVirtualKeypadBackend(m_keypads); });
    }

    void TearDown() override
    {
        link::SetBackendFactoryForTesting({});
        link::SetPassIntervalForTesting(std::chrono::milliseconds(10));
        link::SetWatchDelayForTesting(std::chrono::seconds(1));
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A keypad listed after those added before; plugged in unless told.
    std::shared_ptr<hid::VirtualKeypad> AddKeypad(bool plugged = true)
    {
        const std::string name = "keypad" + std::to_string(m_keypads.size());
        auto keypad = std::make_shared<hid::VirtualKeypad>(m_folder / (name + ".state"), name);
        if (plugged)
            keypad->Plug();
        m_keypads.push_back(keypad);
        return keypad;
    }

    std::filesystem::path m_folder;
    std::vector<std::shared_ptr<hid::VirtualKeypad>> m_keypads;
};

}  // namespace velno::testing
