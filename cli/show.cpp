/*
 * Builds show's listing in three blocks (keys, tracks, properties), each line made from a
 * Setting's label and text.
 */
#include "cli/show.h"

#include "cli/describe.h"
#include "model/typed_text.h"

namespace velno::cli {
namespace {

void AppendLine(std::string& text, const Setting& setting)
{
    text += setting.label;
    text += ": ";
    text += setting.text;
    text += '\n';
}

}  // namespace

std::string ShowText(const KeyboardConfig& config, const KeyNameTable& names)
{
    std::string text;
    // Keys go in index order, and each layer of a key in turn.
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[k];
        // A key with a layer switch gets one line for its switch and none for its layers.
        if (key.layerSwitch != 0) {
            AppendLine(text, KeySwitchSetting(names, key, k));
            continue;
        }
        for (int layer = 0; layer < LayerCount; ++layer) {
            Setting setting = KeyLayerSetting(names, key, k, layer);
            // What the key types beside its names, as its face shows it.
            if (const auto codes = key.layers[layer].Codes(); !codes.empty())
                setting.text += "  typed: " + TypedText(names, codes);
            AppendLine(text, setting);
        }
    }
    // Blank lines separate the keys from the tracks and the tracks from the properties.
    text += '\n';
    for (int t = 0; t < TrackCount; ++t) {
        for (const Setting& setting : TrackSettings(names, config.tracks[t], t))
            AppendLine(text, setting);
    }
    text += '\n';
    for (const Setting& setting : PropertySettings(config.keyProperty))
        AppendLine(text, setting);
    return text;
}

}  // namespace velno::cli
