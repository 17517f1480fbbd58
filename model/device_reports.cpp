/*
 * Turns a keypad configuration into a fixed image of REPORT_COUNT blocks of REPORT_SIZE bytes, and
 * reads such an image back. PackDeviceReports clears the image and writes one key block per layer
 * and key, one block per card track from kFirstCardBlock, and the property block at
 * kPropertyBlock, all at write_layout offsets. ParseDeviceReports reads blocks at read_layout
 * offsets into a defaulted staging config, skips blocks that fail their checks, and passes the
 * stage to ReplaceKeypadSettings at the end. ReadImageFromWriteImage turns a written image into
 * that read layout. PackedChanges packs a config and lists each value the packed bytes do not
 * carry as given.
 */
#include "model/device_reports.h"

#include <algorithm>
#include <array>

namespace velno {
namespace {

// Blocks going to the keypad: the kind is byte 0.
namespace write_layout {
inline constexpr std::size_t kKind = 0;
namespace key {
// Layer and key are 1-based numbers; the codes run from byte 4, so a three-code macro fills bytes
// 4..6.
inline constexpr std::size_t kLayer = 1;
inline constexpr std::size_t kKey = 2;
inline constexpr std::size_t kCount = 3;
inline constexpr std::size_t kCodes = 4;
}  // namespace key
namespace card {
inline constexpr std::size_t kTrack = 1;
inline constexpr std::size_t kMode = 2;
// The prefix count at byte 3 and suffix count at byte 14 leave bytes 4..13 for prefix codes, which
// is room for MaxCardCodes of them when that is ten.
inline constexpr std::size_t kPrefixCount = 3;
inline constexpr std::size_t kPrefixCodes = 4;
inline constexpr std::size_t kSuffixCount = 14;
inline constexpr std::size_t kSuffixCodes = 15;
}  // namespace card
namespace property {
inline constexpr std::size_t kId = 1;
inline constexpr std::size_t kRepeat = 2;
inline constexpr std::size_t kSound = 3;
inline constexpr std::size_t kMode = 4;
}  // namespace property
}  // namespace write_layout

// Blocks coming from the keypad: byte 0 carries nothing we read, the kind is
// byte 1.
namespace read_layout {
// Each offset is its write_layout offset plus one, matching the one-byte shift done by
// ReadImageFromWriteImage.
inline constexpr std::size_t kKind = 1;
namespace key {
inline constexpr std::size_t kLayer = 2;
inline constexpr std::size_t kKey = 3;
inline constexpr std::size_t kCount = 4;
inline constexpr std::size_t kCodes = 5;
}  // namespace key
namespace card {
inline constexpr std::size_t kTrack = 2;
inline constexpr std::size_t kMode = 3;
inline constexpr std::size_t kPrefixCount = 4;
inline constexpr std::size_t kPrefixCodes = 5;
inline constexpr std::size_t kSuffixCount = 15;
inline constexpr std::size_t kSuffixCodes = 16;
}  // namespace card
namespace property {
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kRepeat = 3;
inline constexpr std::size_t kSound = 4;
inline constexpr std::size_t kMode = 5;
}  // namespace property
}  // namespace read_layout

// The property block opens with the 16-bit little-endian value 500: 0xF4 0x01.
inline constexpr std::uint8_t kPropertyId = 0x01;

// Card-track mode byte.
inline constexpr std::uint8_t kTrackOff = 0;
// ParseCardBlock refuses any mode byte above kTrackOnWithEnter.
inline constexpr std::uint8_t kTrackOn = 1;
inline constexpr std::uint8_t kTrackOnWithEnter = 2;

using Block = std::span<std::uint8_t, REPORT_SIZE>;
using ConstBlock = std::span<const std::uint8_t, REPORT_SIZE>;

// `index` counts blocks, so the span starts at index * REPORT_SIZE; callers keep it below
// REPORT_COUNT.
Block BlockAt(MutableImageView image, std::size_t index)
{
    return Block(image.data() + index * REPORT_SIZE, REPORT_SIZE);
}

ConstBlock BlockAt(ImageView image, std::size_t index)
{
    return ConstBlock(image.data() + index * REPORT_SIZE, REPORT_SIZE);
}

// Keeps only the low eight bits: 300 is written as 44.
std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// An empty range (count 0) gives true.
bool AllCodeBytes(ConstBlock block, std::size_t first, std::size_t count)
{
    return std::all_of(block.begin() + first, block.begin() + first + count,
                       [](std::uint8_t byte) { return IsStoredCode(byte); });
}

// Bytes not written here keep the zero that PackDeviceReports filled in first.
void PackKeyBlock(Block block, const KeyRecord& key, int layerNumber, int keyNumber)
{
    using namespace write_layout;
    block[kKind] = REPORT_KEY;
    block[key::kLayer] = LowByte(layerNumber);
    block[key::kKey] = LowByte(keyNumber);
    // A layer-switch key writes count 1 and its mark on every layer, whatever codes its layers
    // hold.
    if (key.layerSwitch != 0) {
        block[key::kCount] = 1;
        block[key::kCodes] = LowByte(StoredValueOfLayerMark(key.layerSwitch));
        return;
    }
    // Layer slots count from 0, layer numbers from 1.
    const auto codes = key.layers[layerNumber - 1].Codes();
    block[key::kCount] = LowByte(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i)
        block[key::kCodes + i] = LowByte(StoredValue(codes[i]));
}

std::size_t PackCardCodes(Block block, std::size_t countAt, std::size_t codesAt, const CodeSequence& sequence)
{
    // Cuts the sequence to MaxCardCodes so the prefix codes cannot reach the suffix count byte:
    // twelve codes are sent as ten, with count 10.
    const auto codes = sequence.Codes().first(std::min<std::size_t>(sequence.Codes().size(), MaxCardCodes));
    block[countAt] = LowByte(static_cast<std::int32_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i)
        block[codesAt + i] = LowByte(StoredValue(codes[i]));
    return codes.size();
}

void PackCardBlock(Block block, const CardTrack& track, int trackNumber)
{
    using namespace write_layout;
    block[kKind] = REPORT_CARD_TRACK;
    block[card::kTrack] = LowByte(trackNumber);
    // A disabled track sends 0 whatever its Enter flag; enabled with Enter sends 2, enabled alone
    // 1.
    block[card::kMode] = track.enabled == 0 ? kTrackOff : track.enterAtEnd != 0 ? kTrackOnWithEnter : kTrackOn;
    PackCardCodes(block, card::kPrefixCount, card::kPrefixCodes, track.prefix);
    PackCardCodes(block, card::kSuffixCount, card::kSuffixCodes, track.suffix);
}

void PackPropertyBlock(Block block, const KeyProperty& property)
{
    using namespace write_layout;
    block[kKind] = REPORT_PROPERTY;
    block[property::kId] = kPropertyId;
    block[property::kRepeat] = LowByte(property.repeat);
    block[property::kSound] = LowByte(property.sound);
    block[property::kMode] = LowByte(property.mode);
}

// A key block is used when its layer, key and count are plausible; a switch
// needs only its first code byte, a macro must fit a sequence whole and hold
// key codes only.
void ParseKeyBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    const int layerNumber = block[key::kLayer];
    const int keyNumber = block[key::kKey];
    const int count = block[key::kCount];
    // A count of 0 skips the block, so that key and layer keep the stage's default.
    if (layerNumber < 1 || layerNumber > LayerSlotCount || keyNumber < 1 || keyNumber > KeyCount || count < 1)
        return;
    KeyRecord& target = stage.keys[keyNumber - 1];
    // The switch test comes before the capacity check, so a switch needs only a count of at least
    // 1.
    if (IsStoredLayerSwitch(block[key::kCodes])) {
        target.layerSwitch = LayerMarkFromStoredValue(block[key::kCodes]);
        return;
    }
    // A macro longer than a sequence holds, or with a byte that is not a key code, is skipped
    // whole rather than cut.
    if (count > SequenceCapacity || !AllCodeBytes(block, key::kCodes, static_cast<std::size_t>(count)))
        return;
    CodeSequence& sequence = target.layers[layerNumber - 1];
    sequence.count = count;
    for (int i = 0; i < count; ++i)
        sequence.codes[i] = CodeFromStoredValue(block[key::kCodes + i]);
}

void ReadCardCodes(ConstBlock block, std::size_t countAt, std::size_t codesAt, CodeSequence& sequence)
{
    // The count is used as is; ParseCardBlock has already checked it is at most MaxCardCodes.
    sequence.count = block[countAt];
    for (int i = 0; i < sequence.count; ++i)
        sequence.codes[i] = CodeFromStoredValue(block[codesAt + i]);
}

void ParseCardBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    const int trackNumber = block[card::kTrack];
    const int mode = block[card::kMode];
    const std::size_t prefixCount = block[card::kPrefixCount];
    const std::size_t suffixCount = block[card::kSuffixCount];
    // Track numbers in the block start at 1 and index the tracks from 0.
    if (trackNumber < 1 || trackNumber > TrackCount || mode > kTrackOnWithEnter)
        return;
    if (prefixCount > MaxCardCodes || suffixCount > MaxCardCodes
        || !AllCodeBytes(block, card::kPrefixCodes, prefixCount)
        || !AllCodeBytes(block, card::kSuffixCodes, suffixCount))
        return;
    CardTrack& track = stage.tracks[trackNumber - 1];
    // Mode 1 and 2 both mean enabled; only 2 sets Enter at the end.
    track.enabled = mode != kTrackOff ? 1 : 0;
    track.enterAtEnd = mode == kTrackOnWithEnter ? 1 : 0;
    ReadCardCodes(block, card::kPrefixCount, card::kPrefixCodes, track.prefix);
    ReadCardCodes(block, card::kSuffixCount, card::kSuffixCodes, track.suffix);
}

