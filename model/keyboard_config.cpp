/*
 * Edits the in-memory keypad configuration: defaults, resets, per-key and per-layer changes, copy
 * and paste, and taking over a configuration loaded elsewhere. A key holds either a layer switch
 * (nonzero layerSwitch) or code sequences, one per layer; setting one clears the other.
 * currentLayer picks the sequence that copy, paste and clearing act on and the one a key's face
 * shows, so the reset and layer calls return the keys whose face changed.
 */
#include "model/keyboard_config.h"

#include <algorithm>

namespace velno {

// DefaultTracksAndProperties fills every track with this one.
CardTrack DefaultCardTrack()
{
    CardTrack track;
    track.enabled = 1;
    track.enterAtEnd = 1;
    track.prefix.count = 2;
    track.prefix.codes[0] = KEY_LSHIFT;
    track.prefix.codes[1] = 64;  // "/"
    track.suffix.count = 1;
    track.suffix.codes[0] = 51;  // ";"
    return track;
}

// Longer input is cut to the first SequenceCapacity codes. Slots past the new count keep their old
// values.
void AssignCodes(CodeSequence& sequence, std::span<const KeyCode> codes)
{
    const std::size_t n = std::min(codes.size(), static_cast<std::size_t>(SequenceCapacity));
    std::copy_n(codes.begin(), n, sequence.codes.begin());
    sequence.count = static_cast<std::int32_t>(n);
}

namespace {

// Only counts are zeroed; the code slots keep their old values.
void ClearKeyLayers(KeyRecord& key)
{
    key.layerSwitch = 0;
    for (int layer = 0; layer < LayerCount; ++layer)
        key.layers[layer].count = 0;
}

void DefaultTracksAndProperties(KeyboardConfig& config)
{
    config.keyProperty = KeyProperty{};
    config.tracks.fill(DefaultCardTrack());
}

}  // namespace

void InitDefaults(KeyboardConfig& config)
{
    config.currentLayer = 0;
    config.currentKey = 0;
    for (KeyRecord& key : config.keys)
        ClearKeyLayers(key);
    DefaultTracksAndProperties(config);
}

KeySet ResetKeys(KeyboardConfig& config)
{
    // Noted before anything is cleared, against the layer shown now: a key
    // with codes only on hidden layers already shows an empty face.
    KeySet shown;
    const int layer = config.currentLayer;
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[k];
        if (key.layerSwitch != 0 || key.layers[layer].count != 0)
            shown.push_back(k);
    }
    config.currentLayer = 0;
    config.currentKey = 0;
    for (KeyRecord& key : config.keys)
        ClearKeyLayers(key);
    return shown;
}

KeySet ResetAll(KeyboardConfig& config)
{
    // The key list from ResetKeys is the whole answer: tracks and properties have no key face.
    KeySet shown = ResetKeys(config);
    DefaultTracksAndProperties(config);
    return shown;
}

// Drops a switch too; codes on the other layers stay.
void ClearLayer(KeyboardConfig& config, int k)
{
    KeyRecord& key = config.keys[k];
    key.layerSwitch = 0;
    key.layers[config.currentLayer].count = 0;
}

void ClearKey(KeyboardConfig& config, int k) { ClearKeyLayers(config.keys[k]); }

// Every layer is emptied first, so a key turned into a switch carries no old codes.
void SetLayerSwitch(KeyboardConfig& config, int k, std::int32_t n)
{
    KeyRecord& key = config.keys[k];
    ClearKeyLayers(key);
    key.layerSwitch = n;
}

void SetKeySequence(KeyboardConfig& config, int k, int layer, std::span<const KeyCode> codes)
{
    KeyRecord& key = config.keys[k];
    key.layerSwitch = 0;
    AssignCodes(key.layers[layer], codes);
}

