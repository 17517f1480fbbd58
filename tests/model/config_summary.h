// A one-line account of the keypad settings of a configuration, listing only
// what differs from the state a reader starts from, so that a table of cases
// can say in a few characters what a text or an image must give:
//   "k2:L2"          key 2 switches to layer 2
//   "k1.1:41,42"     key 1, layer 1 sends codes 41 and 42
//   "t0:1,0,[4],[]"  track index 0: enabled, enterAtEnd, prefix, suffix codes
//   "p:1,1,0"        repeat, sound, mode
#pragma once

#include "model/keyboard_config.h"

#include <string>

namespace velno::testing {

inline std::string CodeList(const CodeSequence& sequence)
{
    std::string out;
    for (const KeyCode code : sequence.Codes())
        out += (out.empty() ? "" : ",") + std::to_string(code);
    return out;
}

inline std::string Summary(const KeyboardConfig& config)
{
    std::string out;
    const auto add = [&out](const std::string& item) { out += (out.empty() ? "" : " ") + item; };
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRecord& key = config.keys[k];
        const std::string name = "k" + std::to_string(k + 1);
        if (key.layerSwitch != 0)
            add(name + ":L" + std::to_string(key.layerSwitch));
        for (int layer = 0; layer < LayerCount; ++layer) {
            if (key.layers[layer].count != 0)
                add(name + "." + std::to_string(layer + 1) + ":" + CodeList(key.layers[layer]));
        }
    }
    const CardTrack standard = DefaultCardTrack();
    for (int t = 0; t < TrackCount; ++t) {
        const CardTrack& track = config.tracks[t];
        const std::string text = std::to_string(track.enabled) + "," + std::to_string(track.enterAtEnd) + ",["
            + CodeList(track.prefix) + "],[" + CodeList(track.suffix) + "]";
        const std::string standardText = "1,1,[" + CodeList(standard.prefix) + "],[" + CodeList(standard.suffix) + "]";
        if (text != standardText)
            add("t" + std::to_string(t) + ":" + text);
    }
    const KeyProperty& p = config.keyProperty;
    if (p.repeat != 0 || p.sound != 0 || p.mode != 0)
        add("p:" + std::to_string(p.repeat) + "," + std::to_string(p.sound) + "," + std::to_string(p.mode));
    return out;
}

}  // namespace velno::testing
