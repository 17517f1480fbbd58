// Finding the keypad among the present HID interfaces.
#pragma once

#include "devicelink/src/hid_backend.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velno::link {

// The keypad's interface: "mi_01" somewhere after the first character, and
// the four characters after the first "vid_" and the first "pid_" are the
// keypad's vendor and product numbers. Markers count in lower case only.
[[nodiscard]] bool IsKeypadPath(std::string_view path);

// The index of the first keypad interface in the listing.
[[nodiscard]] std::optional<std::size_t> FindKeypad(const std::vector<hid::InterfaceInfo>& listing);

[[nodiscard]] bool IsListed(const std::vector<hid::InterfaceInfo>& listing, std::string_view path);

}  // namespace velno::link
