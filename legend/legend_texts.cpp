/*
 * Keeps the texts a user has typed for legends, by layer and key, and works out each legend's
 * text: the typed one, else the target layer's name for a layer-switch key, else what the key
 * types. Custom texts are read from and written to a JSON legend file stored beside the config
 * file. Layers and keys are 0-based in memory and 1-based in the file. Parsing rejects the whole
 * file for its size, bad JSON, a missing or too-new version, a non-list "legends" or an overlong
 * text, but it skips malformed or out-of-range entries without failing.
 */
#include "legend/legend_texts.h"

#include "model/file_store.h"
#include "model/key_codes.h"
#include "model/shift_caps_tracker.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <fstream>
#include <iterator>

namespace velno::legend {
namespace {

bool ValidIndex(int layer, int key) { return layer >= 0 && layer < LayerCount && key >= 0 && key < KeyCount; }

}  // namespace

// The suffix is appended to the whole name, so the config file's own extension stays in the legend
// file's name.
std::filesystem::path LegendFileFor(const std::filesystem::path& configFile)
{
    std::filesystem::path file = configFile;
    file += std::string(kLegendFileSuffix);
    return file;
}

const std::optional<std::string>& LegendTexts::Custom(int layer, int key) const
{
    // A static empty optional lets an invalid index still return a reference.
    static const std::optional<std::string> none;
    if (!ValidIndex(layer, key))
        return none;
    return m_custom[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)];
}

void LegendTexts::SetCustom(int layer, int key, std::optional<std::string> text)
{
    // Out-of-range indices are ignored; passing nullopt clears a custom text.
    if (ValidIndex(layer, key))
        m_custom[static_cast<std::size_t>(layer)][static_cast<std::size_t>(key)] = std::move(text);
}

// An empty string counts as a custom text, so it makes the texts non-empty.
bool LegendTexts::Empty() const
{
    for (const auto& layer : m_custom) {
        for (const std::optional<std::string>& text : layer) {
            if (text.has_value())
                return false;
        }
    }
    return true;
}

LegendWords WordsFor(Language language)
{
    const StringTable& strings = BuiltInStrings(language);
    LegendWords words;
    for (int n = 1; n <= kMaxLayerSwitch; ++n)
        words.layerNames[static_cast<std::size_t>(n - 1)] = strings.Get(8 + n).value_or("Layer " + std::to_string(n));
    return words;
}

std::string DefaultLegendText(const KeyboardConfig& config, const KeyNameTable& names, const LegendWords& words,
                              int layer, int key, const TypedForm& form)
{
    if (!ValidIndex(layer, key))
        return {};
    const KeyRecord& record = config.keys[static_cast<std::size_t>(key)];
    // A layer-switch key shows its target layer's name on every layer, and a target outside
    // 1..kMaxLayerSwitch gives an empty text.
    if (record.layerSwitch != 0) {
        if (record.layerSwitch >= 1 && record.layerSwitch <= kMaxLayerSwitch)
            return words.layerNames[static_cast<std::size_t>(record.layerSwitch - 1)];
        return {};
    }
    return TypedText(names, record.layers[static_cast<std::size_t>(layer)].Codes(), form);
}

std::string LegendText(const KeyboardConfig& config, const KeyNameTable& names, const LegendWords& words,
                       const LegendTexts& texts, int layer, int key, const TypedForm& form)
{
    // A custom text wins even when it is empty, so an empty custom text hides the default.
    if (const std::optional<std::string>& custom = texts.Custom(layer, key))
        return *custom;
    return DefaultLegendText(config, names, words, layer, key, form);
}