void ParsePropertyBlock(ConstBlock block, KeyboardConfig& stage)
{
    using namespace read_layout;
    // Each flag must be 0 or 1 and the id byte must match, or the stage keeps its default
    // properties.
    if (block[property::kId] != kPropertyId || block[property::kRepeat] > 1 || block[property::kSound] > 1
        || block[property::kMode] > 1)
        return;
    stage.keyProperty = KeyProperty{block[property::kRepeat], block[property::kSound], block[property::kMode]};
}

}  // namespace

void PackDeviceReports(const KeyboardConfig& config, MutableImageView image)
{
    std::fill(image.begin(), image.end(), std::uint8_t{0});
    // Key blocks go layer by layer: layer index 1, key index 4 lands in block KeyCount + 4.
    for (int layer = 0; layer < LayerCount; ++layer) {
        for (int k = 0; k < KeyCount; ++k)
            PackKeyBlock(BlockAt(image, static_cast<std::size_t>(layer * KeyCount + k)), config.keys[k], layer + 1,
                         k + 1);
    }
    for (int t = 0; t < TrackCount; ++t)
        PackCardBlock(BlockAt(image, kFirstCardBlock + static_cast<std::size_t>(t)), config.tracks[t], t + 1);
    PackPropertyBlock(BlockAt(image, kPropertyBlock), config.keyProperty);
}