// Only keys whose codes differ between the old and new layer are listed. A key with the same codes
// on both layers is not, and showing the layer already shown lists none.
KeySet ShowLayer(KeyboardConfig& config, int layer)
{
    const int before = config.currentLayer;
    config.currentLayer = layer;
    KeySet changed;
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[k];
        // A switch key's face does not depend on the layer.
        if (key.layerSwitch == 0 && !std::ranges::equal(key.layers[before].Codes(), key.layers[layer].Codes()))
            changed.push_back(k);
    }
    return changed;
}

// The current layer's codes go to slot 0, so PasteKey can put them on whichever layer is current
// when pasting.
KeyRecord CopyKey(const KeyboardConfig& config, int k)
{
    const KeyRecord& key = config.keys[k];
    KeyRecord copied;
    copied.layerSwitch = key.layerSwitch;
    if (key.layerSwitch == 0)
        copied.layers[0] = key.layers[config.currentLayer];
    return copied;
}

void PasteKey(KeyboardConfig& config, int k, const KeyRecord& copied)
{
    if (copied.layerSwitch != 0)
        SetLayerSwitch(config, k, copied.layerSwitch);
    else
        SetKeySequence(config, k, config.currentLayer, copied.layers[0].Codes());
}

namespace {

// Card prefixes and suffixes are cut to MaxCardCodes before AssignCodes applies SequenceCapacity.
void AssignCardCodes(CodeSequence& to, const CodeSequence& from)
{
    const auto codes = from.Codes();
    AssignCodes(to, codes.first(std::min<std::size_t>(codes.size(), MaxCardCodes)));
}

}  // namespace

// currentLayer and currentKey of `live` are kept. onKeyLoaded runs once per key, right after that
// key is copied, in order 0..KeyCount-1.
void ReplaceKeypadSettings(KeyboardConfig& live, const KeyboardConfig& loaded, const KeyLoadedCallback& onKeyLoaded)
{
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& from = loaded.keys[k];
        KeyRecord& to = live.keys[k];
        to.layerSwitch = from.layerSwitch;
        for (int layer = 0; layer < LayerCount; ++layer)
            AssignCodes(to.layers[layer], from.layers[layer].Codes());
        if (onKeyLoaded)
            onKeyLoaded(k);
    }
    for (int t = 0; t < TrackCount; ++t) {
        const CardTrack& from = loaded.tracks[t];
        CardTrack& to = live.tracks[t];
        to.enabled = from.enabled;
        to.enterAtEnd = from.enterAtEnd;
        AssignCardCodes(to.prefix, from.prefix);
        AssignCardCodes(to.suffix, from.suffix);
    }
    live.keyProperty = loaded.keyProperty;
}

namespace {

bool SameCodes(const CodeSequence& a, const CodeSequence& b) { return std::ranges::equal(a.Codes(), b.Codes()); }

bool SameTrack(const CardTrack& a, const CardTrack& b)
{
    return a.enabled == b.enabled && a.enterAtEnd == b.enterAtEnd && SameCodes(a.prefix, b.prefix)
        && SameCodes(a.suffix, b.suffix);
}

}  // namespace

// Compares what ReplaceKeypadSettings copies; currentLayer and currentKey are ignored.
bool SameKeypadSettings(const KeyboardConfig& a, const KeyboardConfig& b)
{
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
        if (a.keys[k].layerSwitch != b.keys[k].layerSwitch)
            return false;
        for (std::size_t layer = 0; layer < static_cast<std::size_t>(LayerCount); ++layer) {
            if (!SameCodes(a.keys[k].layers[layer], b.keys[k].layers[layer]))
                return false;
        }
    }
    for (std::size_t t = 0; t < a.tracks.size(); ++t) {
        if (!SameTrack(a.tracks[t], b.tracks[t]))
            return false;
    }
    return a.keyProperty.repeat == b.keyProperty.repeat && a.keyProperty.sound == b.keyProperty.sound
        && a.keyProperty.mode == b.keyProperty.mode;
}

}  // namespace velno
