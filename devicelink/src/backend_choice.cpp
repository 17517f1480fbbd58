/*
 * Chooses the HID backend for each link. A factory set for testing comes first and is checked and
 * called under a mutex. Next comes a virtual keypad when the variable names a non-empty path, and
 * otherwise the system backend. The file also holds the worker's pass interval and watch delay as
 * atomics that tests may change from any thread, and it reads the variable that forces polling.
 */
#include "devicelink/src/backend_choice.h"

#include "devicelink/src/virtual_keypad.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace velno::link {
namespace {

// The mutex and factory are function-local statics, so they are constructed on first use whatever
// the order of static initialization.
std::mutex& FactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

BackendFactory& TestingFactory()
{
    static BackendFactory factory;
    return factory;
}

// These are counts of milliseconds, stored as plain reps so that they can be atomic.
std::atomic<std::chrono::milliseconds::rep> passInterval{10};
std::atomic<std::chrono::milliseconds::rep> watchDelay{1000};

}  // namespace

const char* VirtualKeypadStateFile()
{
    // A variable set to the empty string counts as unset, and real keypads are used.
    const char* stateFile = std::getenv(kVirtualKeypadVariable);
    return stateFile != nullptr && *stateFile != '\0' ? stateFile : nullptr;
}

std::unique_ptr<hid::Backend> CreateBackend()
{
    {
        // The lock covers the factory's call too, so a concurrent SetBackendFactoryForTesting
        // cannot replace it mid-call.
        const std::lock_guard lock(FactoryMutex());
        if (TestingFactory())
            return TestingFactory()();
    }
    // Each call makes a new VirtualKeypad object for the path; links share the state file, not the
    // object.
    if (const char* stateFile = VirtualKeypadStateFile())
        return hid::CreateVirtualKeypadBackend({std::make_shared<hid::VirtualKeypad>(stateFile)});
    return hid::CreateSystemBackend();
}

void SetBackendFactoryForTesting(BackendFactory factory)
{
    const std::lock_guard lock(FactoryMutex());
    TestingFactory() = std::move(factory);
}

bool PollingForced()
{
    const char* value = std::getenv(kPollVariable);
    // Only the exact value "1" forces polling; "true", "01" or "1 " do not.
    return value != nullptr && std::string_view(value) == "1";
}

std::chrono::milliseconds PassInterval() { return std::chrono::milliseconds(passInterval.load()); }

void SetPassIntervalForTesting(std::chrono::milliseconds interval) { passInterval.store(interval.count()); }

std::chrono::milliseconds WatchDelay() { return std::chrono::milliseconds(watchDelay.load()); }

void SetWatchDelayForTesting(std::chrono::milliseconds delay) { watchDelay.store(delay.count()); }

}  // namespace velno::link