std::vector<PackedChange> PackedChanges(const KeyboardConfig& config)
{
    // Read off the packed image itself, so that the list follows whatever
    // the packers write.
    std::array<std::uint8_t, kImageSize> packed{};
    // Packing into a local array lets each value be compared with the byte that would go out.
    PackDeviceReports(config, packed);
    const ImageView image(packed);
    using Field = PackedChange::Field;
    using namespace write_layout;
    std::vector<PackedChange> changes;
    const auto note = [&changes](const PackedChange& change) {
        // Only values that the packing changed are listed, such as a code above 255 cut by
        // LowByte.
        if (change.value != change.sent)
            changes.push_back(change);
    };

    for (int layer = 0; layer < LayerCount; ++layer) {
        for (int k = 0; k < KeyCount; ++k) {
            const KeyRecord& record = config.keys[k];
            const ConstBlock block = BlockAt(image, static_cast<std::size_t>(layer * KeyCount + k));
            // A switch key's layer codes are never sent, so they are not compared.
            if (record.layerSwitch != 0) {
                // Sent alike on every layer: named once.
                if (layer == 0)
                    note({.field = Field::LayerSwitch,
                          .index = k,
                          .value = StoredValueOfLayerMark(record.layerSwitch),
                          .sent = block[key::kCodes]});
                continue;
            }
            const auto codes = record.layers[layer].Codes();
            for (std::size_t i = 0; i < codes.size(); ++i)
                note({.field = Field::KeyCode,
                      .index = k,
                      .layer = layer,
                      .position = static_cast<int>(i),
                      .value = StoredValue(codes[i]),
                      .sent = block[key::kCodes + i]});
        }
    }

    const auto noteCardCodes = [&note](ConstBlock block, int t, Field lengthField, Field codeField, std::size_t countAt,
                                       std::size_t codesAt, const CodeSequence& sequence) {
        const auto codes = sequence.Codes();
        const std::size_t sentCount = block[countAt];
        note({.field = lengthField,
              .index = t,
              .value = static_cast<std::int32_t>(codes.size()),
              .sent = static_cast<std::int32_t>(sentCount)});
        // Codes are compared only up to the shorter of the two counts; codes cut off show only as
        // a length change.
        for (std::size_t i = 0; i < std::min(codes.size(), sentCount); ++i)
            note({.field = codeField,
                  .index = t,
                  .position = static_cast<int>(i),
                  .value = StoredValue(codes[i]),
                  .sent = block[codesAt + i]});
    };
    for (int t = 0; t < TrackCount; ++t) {
        const CardTrack& track = config.tracks[t];
        const ConstBlock block = BlockAt(image, kFirstCardBlock + static_cast<std::size_t>(t));
        const std::uint8_t mode = block[card::kMode];
        note({.field = Field::TrackOn, .index = t, .value = track.enabled, .sent = mode == kTrackOff ? 0 : 1});
        // An off track carries no Enter flag, so there is nothing to compare it with.
        if (mode != kTrackOff)
            note({.field = Field::TrackEnter,
                  .index = t,
                  .value = track.enterAtEnd,
                  .sent = mode == kTrackOnWithEnter ? 1 : 0});
        noteCardCodes(block, t, Field::PrefixLength, Field::PrefixCode, card::kPrefixCount, card::kPrefixCodes,
                      track.prefix);
        noteCardCodes(block, t, Field::SuffixLength, Field::SuffixCode, card::kSuffixCount, card::kSuffixCodes,
                      track.suffix);
    }

    // The property id is a constant, so only the three settings can differ.
    const ConstBlock block = BlockAt(image, kPropertyBlock);
    const KeyProperty& keyProperty = config.keyProperty;
    note({.field = Field::Repeat, .value = keyProperty.repeat, .sent = block[property::kRepeat]});
    note({.field = Field::Sound, .value = keyProperty.sound, .sent = block[property::kSound]});
    note({.field = Field::Mode, .value = keyProperty.mode, .sent = block[property::kMode]});
    return changes;
}

