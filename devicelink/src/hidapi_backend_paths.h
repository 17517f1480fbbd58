// What the hidapi backend reads besides hidapi, and the paths it gives the
// link: the entries of the hidraw class directory, which tell the listing
// when to enumerate again on Linux, and the link path built around hidapi's.
#pragma once

#include "devicelink/src/interface_listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno::hid {

// Where Linux keeps one entry per hidraw node.
inline constexpr const char* kHidrawClassDir = "/sys/class/hidraw";

// The entries of `dir` sorted by name. A directory that does not exist holds
// no nodes (the hidraw class appears with its first node); nullopt when it
// exists but cannot be read.
[[nodiscard]] std::optional<std::vector<HidrawNode>> ReadHidrawNodes(const std::string& dir);

// The path the link gets for an interface that hidapi names `hidapiPath`:
// "hid#vid_%04x&pid_%04x&mi_%02x#" in front of hidapi's path, so that the
// keypad's identity test reads the USB numbers where it expects them. An
// interface number outside 0..255 (hidapi gives -1 when it does not know)
// comes out as "ff", which is never the keypad's interface.
[[nodiscard]] std::string FormatLinkPath(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                                         std::string_view hidapiPath);

}  // namespace velno::hid
