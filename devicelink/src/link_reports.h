// The reports the link and the keypad exchange beyond the configuration
// blocks, and where their kind stands in a frame.
#pragma once

#include "model/device_reports.h"

#include <cstddef>
#include <cstdint>

namespace velno::link {

// The keypad: USB vendor and product, and its configuration interface.
inline constexpr std::uint16_t kKeypadVendorId = 0x0483;
inline constexpr std::uint16_t kKeypadProductId = 0x5017;
inline constexpr int kKeypadInterface = 1;

// Command reports: only their kind byte is set. REPORT_END (device_reports.h)
// closes a write, and from the keypad it closes a read.
inline constexpr std::uint8_t REPORT_READ_REQUEST = 0xE2;
inline constexpr std::uint8_t REPORT_WRITE_START = 0xF1;
inline constexpr std::uint8_t REPORT_ACK = 0xF5;

// A frame is report ID 0 and one block. The host puts a report's kind at
// block byte 0, the keypad at block byte 1.
inline constexpr std::size_t kBlockOffset = 1;
inline constexpr std::size_t kOutgoingKind = kBlockOffset + 0;
inline constexpr std::size_t kIncomingKind = kBlockOffset + 1;

}  // namespace velno::link