void ParseDeviceReports(KeyboardConfig& config, ImageView image, const KeyLoadedCallback& onKeyLoaded)
{
    // Every setting the image does not supply keeps the value InitDefaults gives it.
    KeyboardConfig stage;
    InitDefaults(stage);

    for (std::size_t index = 0; index < REPORT_COUNT; ++index) {
        const ConstBlock block = BlockAt(image, index);
        // Unknown kinds, including the all-zero blocks, are skipped.
        switch (block[read_layout::kKind]) {
        case REPORT_KEY: ParseKeyBlock(block, stage); break;
        case REPORT_CARD_TRACK: ParseCardBlock(block, stage); break;
        case REPORT_PROPERTY: ParsePropertyBlock(block, stage); break;
        default: break;
        }
    }

    // The config is replaced only after every block has been read.
    ReplaceKeypadSettings(config, stage, onKeyLoaded);
}

// Gives each written block the layout read_layout expects, so a packed image can go through
// ParseDeviceReports.
void ReadImageFromWriteImage(ImageView written, MutableImageView read)
{
    for (std::size_t index = 0; index < REPORT_COUNT; ++index) {
        const ConstBlock from = BlockAt(written, index);
        const Block to = BlockAt(read, index);
        to[0] = 0;
        // Shifts the block right by one byte: byte 0 becomes 0 and the written block's last byte
        // is dropped.
        std::copy(from.begin(), from.end() - 1, to.begin() + 1);
    }
}

}  // namespace velno
