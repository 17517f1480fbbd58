// The words velnoctl shows a configuration in. show and diff share them, so
// that a line of diff names a setting exactly as show lists it.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include "strings/string_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velno::cli {

// One setting as shown: "label: text". Two settings are compared by their
// values, the numbers the file and the report carry for them (codes in
// their stored form), never by their text.
struct Setting {
    std::string label;
    std::string text;
    std::vector<std::int32_t> values;
};

// The key names of a language, from the program's own string tables.
[[nodiscard]] KeyNameTable KeyNames(Language language);

// "key 2": a key that switches layers, shown once for all its layers.
[[nodiscard]] Setting KeySwitchSetting(const KeyNameTable& names, const KeyRecord& key, int k);

// "key 3 layer 2": what the keypad sends for key index k on layer index
// `layer`; for a layer-switch key that is its switch, whatever the layer holds.
[[nodiscard]] Setting KeyLayerSetting(const KeyNameTable& names, const KeyRecord& key, int k, int layer);

// "track 1", "track 1 Enter after data", "track 1 prefix", "track 1 suffix",
// at these places.
inline constexpr std::size_t kTrackOnSetting = 0;
inline constexpr std::size_t kTrackEnterSetting = 1;
inline constexpr std::size_t kTrackPrefixSetting = 2;
inline constexpr std::size_t kTrackSuffixSetting = 3;
[[nodiscard]] std::vector<Setting> TrackSettings(const KeyNameTable& names, const CardTrack& track, int t);

// "Key Batter", "Keystroke sounding", "sound mode", at these places.
inline constexpr std::size_t kRepeatSetting = 0;
inline constexpr std::size_t kSoundSetting = 1;
inline constexpr std::size_t kModeSetting = 2;
[[nodiscard]] std::vector<Setting> PropertySettings(const KeyProperty& property);

}  // namespace velno::cli
