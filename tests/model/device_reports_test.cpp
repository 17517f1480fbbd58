/*
 * Tests the binary image form of a configuration. PackDeviceReports lays out key, card-track and
 * property blocks of REPORT_SIZE bytes in a kImageSize image. PackedChanges lists every value
 * whose sent byte differs from the value as written. ParseDeviceReports reads an image in the read
 * layout, and ReadImageFromWriteImage turns a packed image into that layout for the round-trip
 * tests. Expectations go through Summary, so they list only what differs from the defaults.
 */
#include "model/device_reports.h"
#include "tests/model/config_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace velno {
namespace {

using velno::testing::Summary;
using Image = std::array<std::uint8_t, kImageSize>;

// Defaulted configuration, the starting point of every pack and parse here.
KeyboardConfig Defaults()
{
    KeyboardConfig config;
    InitDefaults(config);
    return config;
}

Image Packed(const KeyboardConfig& config)
{
    Image image;
    image.fill(0xAA);  // packing must write every byte
    PackDeviceReports(config, image);
    return image;
}

// The REPORT_SIZE bytes of the block at the given index.
std::span<const std::uint8_t> Block(const Image& image, std::size_t index)
{
    return std::span<const std::uint8_t>(image).subspan(index * REPORT_SIZE, REPORT_SIZE);
}

// Copies count bytes from offset from into a vector, so that EXPECT_EQ can compare and print them.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count)
{
    const auto part = bytes.subspan(from, count);
    return {part.begin(), part.end()};
}

TEST(PackDeviceReports, EmptyKeysGiveKeyBlocksLayerByLayer)
{
    const Image image = Packed(Defaults());
    for (std::size_t index = 0; index < kKeyBlockCount; ++index) {
        const auto block = Block(image, index);
        EXPECT_EQ(block[0], REPORT_KEY);
        // Key blocks run layer by layer: index / KeyCount is the layer less one, and index %
        // KeyCount the key less one. Block KeyCount is therefore layer 2, key 1.
        EXPECT_EQ(block[1], index / KeyCount + 1) << "layer of block " << index;
        EXPECT_EQ(block[2], index % KeyCount + 1) << "key of block " << index;
        // An empty key leaves all 61 bytes from the count onward zero.
        EXPECT_EQ(Bytes(block, 3, 61), std::vector<std::uint8_t>(61, 0)) << "block " << index;
    }
}

TEST(PackDeviceReports, WritesCodesSwitchesTracksAndProperties)
{
    KeyboardConfig config = Defaults();
    // Codes go out one above their stored values: 0, KEY_DELAY and 41 become 1, 114 and 42 after
    // the count of 3.
    SetKeySequence(config, 0, 1, std::vector<KeyCode>{0, KEY_DELAY, 41});
    SetKeySequence(config, 3, 0, std::vector<KeyCode>{5});
    config.keys[3].layerSwitch = 2;  // the switch wins over the codes
    config.tracks[0] = {0, 1, {}, {}};
    AssignCodes(config.tracks[0].prefix, std::vector<KeyCode>{1, 2});
    config.tracks[1].enterAtEnd = 0;
    std::vector<KeyCode> twelve(12, 7);
    AssignCodes(config.tracks[2].suffix, twelve);
    config.keyProperty = {1, 257, -1};  // each written as its low byte

    const Image image = Packed(config);
    EXPECT_EQ(Bytes(Block(image, KeyCount + 0), 0, 8), (std::vector<std::uint8_t>{0xF0, 2, 1, 3, 1, 114, 42, 0}));
    // The switch goes out as 107 plus the layer, here 109, with count 1 on every layer of key 4;
    // the stored code 5 is not sent.
    for (int layer = 0; layer < LayerCount; ++layer)
        EXPECT_EQ(Bytes(Block(image, layer * KeyCount + 3), 0, 6),
                  (std::vector<std::uint8_t>{0xF0, std::uint8_t(layer + 1), 4, 1, 109, 0}));

    const auto track1 = Block(image, kFirstCardBlock);
    // Track block layout: kind, track number from 1, mode byte, prefix length and codes. Track 1
    // is off, so its mode is 0 even with Enter set, and its prefix 1, 2 goes out as 2, 3.
    EXPECT_EQ(Bytes(track1, 0, 7), (std::vector<std::uint8_t>{0xF9, 1, 0, 2, 2, 3, 0}));
    // Byte 14 holds the suffix length, after ten prefix slots; an empty suffix leaves it and the
    // next byte zero.
    EXPECT_EQ(Bytes(track1, 14, 2), (std::vector<std::uint8_t>{0, 0}));
    const auto track2 = Block(image, kFirstCardBlock + 1);
    // Mode 1 marks a track that is on without Enter. The default prefix and suffix go out as 55,
    // 65 and 52.
    EXPECT_EQ(Bytes(track2, 0, 7), (std::vector<std::uint8_t>{0xF9, 2, 1, 2, 55, 65, 0}));
    EXPECT_EQ(Bytes(track2, 14, 3), (std::vector<std::uint8_t>{1, 52, 0}));
    const auto track3 = Block(image, kFirstCardBlock + 2);
    EXPECT_EQ(track3[2], 2);
    // Mode 2 marks a track that is on with Enter. Twelve suffix codes are cut to ten, each written
    // as 8, and the byte after them stays zero.
    EXPECT_EQ(Bytes(track3, 14, 12), (std::vector<std::uint8_t>{10, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0}));

    // Property block: kind, a constant 0x01, then repeat, sound and mode as low bytes, so 257
    // gives 1 and -1 gives 0xFF.
    EXPECT_EQ(Bytes(Block(image, kPropertyBlock), 0, 6), (std::vector<std::uint8_t>{0xF4, 0x01, 1, 1, 0xFF, 0}));
}

// "Field index.layer.position: value > sent" for each change, in order.
std::string Listed(const std::vector<PackedChange>& changes)
{
    using Field = PackedChange::Field;
    std::string out;
    for (const PackedChange& c : changes) {
        std::string name;
        switch (c.field) {
        case Field::LayerSwitch: name = "switch"; break;
        case Field::KeyCode: name = "code"; break;
        case Field::TrackOn: name = "on"; break;
        case Field::TrackEnter: name = "enter"; break;
        case Field::PrefixLength: name = "prefix-length"; break;
        case Field::SuffixLength: name = "suffix-length"; break;
        case Field::PrefixCode: name = "prefix-code"; break;
        case Field::SuffixCode: name = "suffix-code"; break;
        case Field::Repeat: name = "repeat"; break;
        case Field::Sound: name = "sound"; break;
        case Field::Mode: name = "mode"; break;
        }
        // Shows the value as it would be written beside the byte actually sent, so a cut or
        // wrapped value can be read off the line.
        out += (out.empty() ? "" : "; ") + name + " " + std::to_string(c.index) + "." + std::to_string(c.layer) + "."
            + std::to_string(c.position) + ": " + std::to_string(c.value) + " > " + std::to_string(c.sent);
    }
    return out;
}

TEST(PackedChanges, NameEveryValueThatIsSentOtherwiseThanItStands)
{
    struct Case {
        int line;
        std::function<void(KeyboardConfig&)> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {__LINE__, [](KeyboardConfig&) {}, ""},
        {__LINE__,
         [](KeyboardConfig& c) {
             // Repeat 1 fits a byte and is not listed; 257 and -1 lose their high bits.
             c.keyProperty = {1, 257, -1};
         },
         "sound 0.0.0: 257 > 1; mode 0.0.0: -1 > 255"},
        {__LINE__,
         [](KeyboardConfig& c) {
             // -2 is sent as its low byte, 254.
             c.keyProperty = {-2, 0, 1};
         },
         "repeat 0.0.0: -2 > 254"},
        // Tracks: on and Enter travel in one mode byte; an off track's Enter
        // is not sent at all.
        {__LINE__, [](KeyboardConfig& c) { c.tracks[0].enabled = -1; }, "on 0.0.0: -1 > 1"},
        {__LINE__, [](KeyboardConfig& c) { c.tracks[1].enterAtEnd = 2; }, "enter 1.0.0: 2 > 1"},
        {__LINE__,
         [](KeyboardConfig& c) {
             // An off track sends mode 0 whatever its Enter, so -5 is never compared and nothing
             // is listed.
             c.tracks[2] = {0, -5, {}, {}};
         },
         ""},
        {__LINE__, [](KeyboardConfig& c) { AssignCodes(c.tracks[1].prefix, std::vector<KeyCode>(12, 3)); },
         "prefix-length 1.0.0: 12 > 10"},
        {__LINE__,
         [](KeyboardConfig& c) {
             // Stored 299 is written as 300, whose low byte is 44. The first code, 5, fits and is
             // not listed.
             AssignCodes(c.tracks[0].suffix, std::vector<KeyCode>{5, 299});
         },
         "suffix-code 0.0.1: 300 > 44"},
        // Keys: codes in their stored form; a switch key's codes are not sent.
        {__LINE__,
         [](KeyboardConfig& c) {
             // Code values are listed one above the stored value: 300 becomes 301, which goes out
             // as 45.
             SetKeySequence(c, 2, 1, std::vector<KeyCode>{4, 300});
         },
         "code 2.1.1: 301 > 45"},
        {__LINE__, [](KeyboardConfig& c) { SetKeySequence(c, 0, 0, std::vector<KeyCode>{-3}); },
         "code 0.0.0: -2 > 254"},
        {__LINE__,
         [](KeyboardConfig& c) {
             // The switch is written as 107 plus 200, that is 307, and sent as 51. The key's code
             // 999 is not sent, so it is not listed.
             SetKeySequence(c, 4, 0, std::vector<KeyCode>{999});
             c.keys[4].layerSwitch = 200;
         },
         "switch 4.0.0: 307 > 51"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case at line " + std::to_string(c.line));
        KeyboardConfig config = Defaults();
        c.change(config);
        // Each case starts from defaults, which must pack without a single change.
        EXPECT_EQ(Listed(PackedChanges(config)), c.expected);
    }
}

// A read image with the given blocks in its first slots, the rest zero.
Image ReadImage(std::initializer_list<std::initializer_list<int>> blocks)
{
    // Zero-initialised, so any slot not filled reads as an all-zero block.
    Image image{};
    std::size_t slot = 0;
    for (const auto& block : blocks) {
        std::size_t i = slot * REPORT_SIZE;
        for (const int byte : block)
            image[i++] = static_cast<std::uint8_t>(byte);
        ++slot;
    }
    return image;
}

KeyboardConfig ParsedImage(const Image& image)
{
    KeyboardConfig config = Defaults();
    ParseDeviceReports(config, image);
    return config;
}

struct ImageCase {
    int line;
    Image image;
    std::string expected;  // see config_summary.h
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << "case at line " << c.line; }

class ReadImageCases : public ::testing::TestWithParam<ImageCase> { };

TEST_P(ReadImageCases, GiveTheExpectedConfiguration)
{
    const ImageCase& c = GetParam();
    EXPECT_EQ(Summary(ParsedImage(c.image)), c.expected) << "case at line " << c.line;
}

// Builds one key block for key 1, layer 1, with the given count and up to REPORT_SIZE - 5 copies
// of fill. The bound keeps a count of 255 from writing past the first block.
Image KeyBlockWithCount(int count, int fill)
{
    Image image{};
    image[1] = 0xF0;
    image[2] = 1;
    image[3] = 1;
    image[4] = static_cast<std::uint8_t>(count);
    for (int i = 0; i < count && 5 + i < int(REPORT_SIZE); ++i)
        image[5 + i] = static_cast<std::uint8_t>(fill);
    return image;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Blocks, ReadImageCases,
    ::testing::Values(
        ImageCase{__LINE__, Image{}, ""},
        // Keys: the kind is byte 1, every field one byte later than written.
        ImageCase{__LINE__, ReadImage({{0x55, 0xF0, 1, 1, 2, 42, 43}}), "k1.1:41,42"},
        ImageCase{__LINE__, ReadImage({{0xF0, 1, 1, 2, 42, 43}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 3, 21, 1, 114}}), "k21.3:113"},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 1, 1, 0, 42}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 5, 2, 1, 110}}), "k2:L3"},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 5, 2, 1, 42}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 1, 2, 200, 108, 0, 255}}), "k2:L1"},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 2, 4, 1, 5}, {0, 0xF0, 1, 4, 1, 113}}), "k4:L6 k4.2:4"},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 1, 1, 1, 5}, {0, 0xF0, 1, 1, 2, 6, 7}}), "k1.1:5,6"},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 0, 1, 1, 5}, {0, 0xF0, 7, 1, 1, 5}, {0, 0xF0, 1, 0, 1, 5},
                                       {0, 0xF0, 1, KeyCount + 1, 1, 5}}),
                  ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 1, 1, 2, 42, 0}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF0, 1, 1, 2, 42, 115}}), ""},
        ImageCase{__LINE__, KeyBlockWithCount(55, 9), ""},
        ImageCase{__LINE__, KeyBlockWithCount(255, 9), ""},
        ImageCase{__LINE__, KeyBlockWithCount(54, 1),
                  "k1.1:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        // Card tracks.
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 2, 1, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 6, 7}}), "t1:1,0,[4],[5,6]"},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}), "t2:0,0,[],[]"},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 1, 2, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}}),
                  "t0:1,1,[0,1,2,3,4,5,6,7,8,9],[]"},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 0, 1}, {0, 0xF9, 4, 1}, {0, 0xF9, 1, 3}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 1, 1, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 1, 1, 1, 115}}), ""},
        ImageCase{__LINE__, ReadImage({{0, 0xF9, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}}), ""},
        // Key properties.
        ImageCase{__LINE__, ReadImage({{0, 0xF4, 0x01, 1, 1, 0}}), "p:1,1,0"},
        ImageCase{__LINE__, ReadImage({{0, 0xF4, 0x02, 1, 1, 0}, {0, 0xF4, 0x01, 2, 0, 0}, {0, 0xF4, 0x01, 0, 0, 2}}),
                  ""},
        // Other kinds, including the end report, are not configuration.
        ImageCase{__LINE__, ReadImage({{0, 0xF6, 1, 1, 1, 5}, {0, 0xE2, 1, 1, 1, 5}}), ""}),
    [](const auto& info) { return "case" + std::to_string(info.index) + "_line" + std::to_string(info.param.line); });
