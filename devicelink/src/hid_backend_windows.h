// Real keypads on Windows, through the system's own HID calls
// (hid_backend_windows.cpp). The pieces below are reachable for the tests,
// which have no keypad but can open other files and pipes the same way.
#pragma once

#include "devicelink/src/hid_backend.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace velno::hid::windows {

// The error of a failed Windows call as the link reports it: the generic
// conditions the programs explain (permission_denied, no_such_device,
// device_or_resource_busy), else the system's own code.
[[nodiscard]] std::error_code ErrorFromWindows(std::uint32_t error);

// Opens a device path (UTF-8) for overlapped reading and writing, shared
// with other openers, without asking the listing.
[[nodiscard]] OpenResult OpenPath(const std::string& path);

// The file whose lock holds the keypad at `path` for one transfer, in a
// folder every user of the machine reaches.
[[nodiscard]] std::wstring TransferLockFile(const std::string& path);

}  // namespace velno::hid::windows
