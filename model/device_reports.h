// The configuration image: 67 blocks of 64 bytes that travel to and from the
// keypad, one block per HID report.
//
// Blocks written to the keypad carry their kind at byte 0; blocks the keypad
// sends back carry it at byte 1, every further field one byte later. Both
// layouts are spelled out in device_reports.cpp.
#pragma once

#include "model/keyboard_config.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velno {

// Block order of the write image: every key on layer 1, then on layers 2
// and 3, the card tracks, the key properties.
inline constexpr std::size_t kKeyBlockCount = static_cast<std::size_t>(LayerCount) * KeyCount;  // 0..62
inline constexpr std::size_t kFirstCardBlock = kKeyBlockCount;  // 63..65
inline constexpr std::size_t kPropertyBlock = kFirstCardBlock + TrackCount;  // 66

inline constexpr std::size_t REPORT_SIZE = 64;
inline constexpr std::size_t REPORT_COUNT = kPropertyBlock + 1;
static_assert(REPORT_COUNT == 67, "the keypad takes and sends exactly 67 blocks");
inline constexpr std::size_t kImageSize = REPORT_SIZE * REPORT_COUNT;  // 4288

// Kind bytes of the blocks in an image.
inline constexpr std::uint8_t REPORT_KEY = 0xF0;
inline constexpr std::uint8_t REPORT_PROPERTY = 0xF4;
inline constexpr std::uint8_t REPORT_CARD_TRACK = 0xF9;
// Closes a transfer; handled by the link, never part of an image.
inline constexpr std::uint8_t REPORT_END = 0xF6;

using ImageView = std::span<const std::uint8_t, kImageSize>;
using MutableImageView = std::span<std::uint8_t, kImageSize>;

// Writes all 67 blocks of the write image. Changes nothing in `config`.
void PackDeviceReports(const KeyboardConfig& config, MutableImageView image);

// A value of a configuration that the write image cannot carry as it is:
// the keypad is sent `sent` in its place. Codes and switches are counted
// in their stored form, as the .dat file writes them.
struct PackedChange {
    enum class Field {
        LayerSwitch,  // key `index`'s switch
        KeyCode,  // code `position` of key `index` on layer index `layer`
        TrackOn,  // track `index` on (any value but 0 is sent as 1) or off
        TrackEnter,  // Enter after data of track `index`, which is on
        PrefixLength,  // codes of track `index`'s prefix: the first MaxCardCodes are sent
        SuffixLength,
        PrefixCode,  // code `position` of track `index`'s prefix
        SuffixCode,
        Repeat,  // the key properties
        Sound,
        Mode,
    };
    Field field = Field::Repeat;
    int index = 0;
    int layer = 0;
    int position = 0;
    std::int32_t value = 0;
    std::int32_t sent = 0;
};

// Every value of `config` that PackDeviceReports writes otherwise than it
// stands (most as their low byte), in image order. What is not sent at all
// (a switch key's codes, an off track's Enter after data) is not listed.
[[nodiscard]] std::vector<PackedChange> PackedChanges(const KeyboardConfig& config);

// Rebuilds keys (layer slots 0..2), tracks and key properties from a read
// image: the blocks in the order the keypad sent them, unfilled slots zero.
// Blocks that fail a test are ignored; the record is changed only at the end.
void ParseDeviceReports(KeyboardConfig& config, ImageView image, const KeyLoadedCallback& onKeyLoaded = {});

// What a keypad that stored `written` sends back when asked to read: each
// block one byte later, with a first byte that carries nothing (0). The last
// byte of a written block is never used by any block kind.
void ReadImageFromWriteImage(ImageView written, MutableImageView read);

}  // namespace velno
