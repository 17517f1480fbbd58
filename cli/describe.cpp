/*
 * Turns parts of a KeyboardConfig into Setting rows of label, text and values for show and diff.
 * Key names come from a language's built-in string table, code sequences are joined with " + " or
 * shown as "(empty)", and numbers outside the known cases are shown as they are. Each Setting
 * carries stored values beside its text, so comparisons never depend on wording.
 */
#include "cli/describe.h"

#include "model/shift_caps_tracker.h"

namespace velno::cli {
namespace {

constexpr std::string_view kEmptyText = "(empty)";
constexpr std::string_view kNameSeparator = " + ";

// 0 and 1 in words; anything else a file may carry is shown as the number,
// so that two different values never read alike.
std::string OnOffText(std::int32_t value)
{
    switch (value) {
    case 0: return "off";
    case 1: return "on";
    default: return std::to_string(value);
    }
}

std::string SoundModeText(std::int32_t mode)
{
    switch (mode) {
    case 0: return "For All Key";
    case 1: return "For Specified Key";
    default: return std::to_string(mode);
    }
}

// Codes in their stored form, so two settings compare equal exactly when a file would carry the
// same numbers.
std::vector<std::int32_t> StoredValues(const CodeSequence& sequence)
{
    std::vector<std::int32_t> values;
    for (const KeyCode code : sequence.Codes())
        values.push_back(StoredValue(code));
    return values;
}

std::string SequenceText(const KeyNameTable& names, const CodeSequence& sequence)
{
    if (sequence.Codes().empty())
        return std::string(kEmptyText);
    return JoinSequenceNames(names, sequence.Codes(), kNameSeparator);
}

std::string SwitchText(const KeyNameTable& names, std::int32_t mark)
{
    std::string text = "switch to layer " + std::to_string(mark);
    // Marks 1 to kMaxLayerSwitch are named by the key KEY_L1 + mark - 1, so mark 1 names KEY_L1;
    // any other mark shows only its number.
    if (mark >= 1 && mark <= kMaxLayerSwitch)
        text += " (" + std::string(names.UnshiftedName(KEY_L1 + mark - 1)) + ")";
    return text;
}

// Key indexes count from 0 and labels from 1: k = 0 is "key 1".
std::string KeyLabel(int k) { return "key " + std::to_string(k + 1); }

}  // namespace

KeyNameTable KeyNames(Language language)
{
    const StringTable& strings = BuiltInStrings(language);
    KeyNameTable names;
    names.Load([&strings](int id) { return strings.Get(id); });
    return names;
}

Setting KeySwitchSetting(const KeyNameTable& names, const KeyRecord& key, int k)
{
    return Setting{KeyLabel(k), SwitchText(names, key.layerSwitch), {StoredValueOfLayerMark(key.layerSwitch)}};
}

Setting KeyLayerSetting(const KeyNameTable& names, const KeyRecord& key, int k, int layer)
{
    const CodeSequence& sequence = key.layers[layer];
    // A nonzero layerSwitch makes every layer show the key's switch and the layer mark's values,
    // not the layer's codes; the label is then replaced by the layer's own.
    Setting setting = key.layerSwitch != 0 ? KeySwitchSetting(names, key, k)
                                           : Setting{{}, SequenceText(names, sequence), StoredValues(sequence)};
    setting.label = KeyLabel(k) + " layer " + std::to_string(layer + 1);
    return setting;
}

std::vector<Setting> TrackSettings(const KeyNameTable& names, const CardTrack& track, int t)
{
    const std::string label = "track " + std::to_string(t + 1);
    // The order of these rows must match kTrackOnSetting to kTrackSuffixSetting, by which callers
    // index them.
    return {
        {label, OnOffText(track.enabled), {track.enabled}},
        {label + " Enter after data", OnOffText(track.enterAtEnd), {track.enterAtEnd}},
        {label + " prefix", SequenceText(names, track.prefix), StoredValues(track.prefix)},
        {label + " suffix", SequenceText(names, track.suffix), StoredValues(track.suffix)},
    };
}

std::vector<Setting> PropertySettings(const KeyProperty& property)
{
    return {
        {"Key Batter", OnOffText(property.repeat), {property.repeat}},
        {"Keystroke sounding", OnOffText(property.sound), {property.sound}},
        {"sound mode", SoundModeText(property.mode), {property.mode}},
    };
}

}  // namespace velno::cli
