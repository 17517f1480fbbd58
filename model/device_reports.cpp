#include "device_reports.h"

#include <algorithm>

namespace velno {
namespace {

// Blocks going to the keypad: the kind is byte 0.
namespace write_layout {
inline constexpr std::size_t Kind = 0;
namespace key {
inline constexpr std::size_t Layer = 1;
inline constexpr std::size_t Key = 2;
inline constexpr std::size_t Count = 3;
inline constexpr std::size_t Codes = 4;
}  // namespace key
namespace card {
inline constexpr std::size_t Track = 1;
inline constexpr std::size_t Mode = 2;
inline constexpr std::size_t PrefixCount = 3;
inline constexpr std::size_t PrefixCodes = 4;
inline constexpr std::size_t SuffixCount = 14;
inline constexpr std::size_t SuffixCodes = 15;
}  // namespace card
namespace property {
inline constexpr std::size_t Id = 1;
inline constexpr std::size_t Repeat = 2;
inline constexpr std::size_t Sound = 3;
inline constexpr std::size_t Mode = 4;
}  // namespace property
}  // namespace write_layout

// Blocks coming from the keypad: byte 0 carries nothing we read, the kind is
// byte 1.
namespace read_layout {
inline constexpr std::size_t Kind = 1;
namespace key {
inline constexpr std::size_t Layer = 2;
inline constexpr std::size_t Key = 3;
inline constexpr std::size_t Count = 4;
inline constexpr std::size_t Codes = 5;
}  // namespace key
namespace card {
inline constexpr std::size_t Track = 2;
inline constexpr std::size_t Mode = 3;
inline constexpr std::size_t PrefixCount = 4;
inline constexpr std::size_t PrefixCodes = 5;
inline constexpr std::size_t SuffixCount = 15;
inline constexpr std::size_t SuffixCodes = 16;
}  // namespace card
namespace property {
inline constexpr std::size_t Id = 2;
inline constexpr std::size_t Repeat = 3;
inline constexpr std::size_t Sound = 4;
inline constexpr std::size_t Mode = 5;
}  // namespace property
}  // namespace read_layout

// The property block opens with the 16-bit little-endian value 500: 0xF4 0x01.
inline constexpr std::uint8_t PROPERTY_ID = 0x01;

// Card-track mode byte.
inline constexpr std::uint8_t TRACK_OFF = 0;
inline constexpr std::uint8_t TRACK_ON = 1;
inline constexpr std::uint8_t TRACK_ON_WITH_ENTER = 2;

using Block = std::span<std::uint8_t, REPORT_SIZE>;
using ConstBlock = std::span<const std::uint8_t, REPORT_SIZE>;

Block BlockAt(MutableImageView image, std::size_t index)
{
    return Block(image.data() + index * REPORT_SIZE, REPORT_SIZE);
}

ConstBlock BlockAt(ImageView image, std::size_t index)
{
    return ConstBlock(image.data() + index * REPORT_SIZE, REPORT_SIZE);
}

std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

bool AllCodeBytes(ConstBlock block, std::size_t first, std::size_t count)
{
    return std::all_of(block.begin() + first, block.begin() + first + count,
                       [](std::uint8_t byte) { return IsStoredCode(byte); });
}

void PackKeyBlock(Block block, const KeyRecord& key, int layerNumber, int keyNumber)
{
    using namespace write_layout;
    block[Kind] = REPORT_KEY;
    block[key::Layer] = LowByte(layerNumber);
    block[key::Key] = LowByte(keyNumber);
    if (key.layerSwitch != 0) {
        block[key::Count] = 1;
        block[key::Codes] = LowByte(StoredValueOfLayerMark(key.layerSwitch));
        return;
    }
    const auto codes = key.layers[layerNumber - 1].Codes();
    block[key::Count] = LowByte(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i)
        block[key::Codes + i] = LowByte(StoredValue(codes[i]));
}

std::size_t PackCardCodes(Block block, std::size_t countAt, std::size_t codesAt, const CodeSequence& sequence)
{
    const auto codes = sequence.Codes().first(std::min<std::size_t>(sequence.Codes().size(), MaxCardCodes));
    block[countAt] = LowByte(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i)
        block[codesAt + i] = LowByte(StoredValue(codes[i]));
    return codes.size();
}

void PackCardBlock(Block block, const CardTrack& track, int trackNumber)
{
    using namespace write_layout;
    block[Kind] = REPORT_CARD_TRACK;
    block[card::Track] = LowByte(trackNumber);
    block[card::Mode] = track.enabled == 0 ? TRACK_OFF : track.enterAtEnd != 0 ? TRACK_ON_WITH_ENTER : TRACK_ON;
    PackCardCodes(block, card::PrefixCount, card::PrefixCodes, track.prefix);
    PackCardCodes(block, card::SuffixCount, card::SuffixCodes, track.suffix);
}

void PackPropertyBlock(Block block, const KeyProperty& property)
{
    using namespace write_layout;
    block[Kind] = REPORT_PROPERTY;
    block[property::Id] = PROPERTY_ID;
    block[property::Repeat] = LowByte(property.repeat);
    block[property::Sound] = LowByte(property.sound);
    block[property::Mode] = LowByte(property.mode);
}

// A key block is used when its layer, key and count are plausible; a switch
// needs only its first code byte, a macro must fit a sequence whole and hold
// key codes only.
void ParseKeyBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    const int layerNumber = block[key::Layer];
    const int keyNumber = block[key::Key];
    const int count = block[key::Count];
    if (layerNumber < 1 || layerNumber > LayerSlotCount || keyNumber < 1 || keyNumber > KeyCount || count < 1)
        return;
    KeyRecord& target = stage.keys[keyNumber - 1];
    if (IsStoredLayerSwitch(block[key::Codes])) {
        target.layerSwitch = LayerMarkFromStoredValue(block[key::Codes]);
        return;
    }
    if (count > SequenceCapacity || !AllCodeBytes(block, key::Codes, static_cast<std::size_t>(count)))
        return;
    CodeSequence& sequence = target.layers[layerNumber - 1];
    sequence.count = count;
    for (int i = 0; i < count; ++i)
        sequence.codes[i] = CodeFromStoredValue(block[key::Codes + i]);
}

void ReadCardCodes(ConstBlock block, std::size_t countAt, std::size_t codesAt, CodeSequence& sequence)
{
    sequence.count = block[countAt];
    for (int i = 0; i < sequence.count; ++i)
        sequence.codes[i] = CodeFromStoredValue(block[codesAt + i]);
}

void ParseCardBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    const int trackNumber = block[card::Track];
    const int mode = block[card::Mode];
    const std::size_t prefixCount = block[card::PrefixCount];
    const std::size_t suffixCount = block[card::SuffixCount];
    if (trackNumber < 1 || trackNumber > TrackCount || mode > TRACK_ON_WITH_ENTER)
        return;
    if (prefixCount > MaxCardCodes || suffixCount > MaxCardCodes || !AllCodeBytes(block, card::PrefixCodes, prefixCount)
        || !AllCodeBytes(block, card::SuffixCodes, suffixCount))
        return;
    CardTrack& track = stage.tracks[trackNumber - 1];
    track.enabled = mode != TRACK_OFF ? 1 : 0;
    track.enterAtEnd = mode == TRACK_ON_WITH_ENTER ? 1 : 0;
    ReadCardCodes(block, card::PrefixCount, card::PrefixCodes, track.prefix);
    ReadCardCodes(block, card::SuffixCount, card::SuffixCodes, track.suffix);
}

void ParsePropertyBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    if (block[property::Id] != PROPERTY_ID || block[property::Repeat] > 1 || block[property::Sound] > 1
        || block[property::Mode] > 1)
        return;
    stage.keyProperty = KeyProperty{block[property::Repeat], block[property::Sound], block[property::Mode]};
}

}  // namespace

void PackDeviceReports(const KeyboardConfig& config, MutableImageView image)
{
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    for (int layer = 0; layer < LayerCount; ++layer) {
        for (int k = 0; k < KeyCount; ++k)
            PackKeyBlock(BlockAt(image, static_cast<std::size_t>(layer * KeyCount + k)), config.keys[k], layer + 1,
                         k + 1);
    }
    for (int t = 0; t < TrackCount; ++t)
        PackCardBlock(BlockAt(image, FIRST_CARD_BLOCK + static_cast<std::size_t>(t)), config.tracks[t], t + 1);
    PackPropertyBlock(BlockAt(image, PROPERTY_BLOCK), config.keyProperty);
}

void ParseDeviceReports(KeyboardConfig& config, ImageView image, const KeyLoadedCallback& onKeyLoaded)
{
    KeyboardConfig stage;
    InitDefaults(stage);

    for (std::size_t index = 0; index < REPORT_COUNT; ++index) {
        const ConstBlock block = BlockAt(image, index);
        switch (block[read_layout::Kind]) {
        case REPORT_KEY: ParseKeyBlock(block, stage); break;
        case REPORT_CARD_TRACK: ParseCardBlock(block, stage); break;
        case REPORT_PROPERTY: ParsePropertyBlock(block, stage); break;
        default: break;
        }
    }

    ReplaceKeypadSettings(config, stage, onKeyLoaded);
}

void ReadImageFromWriteImage(ImageView written, MutableImageView read)
{
    for (std::size_t index = 0; index < REPORT_COUNT; ++index) {
        const ConstBlock from = BlockAt(written, index);
        const Block to = BlockAt(read, index);
        to[0] = 0;
        std::copy(from.begin(), from.end() - 1, to.begin() + 1);
    }
}

}  // namespace velno
