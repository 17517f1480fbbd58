// What each legend says: the key's own names by default, or a text the user
// typed for that key on that layer ("Coffee", "VOID", "咖啡").
//
// The typed texts live beside the configuration, in "<file>.dat.legend", a
// UTF-8 JSON file of its own, so that the .dat stays exactly as the keypad's
// other tools write it:
//
//   {
//     "version": 1,
//     "legends": [
//       { "layer": 1, "key": 5, "text": "Coffee" }
//     ]
//   }
//
// Layers are 1..3 and keys 1..21, as velnoctl and the keypad's picture number
// them. A text may be empty: that key's legend is then left blank.
#pragma once

#include "model/key_name_table.h"
#include "model/keyboard_config.h"
#include "model/typed_text.h"
#include "strings/string_table.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velno::legend {

inline constexpr int kLegendFileVersion = 1;
// Longer texts are refused: no legend shows more, and a file that large is
// not one of ours.
inline constexpr std::size_t kMaxLegendTextSize = 200;
inline constexpr std::uintmax_t kMaxLegendFileSize = 1024 * 1024;
inline constexpr std::string_view kLegendFileSuffix = ".legend";

// The legend file that belongs to a configuration file: "<file>.legend".
[[nodiscard]] std::filesystem::path LegendFileFor(const std::filesystem::path& configFile);

// The texts the user typed; a key without one shows its default.
class LegendTexts {
public:
    // layer 0..LayerCount - 1, key 0..KeyCount - 1.
    [[nodiscard]] const std::optional<std::string>& Custom(int layer, int key) const;
    void SetCustom(int layer, int key, std::optional<std::string> text);
    [[nodiscard]] bool Empty() const;

    bool operator==(const LegendTexts&) const = default;

private:
    std::array<std::array<std::optional<std::string>, KeyCount>, LayerCount> m_custom{};
};

// The words a sheet needs besides the key names, in the sheet's language:
// "Layer 1".."Layer 6" from the string table (9..14), for the blocks' titles
// and the legends of layer-switch keys.
struct LegendWords {
    std::array<std::string, kMaxLayerSwitch> layerNames;
};
[[nodiscard]] LegendWords WordsFor(Language language);

// How a legend writes what its key types: numeric-pad keys as what they type
// ("7"), with the symbols for Enter, Tab and Space.
inline const TypedForm kLegendForm{.padAsTyped = true};

// A key's default legend: what it types ("coffee", "P1042⏎"), written as
// `form` says; the layer's name for a layer-switch key; empty for an empty
// key.
[[nodiscard]] std::string DefaultLegendText(const KeyboardConfig& config, const KeyNameTable& names,
                                            const LegendWords& words, int layer, int key,
                                            const TypedForm& form = kLegendForm);

// The text on the legend: the typed one, else the default.
[[nodiscard]] std::string LegendText(const KeyboardConfig& config, const KeyNameTable& names, const LegendWords& words,
                                     const LegendTexts& texts, int layer, int key, const TypedForm& form = kLegendForm);

// The file's JSON, and back. Reading fails, with a message for the user, on
// what is not such a file or is from a newer version; entries for keys or
// layers that do not exist and fields it does not know are left out.
[[nodiscard]] std::string LegendFileText(const LegendTexts& texts);

// Why a legend file did not read, for a message in the reader's language.
enum class LegendFileProblem {
    None,
    TooLarge,  // over kMaxLegendFileSize
    NotJson,
    NoTexts,  // JSON, but not an object
    NoVersion,
    NewerVersion,  // `number` is its version
    LegendsNotList,
    TextTooLong,  // `number` is kMaxLegendTextSize
    NotRegularFile,
    CannotOpen,
    CannotRead,
};

struct LegendFileResult {
    LegendTexts texts;
    std::string error;  // in English; empty when it read
    LegendFileProblem problem = LegendFileProblem::None;
    int number = 0;
};
[[nodiscard]] LegendFileResult ParseLegendFile(std::string_view bytes);

// Reading and storing the file itself. Reading a file that is not there
// gives no texts and no error.
[[nodiscard]] LegendFileResult ReadLegendFile(const std::filesystem::path& file);
[[nodiscard]] std::error_code StoreLegendFile(const std::filesystem::path& file, const LegendTexts& texts);

}  // namespace velno::legend
