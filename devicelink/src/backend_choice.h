// Which HID backend a new link uses.
#pragma once

#include "devicelink/src/hid_backend.h"
#include <velno/virtual_keypad.h>

#include <chrono>
#include <functional>
#include <memory>

namespace velno::link {

// The state file VELNO_VIRTUAL_KEYPAD names, or null when it is unset or
// empty.
[[nodiscard]] const char* VirtualKeypadStateFile();

// The backend for a new CZirelInterface: the one a test installed, else the
// virtual keypad when VELNO_VIRTUAL_KEYPAD names a state file, else hidapi.
[[nodiscard]] std::unique_ptr<hid::Backend> CreateBackend();

using BackendFactory = std::function<std::unique_ptr<hid::Backend>()>;

// Tests put their own backend (a virtual keypad with faults) behind the
// links they create; an empty factory restores the usual choice.
void SetBackendFactoryForTesting(BackendFactory factory);

// VELNO_LINK_POLL=1 makes the worker pass every 10 ms even while idle, as on
// systems that give no notice of device changes.
inline constexpr const char* kPollVariable = "VELNO_LINK_POLL";
[[nodiscard]] bool PollingForced();

// The pause between two worker passes: 10 ms. Tests that walk through
// many transfers shorten it for the links they create next.
[[nodiscard]] std::chrono::milliseconds PassInterval();
void SetPassIntervalForTesting(std::chrono::milliseconds interval);

// How long after its start a link sets its watches on the devices' folders:
// a second, so that a link that lives only a moment (a velnoctl command, a
// window opened and closed) never has to take them down. Tests that count
// the worker's passes set it to zero.
[[nodiscard]] std::chrono::milliseconds WatchDelay();
void SetWatchDelayForTesting(std::chrono::milliseconds delay);

}  // namespace velno::link
