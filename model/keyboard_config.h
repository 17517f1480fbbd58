// The configuration being edited: what each of the 21 keys sends on each
// layer (or which layer it switches to), the three magnetic-card tracks, the
// keypad-wide key properties, and the editor's cursor.
//
// A plain aggregate of 32-bit integers. The program holds exactly one and
// every function here changes the record it is given in place. Only the
// user-interface thread touches it.
#pragma once

#include "model/key_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace velno {

inline constexpr int KeyCount = 21;  // key index 0..20
inline constexpr int LayerCount = 3;  // layer index 0..2, shown as layer 1..3
inline constexpr int LayerSlotCount = 6;  // slots 3..5 are never read or written
inline constexpr int SequenceCapacity = 54;
inline constexpr int TrackCount = 3;  // track index 0..2, shown as track 1..3
inline constexpr int MaxKeyCodes = 52;  // the key set board's limit per key layer
inline constexpr int MaxCardCodes = 10;  // prefix or suffix codes carried by file and keypad
inline constexpr int kMaxLayerSwitch = 6;  // a switch mark is 1..6; the editor sets 1..3

struct CodeSequence {
    std::int32_t count = 0;  // 0..SequenceCapacity; codes at and after count mean nothing
    std::array<std::int32_t, SequenceCapacity> codes{};

    [[nodiscard]] std::span<const std::int32_t> Codes() const
    {
        return {codes.data(), static_cast<std::size_t>(std::clamp(count, 0, SequenceCapacity))};
    }
};

struct KeyRecord {
    std::int32_t layerSwitch = 0;  // 0: ordinary key; n: switches to layer n, layers ignored
    std::array<CodeSequence, LayerSlotCount> layers{};
};

struct CardTrack {
    std::int32_t enabled = 0;
    std::int32_t enterAtEnd = 0;
    CodeSequence prefix;
    CodeSequence suffix;
};

struct KeyProperty {
    std::int32_t repeat = 0;  // "Key Batter"
    std::int32_t sound = 0;  // "Keystroke sounding"
    std::int32_t mode = 0;  // 0 "For All Key", 1 "For Specified Key"
};

struct KeyboardConfig {
    std::int32_t currentLayer = 0;  // layer shown on the key faces, 0..2
    std::int32_t currentKey = 0;  // key last clicked in the main window, 0..20
    std::array<KeyRecord, KeyCount> keys{};
    KeyProperty keyProperty;
    std::array<CardTrack, TrackCount> tracks{};
};

// Keys whose faces a command changed, in key order.
using KeySet = std::vector<int>;

// Called with each key index 0..20, in order, right after a reader has
// replaced the key; the main window redraws that key's face.
using KeyLoadedCallback = std::function<void(int k)>;

// Track on, Enter after the data, prefix "LShift" "/", suffix ";".
[[nodiscard]] CardTrack DefaultCardTrack();

// Replaces the count and the first codes of a sequence; at most
// SequenceCapacity codes are taken.
void AssignCodes(CodeSequence& sequence, std::span<const KeyCode> codes);

// The start-up state.
void InitDefaults(KeyboardConfig& config);

// New: clears every key and returns the keys whose face showed something on
// the layer shown before the reset. Tracks and key properties stay.
[[nodiscard]] KeySet ResetKeys(KeyboardConfig& config);

// Clear All: ResetKeys, then key properties and tracks back to their defaults.
[[nodiscard]] KeySet ResetAll(KeyboardConfig& config);

// Makes key k ordinary and empties its sequence on the shown layer only.
void ClearLayer(KeyboardConfig& config, int k);

// Makes key k ordinary with three empty layers.
void ClearKey(KeyboardConfig& config, int k);

// Makes key k switch to layer n (1..3) and empties its layers.
void SetLayerSwitch(KeyboardConfig& config, int k, std::int32_t n);

// The key set board's Confirm: key k becomes ordinary and its sequence on
// layer index `layer` (0..2) becomes `codes`; the other layers stay.
void SetKeySequence(KeyboardConfig& config, int k, int layer, std::span<const KeyCode> codes);

// Shows layer index `layer` (0..2) on the key faces and returns the keys
// whose faces change with it: ordinary keys whose codes differ between the
// layer shown before and this one.
[[nodiscard]] KeySet ShowLayer(KeyboardConfig& config, int layer);

// What Copy Key takes of key k: its switch, or its codes on the shown layer
// (in layer slot 0 of the copy).
[[nodiscard]] KeyRecord CopyKey(const KeyboardConfig& config, int k);

// Paste Key: key k takes the switch of `copied`, or becomes ordinary with
// the copied codes on the shown layer; its other layers stay.
void PasteKey(KeyboardConfig& config, int k, const KeyRecord& copied);

// Whether two configurations program the keypad alike: every key's switch
// and its codes on layers 1..3 (up to each count), the card tracks and the
// key properties. The shown layer, the chosen key and codes past a count do
// not count.
[[nodiscard]] bool SameKeypadSettings(const KeyboardConfig& a, const KeyboardConfig& b);

// What a file or the keypad gave replaces the live keypad settings: every
// key (layer slots 0..2, calling onKeyLoaded after each), then the tracks
// with at most MaxCardCodes codes of each prefix and suffix, then the key
// properties. The editor's cursor and layer slots 3..5 stay.
void ReplaceKeypadSettings(KeyboardConfig& live, const KeyboardConfig& loaded, const KeyLoadedCallback& onKeyLoaded);

}  // namespace velno
