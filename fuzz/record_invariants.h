// What every reader of outside bytes must leave behind, whatever it was
// given. A violation prints what broke and aborts, so that libFuzzer keeps
// the input that caused it.
#pragma once

#include "model/config_text.h"
#include "model/file_bytes.h"
#include "model/keyboard_config.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velno::fuzz {

[[noreturn]] inline void Violation(const char* what, int a = -1, int b = -1)
{
    std::fprintf(stderr, "record invariant broken: %s (%d, %d)\n", what, a, b);
    std::abort();
}

// A cursor away from its start-up values, and hidden layer slots holding
// codes, so that a reader which resets or overwrites them is caught.
inline constexpr std::int32_t kPreparedLayer = 2;
inline constexpr std::int32_t kPreparedKey = 17;
inline constexpr KeyCode kHiddenSlotCode = 7;

inline void PrepareRecord(KeyboardConfig& config)
{
    InitDefaults(config);
    config.currentLayer = kPreparedLayer;
    config.currentKey = kPreparedKey;
    for (KeyRecord& key : config.keys) {
        for (int slot = LayerCount; slot < LayerSlotCount; ++slot) {
            key.layers[slot].count = SequenceCapacity;
            key.layers[slot].codes.fill(kHiddenSlotCode);
        }
    }
}

// A record that a reader must replace completely: every key, track and
// property differs from what any reader starts from.
inline void PrepareLitteredRecord(KeyboardConfig& config)
{
    PrepareRecord(config);
    for (int k = 0; k < KeyCount; ++k) {
        KeyRecord& key = config.keys[k];
        key.layerSwitch = 1 + k % kMaxLayerSwitch;
        for (int layer = 0; layer < LayerCount; ++layer) {
            key.layers[layer].count = 1 + (k + layer) % SequenceCapacity;
            key.layers[layer].codes.fill(k);
        }
    }
    for (CardTrack& track : config.tracks) {
        track.enabled = 0;
        track.enterAtEnd = 0;
        track.prefix.count = MaxCardCodes;
        track.prefix.codes.fill(3);
        track.suffix.count = 0;
    }
    config.keyProperty = KeyProperty{1, 1, 1};
}

// Counts the calls a reader makes after replacing each key: exactly keys
// 0..20, once each, in order.
class KeyLoadedOrder {
public:
    [[nodiscard]] KeyLoadedCallback Callback()
    {
        m_next = 0;
        return [this](int k) {
            if (k != m_next)
                Violation("onKeyLoaded out of order: got, expected", k, m_next);
            ++m_next;
        };
    }
    void CheckComplete() const
    {
        if (m_next != KeyCount)
            Violation("onKeyLoaded not called for every key: calls", m_next);
    }

private:
    int m_next = 0;
};

inline void CheckSequence(const CodeSequence& sequence, int capacity, const char* what, int index)
{
    if (sequence.count < 0 || sequence.count > capacity)
        Violation(what, index, sequence.count);
    for (int i = 0; i < sequence.count; ++i) {
        if (!IsKeyCode(sequence.codes[i]))
            Violation(what, index, sequence.codes[i]);
    }
}

// A text may carry negative flags and properties through (they are kept as
// read); a keypad image only 0 and 1.
enum class Source { Text, Image };

inline void CheckFlag(std::int32_t value, Source source, const char* what, int index)
{
    if (value > 1 || (source == Source::Image && value < 0))
        Violation(what, index, value);
}

