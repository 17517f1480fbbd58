/*
 * Turns the values PackedChanges reports as sent differently into readable warning lines, each
 * naming the setting with the label show gives it, and prints them on standard error under the
 * input's name.
 */
#include "cli/packed_changes.h"

#include "cli/describe.h"
#include "cli/input.h"
#include "cli/system_language.h"
#include "model/device_reports.h"

#include <algorithm>

namespace velno::cli {
namespace {

using Field = PackedChange::Field;

// Reads a track flag as the keypad gets it: zero is off, any other value on.
std::string OnOffText(std::int32_t value) { return value != 0 ? "on" : "off"; }

// Builds one line from a change: value and sent as decimal numbers, and a code's position counted
// from 1, so position 0 reads ' code 1'. The lambdas take the label from the full list of a
// track's or the properties' settings, indexed by a setting constant.
std::string ChangeLine(const KeyboardConfig& config, const KeyNameTable& names, const PackedChange& change)
{
    const std::string value = std::to_string(change.value);
    const std::string sent = std::to_string(change.sent);
    const std::string code = " code " + std::to_string(change.position + 1);
    const auto trackLabel = [&](std::size_t setting) {
        return TrackSettings(names, config.tracks[change.index], change.index)[setting].label;
    };
    const auto propertyLabel = [&](std::size_t setting) { return PropertySettings(config.keyProperty)[setting].label; };
    switch (change.field) {
    case Field::LayerSwitch:
        return KeySwitchSetting(names, config.keys[change.index], change.index).label + ": switch " + value
            + " is sent as " + sent;
    case Field::KeyCode:
        return KeyLayerSetting(names, config.keys[change.index], change.index, change.layer).label + code + ": " + value
            + " is sent as " + sent;
    case Field::TrackOn: return trackLabel(kTrackOnSetting) + ": " + value + " is sent as " + OnOffText(change.sent);
    case Field::TrackEnter:
        return trackLabel(kTrackEnterSetting) + ": " + value + " is sent as " + OnOffText(change.sent);
    // Lengths read differently from codes: a value 12 sent as 8 gives 'LABEL: 12 codes, of which
    // the first 8 are sent'.
    case Field::PrefixLength:
        return trackLabel(kTrackPrefixSetting) + ": " + value + " codes, of which the first " + sent + " are sent";
    case Field::SuffixLength:
        return trackLabel(kTrackSuffixSetting) + ": " + value + " codes, of which the first " + sent + " are sent";
    case Field::PrefixCode: return trackLabel(kTrackPrefixSetting) + code + ": " + value + " is sent as " + sent;
    case Field::SuffixCode: return trackLabel(kTrackSuffixSetting) + code + ": " + value + " is sent as " + sent;
    case Field::Repeat: return propertyLabel(kRepeatSetting) + ": " + value + " is sent as " + sent;
    case Field::Sound: return propertyLabel(kSoundSetting) + ": " + value + " is sent as " + sent;
    case Field::Mode: return propertyLabel(kModeSetting) + ": " + value + " is sent as " + sent;
    }
    // Reached only for a Field value outside its enumerators; it keeps every path returning.
    return value + " is sent as " + sent;  // every field is listed above
}

}  // namespace

std::vector<std::string> PackedChangeLines(const KeyboardConfig& config, const KeyNameTable& names)
{
    std::vector<std::string> lines;
    for (const PackedChange& change : PackedChanges(config))
        lines.push_back(ChangeLine(config, names, change));
    return lines;
}

void WarnOfPackedChanges(const Streams& streams, std::string_view input, const KeyboardConfig& config)
{
    // Key names follow the system's language from the environment, as show's do.
    const std::vector<std::string> lines = PackedChangeLines(config, KeyNames(SystemLanguage(streams.environment)));
    for (const std::string& line : lines) {
        // A file name may hold a line break; each warning stays one line.
        std::string message = "velnoctl: warning: " + InputName(input) + ": " + line;
        std::replace_if(
            message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
        streams.err << message << '\n';
    }
    // One flush after all the lines, so each warning is on standard error before the caller goes
    // on.
    streams.err.flush();
}

}  // namespace velno::cli