// clang-format on

TEST(ParseDeviceReports, LooksAtAll67SlotsAndKeepsTheEditorState)
{
    // A block for key 9, layer 2, code 5 placed in the last slot, so the parse must read to the
    // end of the image to find it.
    Image image{};
    const std::size_t last = (REPORT_COUNT - 1) * REPORT_SIZE;
    const std::array<std::uint8_t, 6> block{0, 0xF0, 2, 9, 1, 5};
    std::copy(block.begin(), block.end(), image.begin() + static_cast<std::ptrdiff_t>(last));

    KeyboardConfig config = Defaults();
    config.currentLayer = 1;
    config.currentKey = 17;
    // A slot past the file's three layers, which the parse must leave as it is.
    AssignCodes(config.keys[0].layers[3], std::vector<KeyCode>{3});
    std::vector<int> loaded;
    // As with the text parser, the callback runs once per key in ascending key order.
    ParseDeviceReports(config, image, [&](int k) { loaded.push_back(k); });
    EXPECT_EQ(Summary(config), "k9.2:4");
    EXPECT_EQ(loaded.size(), std::size_t(KeyCount));
    EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
    EXPECT_EQ(config.currentLayer, 1);
    EXPECT_EQ(config.currentKey, 17);
    EXPECT_EQ(config.keys[0].layers[3].count, 1);
}

