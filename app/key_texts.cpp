/*
 * Turns a key's record in KeyboardConfig into the strings the main window shows, reading code
 * sequences through SequenceText and the language's string table. The accessible texts reuse the
 * face and description logic, and CutDescription shortens the description to its box.
 */
#include "app/key_texts.h"

#include "app/platform/resources.h"
#include "app/resource_ids.h"
#include "model/shift_caps_tracker.h"

#include <cstddef>

namespace velno {

QString SequenceText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k, int layer,
                     const char* separator)
{
    const CodeSequence& sequence = config.keys[static_cast<std::size_t>(k)].layers[static_cast<std::size_t>(layer)];
    return QString::fromStdString(JoinSequenceNames(keyNames, sequence.Codes(), separator));
}

QString KeyFaceText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k)
{
    const std::int32_t layerSwitch = config.keys[static_cast<std::size_t>(k)].layerSwitch;
    // A non-zero layerSwitch picks its face string as an offset from IDS_SWITCH_FACE_BASE.
    // Otherwise the face shows the codes of the shown layer, one per line.
    return layerSwitch != 0 ? platform::LoadString(IDS_SWITCH_FACE_BASE + layerSwitch)
                            : SequenceText(config, keyNames, k, config.currentLayer, "\r\n");
}

QString KeyDescriptionText(const KeyboardConfig& config, const KeyNameTable& keyNames, int k)
{
    const KeyRecord& key = config.keys[static_cast<std::size_t>(k)];
    if (key.layerSwitch != 0) {
        // As 0 means no switch, layerSwitch 1 gives IDS_LAYER_FIRST, the same layer name that
        // layer index 0 gets in the loop below.
        return platform::LoadString(IDS_SWITCH_FACE_BASE + key.layerSwitch) + QStringLiteral(" (")
            + platform::LoadString(IDS_LAYER_FIRST - 1 + key.layerSwitch) + QStringLiteral(")");
    }
    QString text;
    for (int layer = 0; layer < LayerCount; ++layer) {
        if (key.layers[static_cast<std::size_t>(layer)].count == 0)
            continue;
        text += platform::LoadString(IDS_LAYER_FIRST + layer) + QStringLiteral(": ")
            + SequenceText(config, keyNames, k, layer, " + ") + QStringLiteral("\r\n");
    }
    return text;
}

AccessibleKeyTexts AccessibleKeyTextsOf(const KeyboardConfig& config, const KeyNameTable& keyNames, int k)
{
    const KeyRecord& key = config.keys[static_cast<std::size_t>(k)];
    // Keys and layers are numbered from 1 here, so key index 0 on layer index 0 is read as key 1,
    // layer 1.
    const QString number = QString::number(k + 1);
    AccessibleKeyTexts texts;
    if (key.layerSwitch != 0) {
        texts.name = platform::LoadString(IDS_SWITCH_KEY_ACCESSIBLE_NAME).arg(number, QString::number(key.layerSwitch));
    } else {
        const QString layer = QString::number(config.currentLayer + 1);
        const QString names = SequenceText(config, keyNames, k, config.currentLayer, " + ");
        texts.name = names.isEmpty() ? platform::LoadString(IDS_EMPTY_KEY_ACCESSIBLE_NAME).arg(number, layer)
                                     : platform::LoadString(IDS_KEY_ACCESSIBLE_NAME).arg(number, layer, names);
    }
    texts.description = KeyDescriptionText(config, keyNames, k).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every description line ends in CR LF, so after the swap only the final newline is dropped.
    if (texts.description.endsWith(u'\n'))
        texts.description.chop(1);
    return texts;
}

QString CutDescription(const QString& text, int textWidth, int boxWidth)
{
    if (textWidth <= boxWidth)
        return text;
    // long long keeps boxWidth * size from overflowing int. For example, with a 200 px box and 100
    // characters 400 px wide, 200 * 100 / 400 - 10 = 40 characters are kept before the cut.
    const long long estimate = static_cast<long long>(boxWidth) * text.size() / textWidth - 10;
    QString kept = text.left(estimate > 0 ? static_cast<qsizetype>(estimate) : 0);
    // The last "+" may be a name's own ("n_+"), not a separator's.
    kept.truncate(kept.lastIndexOf(QLatin1Char('+')) + 1);
    return kept + QStringLiteral(" ...");
}

}  // namespace velno
