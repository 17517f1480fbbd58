// Key codes: what a key of the keypad can be told to send.
//
// A key code is 0..113: 0..106 the keys of a PC keyboard (in the order of the
// key set board's on-screen keyboard), 107..112 the layer switches "L1".."L6",
// 113 the half-second pause "Delay0.5s". Outside memory (the .dat file, the
// 64-byte device blocks) a code travels as its stored value, code + 1.
#pragma once

#include <cstdint>

namespace velno {

using KeyCode = std::int32_t;

inline constexpr int KEY_CODE_COUNT = 114;

inline constexpr KeyCode KEY_TAB = 27;
inline constexpr KeyCode KEY_CAPS = 41;
inline constexpr KeyCode KEY_ENTER = 53;
inline constexpr KeyCode KEY_LSHIFT = 54;
inline constexpr KeyCode KEY_RSHIFT = 65;
inline constexpr KeyCode KEY_LCTRL = 66;
inline constexpr KeyCode KEY_LWIN = 67;
inline constexpr KeyCode KEY_LALT = 68;
inline constexpr KeyCode KEY_SPACE = 69;
inline constexpr KeyCode KEY_RALT = 70;
inline constexpr KeyCode KEY_RWIN = 71;
inline constexpr KeyCode KEY_RCTRL = 73;
// The numeric pad: "n_/" .. "n_Enter".
inline constexpr KeyCode KEY_PAD_FIRST = 91;
inline constexpr KeyCode KEY_PAD_LAST = 106;
inline constexpr KeyCode KEY_L1 = 107;  // "L1"; "L6" is KEY_L1 + 5
inline constexpr KeyCode KEY_DELAY = 113;

// Stored values: 1 ("Esc") .. 114 ("Delay0.5s"); 108..113 mean "L1".."L6",
// which is how a layer-switch key travels.
inline constexpr std::int32_t kMinStoredCode = 1;
inline constexpr std::int32_t kMaxStoredCode = KEY_CODE_COUNT;
inline constexpr std::int32_t kMinStoredSwitch = KEY_L1 + 1;  // 108, switch to layer 1
inline constexpr std::int32_t kMaxStoredSwitch = KEY_L1 + 6;  // 113, switch to layer 6

[[nodiscard]] constexpr bool IsKeyCode(std::int32_t code) { return code >= 0 && code < KEY_CODE_COUNT; }

// q..p, a..l and z..m: the codes that Caps turns to upper case.
[[nodiscard]] constexpr bool IsLetterCode(KeyCode code)
{
    return (code >= 28 && code <= 37) || (code >= 42 && code <= 50) || (code >= 55 && code <= 61);
}

[[nodiscard]] constexpr bool IsStoredCode(std::int32_t value)
{
    return value >= kMinStoredCode && value <= kMaxStoredCode;
}
[[nodiscard]] constexpr std::int32_t StoredValue(KeyCode code) { return code + 1; }
[[nodiscard]] constexpr KeyCode CodeFromStoredValue(std::int32_t value) { return value - 1; }

// A layer-switch mark m (1..6) is stored as the stored value of "Lm".
[[nodiscard]] constexpr std::int32_t StoredValueOfLayerMark(std::int32_t mark) { return KEY_L1 + mark; }
[[nodiscard]] constexpr bool IsStoredLayerSwitch(std::int32_t value)
{
    return value >= kMinStoredSwitch && value <= kMaxStoredSwitch;
}
[[nodiscard]] constexpr std::int32_t LayerMarkFromStoredValue(std::int32_t value) { return value - KEY_L1; }

}  // namespace velno