std::string LegendFileText(const LegendTexts& texts)
{
    // Only custom texts are written, layer by layer, with 1-based numbers.
    QJsonArray legends;
    for (int layer = 0; layer < LayerCount; ++layer) {
        for (int key = 0; key < KeyCount; ++key) {
            if (const std::optional<std::string>& text = texts.Custom(layer, key)) {
                legends.append(QJsonObject{{QStringLiteral("layer"), layer + 1},
                                           {QStringLiteral("key"), key + 1},
                                           {QStringLiteral("text"), QString::fromStdString(*text)}});
            }
        }
    }
    const QJsonObject root{{QStringLiteral("version"), kLegendFileVersion}, {QStringLiteral("legends"), legends}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

LegendFileResult ParseLegendFile(std::string_view bytes)
{
    // The size is checked before any parsing.
    if (bytes.size() > kMaxLegendFileSize)
        return {{}, "the legend file is too large", LegendFileProblem::TooLarge};
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {
            {}, "the legend file is not JSON: " + parseError.errorString().toStdString(), LegendFileProblem::NotJson};
    if (!document.isObject())
        return {{}, "the legend file holds no legend texts", LegendFileProblem::NoTexts};
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // The version must be a whole number of at least 1, so 0, 2.5 or the string "1" are all
    // rejected.
    if (!version.isDouble() || version.toDouble() != static_cast<double>(version.toInt()) || version.toInt() < 1)
        return {{}, "the legend file has no version", LegendFileProblem::NoVersion};
    if (version.toInt() > kLegendFileVersion) {
        return {{},
                "the legend file is of version " + std::to_string(version.toInt()) + ", newer than this program reads ("
                    + std::to_string(kLegendFileVersion) + ")",
                LegendFileProblem::NewerVersion,
                version.toInt()};
    }
    const QJsonValue legends = root.value(QStringLiteral("legends"));
    // A missing "legends" reads as an empty list, which yields no texts.
    if (!legends.isUndefined() && !legends.isArray())
        return {{}, "the legend file's \"legends\" is not a list", LegendFileProblem::LegendsNotList};
    LegendTexts texts;
    for (const QJsonValue& entry : legends.toArray()) {
        // An entry that is not an object becomes an empty object and fails the type check below.
        const QJsonObject legend = entry.toObject();
        const QJsonValue layer = legend.value(QStringLiteral("layer"));
        const QJsonValue key = legend.value(QStringLiteral("key"));
        const QJsonValue text = legend.value(QStringLiteral("text"));
        if (!layer.isDouble() || !key.isDouble() || !text.isString())
            continue;
        const std::string utf8 = text.toString().toStdString();
        // An overlong text fails the whole file, even when its entry would be skipped for a
        // fractional number.
        if (utf8.size() > kMaxLegendTextSize)
            return {{},
                    "a text in the legend file is longer than " + std::to_string(kMaxLegendTextSize) + " bytes",
                    LegendFileProblem::TextTooLong,
                    static_cast<int>(kMaxLegendTextSize)};
        // Whole numbers only: 1.5 names no key.
        if (layer.toDouble() != layer.toInt() || key.toDouble() != key.toInt())
            continue;
        // Out-of-range numbers are dropped by SetCustom, and a later duplicate entry overwrites an
        // earlier one.
        texts.SetCustom(layer.toInt() - 1, key.toInt() - 1, utf8);
    }
    return {texts, {}};
}

LegendFileResult ReadLegendFile(const std::filesystem::path& file)
{
    std::error_code error;
    // A missing file returns a default-constructed result rather than one of the problems below.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (error)
        return {{}, error.message(), LegendFileProblem::CannotOpen};
    if (status.type() != std::filesystem::file_type::regular)
        return {{}, "the legend file is not a regular file", LegendFileProblem::NotRegularFile};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {{}, "the legend file cannot be opened", LegendFileProblem::CannotOpen};
    std::string bytes;
    // At most one byte over the limit is read, so an oversized file shows as too large in
    // ParseLegendFile without being read whole. A shorter file only sets eof and failbit, not bad,
    // and gcount gives its true length.
    bytes.resize(static_cast<std::size_t>(kMaxLegendFileSize) + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return {{}, "the legend file cannot be read", LegendFileProblem::CannotRead};
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseLegendFile(bytes);
}

std::error_code StoreLegendFile(const std::filesystem::path& file, const LegendTexts& texts)
{
    return StoreFile(file, LegendFileText(texts));
}

}  // namespace velno::legend
