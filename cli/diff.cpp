/*
 * Builds the lines of velnoctl diff by walking the keys, then the tracks, then the key properties.
 * Each pair of Settings from describe goes to CompareSettings, which appends a line only when
 * their values differ. The order of that walk is the order of the output. For each key, CompareKey
 * decides whether to compare one switch line or one line per layer.
 */
#include "cli/diff.h"

#include "cli/describe.h"

namespace velno::cli {
namespace {

// Values are compared, not texts, and the label is taken from a alone, so both Settings must
// describe the same setting.
void CompareSettings(std::vector<std::string>& lines, const Setting& a, const Setting& b)
{
    if (a.values != b.values)
        lines.push_back(a.label + ": " + a.text + " | " + b.text);
}

void CompareKey(std::vector<std::string>& lines, const KeyNameTable& names, const KeyRecord& a, const KeyRecord& b,
                int k)
{
    // The single switch line is used only when both keys switch layers. If just one side switches,
    // each layer is compared, so one key can give up to LayerCount lines.
    if (a.layerSwitch != 0 && b.layerSwitch != 0) {
        CompareSettings(lines, KeySwitchSetting(names, a, k), KeySwitchSetting(names, b, k));
        return;
    }
    for (int layer = 0; layer < LayerCount; ++layer)
        CompareSettings(lines, KeyLayerSetting(names, a, k, layer), KeyLayerSetting(names, b, k, layer));
}

}  // namespace

std::vector<std::string> DifferenceLines(const KeyboardConfig& a, const KeyboardConfig& b, const KeyNameTable& names)
{
    std::vector<std::string> lines;
    for (int k = 0; k < KeyCount; ++k)
        CompareKey(lines, names, a.keys[k], b.keys[k], k);
    for (int t = 0; t < TrackCount; ++t) {
        const std::vector<Setting> inA = TrackSettings(names, a.tracks[t], t);
        const std::vector<Setting> inB = TrackSettings(names, b.tracks[t], t);
        // A track that is off keeps no Enter after data: its on/off line
        // says all.
        const bool bothOn = a.tracks[t].enabled != 0 && b.tracks[t].enabled != 0;
        // inB is indexed by inA's size, which relies on TrackSettings giving the same count for
        // both sides. The entry at kTrackEnterSetting is skipped unless both tracks are on.
        for (std::size_t i = 0; i < inA.size(); ++i) {
            if (i != kTrackEnterSetting || bothOn)
                CompareSettings(lines, inA[i], inB[i]);
        }
    }
    const std::vector<Setting> inA = PropertySettings(a.keyProperty);
    const std::vector<Setting> inB = PropertySettings(b.keyProperty);
    for (std::size_t i = 0; i < inA.size(); ++i)
        CompareSettings(lines, inA[i], inB[i]);
    return lines;
}

}  // namespace velno::cli