inline void CheckRecord(const KeyboardConfig& config, Source source)
{
    if (config.currentLayer != kPreparedLayer || config.currentKey != kPreparedKey)
        Violation("cursor changed: layer, key", config.currentLayer, config.currentKey);
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[k];
        if (key.layerSwitch < 0 || key.layerSwitch > kMaxLayerSwitch)
            Violation("layerSwitch out of 0..6: key, value", k, key.layerSwitch);
        for (int layer = 0; layer < LayerCount; ++layer) {
            const CodeSequence& sequence = key.layers[layer];
            CheckSequence(sequence, SequenceCapacity, "key layer count or code out of range: key, value", k);
            // Both readers take a first code "L1".."L6" as a layer switch.
            if (sequence.count > 0 && IsStoredLayerSwitch(StoredValue(sequence.codes[0])))
                Violation("sequence starts with a layer switch: key, layer", k, layer);
        }
        for (int slot = LayerCount; slot < LayerSlotCount; ++slot) {
            const CodeSequence& hidden = key.layers[slot];
            if (hidden.count != SequenceCapacity || hidden.codes[0] != kHiddenSlotCode
                || hidden.codes[SequenceCapacity - 1] != kHiddenSlotCode)
                Violation("hidden layer slot changed: key, slot", k, slot);
        }
    }
    for (int t = 0; t < TrackCount; ++t) {
        const CardTrack& track = config.tracks[t];
        CheckFlag(track.enabled, source, "track enabled out of range: track, value", t);
        CheckFlag(track.enterAtEnd, source, "track enterAtEnd out of range: track, value", t);
        CheckSequence(track.prefix, MaxCardCodes, "prefix count or code out of range: track, value", t);
        CheckSequence(track.suffix, MaxCardCodes, "suffix count or code out of range: track, value", t);
    }
    CheckFlag(config.keyProperty.repeat, source, "repeat out of range: -, value", 0);
    CheckFlag(config.keyProperty.sound, source, "sound out of range: -, value", 0);
    CheckFlag(config.keyProperty.mode, source, "mode out of range: -, value", 0);
}

inline bool SameCodes(const CodeSequence& a, const CodeSequence& b)
{
    const auto x = a.Codes();
    const auto y = b.Codes();
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}

// How far two records must agree.
//   Exact:   every key's switch and layers 0..2, tracks, properties.
//   Written: as a file or an image carries them, where a switch key is
//            written as its switch alone and its layers do not travel.
enum class Agreement { Exact, Written };

inline void CheckSameSettings(const KeyboardConfig& a, const KeyboardConfig& b, Agreement agreement)
{
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& x = a.keys[k];
        const KeyRecord& y = b.keys[k];
        if (x.layerSwitch != y.layerSwitch)
            Violation("layerSwitch differs: key, first value", k, x.layerSwitch);
        if (agreement == Agreement::Written && x.layerSwitch != 0)
            continue;
        for (int layer = 0; layer < LayerCount; ++layer) {
            if (!SameCodes(x.layers[layer], y.layers[layer]))
                Violation("key layer differs: key, layer", k, layer);
        }
    }
    for (int t = 0; t < TrackCount; ++t) {
        const CardTrack& x = a.tracks[t];
        const CardTrack& y = b.tracks[t];
        if (x.enabled != y.enabled || x.enterAtEnd != y.enterAtEnd)
            Violation("track flags differ: track", t);
        if (!SameCodes(x.prefix, y.prefix) || !SameCodes(x.suffix, y.suffix))
            Violation("track codes differ: track", t);
    }
    const KeyProperty& p = a.keyProperty;
    const KeyProperty& q = b.keyProperty;
    if (p.repeat != q.repeat || p.sound != q.sound || p.mode != q.mode)
        Violation("key properties differ");
}

// Saving `config` as a file and reading that file back gives the same
// settings, as far as a file carries them.
inline void CheckSavedFileReadsBack(const KeyboardConfig& config, Source source)
{
    const std::string saved =
        FileBytesFromConfigText(BuildConfigText(config, "USER.dat", LocalTime{2024, 3, 5, 9, 5, 7}));
    KeyLoadedOrder order;
    KeyboardConfig reread;
    PrepareRecord(reread);
    ParseConfigText(reread, ConfigTextFromFileBytes(saved), order.Callback());
    order.CheckComplete();
    CheckRecord(reread, source);
    CheckSameSettings(config, reread, Agreement::Written);
}

}  // namespace velno::fuzz