TEST(DeviceReports, WhatIsWrittenReadsBack)
{
    // A fixed seed makes a failing round repeat on every run.
    std::mt19937 random(4288);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 100; ++round) {
        KeyboardConfig written = Defaults();
        for (int k = 0; k < KeyCount; ++k) {
            for (int layer = 0; layer < LayerCount; ++layer) {
                std::vector<KeyCode> codes(static_cast<std::size_t>(pick(0, SequenceCapacity)));
                for (KeyCode& code : codes)
                    code = pick(0, KEY_CODE_COUNT - 1);
                // A sequence that starts with "L1".."L6" travels as a switch.
                if (!codes.empty() && codes[0] >= KEY_L1 && codes[0] < KEY_DELAY)
                    codes[0] = 0;
                SetKeySequence(written, k, layer, codes);
            }
            // About one key in five also gets a switch through SetLayerSwitch.
            if (pick(0, 4) == 0)
                SetLayerSwitch(written, k, pick(1, 6));
        }
        for (CardTrack& track : written.tracks) {
            track.enabled = pick(0, 1);
            // An off track's Enter is not sent, so it is set to 0 to match what reads back.
            track.enterAtEnd = track.enabled != 0 ? pick(0, 1) : 0;
            // Each prefix and suffix repeats one random code, never longer than MaxCardCodes, so
            // nothing is cut.
            std::vector<KeyCode> prefix(static_cast<std::size_t>(pick(0, MaxCardCodes)), pick(0, 113));
            std::vector<KeyCode> suffix(static_cast<std::size_t>(pick(0, MaxCardCodes)), pick(0, 113));
            AssignCodes(track.prefix, prefix);
            AssignCodes(track.suffix, suffix);
        }
        written.keyProperty = {pick(0, 1), pick(0, 1), pick(0, 1)};

        Image read;
        // Turns the packed write image into the read layout that ParseDeviceReports expects.
        ReadImageFromWriteImage(Packed(written), read);
        ASSERT_EQ(Summary(ParsedImage(read)), Summary(written)) << "round " << round;
        // What reads back as it was written was sent as it stands.
        ASSERT_EQ(Listed(PackedChanges(written)), "") << "round " << round;
    }
}

TEST(DeviceReports, AnOffTrackReadsBackWithoutEnter)
{
    KeyboardConfig written = Defaults();
    // Enter on an off track packs into mode 0, so it cannot survive the trip.
    written.tracks[1].enabled = 0;
    written.tracks[1].enterAtEnd = 1;
    Image read;
    ReadImageFromWriteImage(Packed(written), read);
    const KeyboardConfig config = ParsedImage(read);
    EXPECT_EQ(config.tracks[1].enabled, 0);
    EXPECT_EQ(config.tracks[1].enterAtEnd, 0);
}

}  // namespace
}  // namespace velno
