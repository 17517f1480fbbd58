/*
 * Exercises the keypad configuration model. A KeyboardConfig holds each key's layered code
 * sequences or a layer switch, along with card tracks, key properties and an editor cursor made of
 * the shown layer and the chosen key. The edit operations act on the shown layer, report which
 * keys' faces changed, and drop a key's switch whenever codes are set on it. ReplaceKeypadSettings
 * and SameKeypadSettings deal only in what the keypad itself holds, leaving out the cursor, codes
 * past a sequence's count and the slot at layer index 4.
 */
#include "model/keyboard_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velno {
namespace {

// Returns a fully initialised config, so each test starts from the defaults rather than from a
// default-constructed object.
KeyboardConfig Defaults()
{
    KeyboardConfig config;
    InitDefaults(config);
    return config;
}

// Puts codes on one layer of key k through AssignCodes, so the layer's count is set along with
// them.
void Give(KeyboardConfig& config, int k, int layer, std::vector<KeyCode> codes)
{
    AssignCodes(config.keys[k].layers[layer], codes);
}

// Copies what Codes() yields into a vector, so that gtest can compare and print it.
std::vector<KeyCode> CodesOf(const CodeSequence& sequence)
{
    const auto codes = sequence.Codes();
    return {codes.begin(), codes.end()};
}

// The editor back on layer 1, key 1, and every key ordinary and empty.
void ExpectEveryKeyEmptyOnLayerOne(const KeyboardConfig& config)
{
    EXPECT_EQ(config.currentLayer, 0);
    EXPECT_EQ(config.currentKey, 0);
    for (const KeyRecord& key : config.keys) {
        EXPECT_EQ(key.layerSwitch, 0);
        for (int layer = 0; layer < LayerCount; ++layer)
            EXPECT_EQ(key.layers[layer].count, 0);
    }
}

TEST(KeyboardConfig, DefaultsAreEmptyKeysAndTheDefaultTracks)
{
    KeyboardConfig config;
    // Every field is changed first, so the test shows that InitDefaults overwrites it and does not
    // merely rely on a fresh object starting at zero.
    config.currentLayer = 2;
    config.currentKey = 7;
    config.keys[3].layerSwitch = 2;
    config.keys[4].layers[1].count = 5;
    config.keyProperty = {1, 1, 1};
    InitDefaults(config);

    ExpectEveryKeyEmptyOnLayerOne(config);
    EXPECT_EQ(config.keyProperty.repeat, 0);
    EXPECT_EQ(config.keyProperty.sound, 0);
    EXPECT_EQ(config.keyProperty.mode, 0);
    for (const CardTrack& track : config.tracks) {
        EXPECT_EQ(track.enabled, 1);
        EXPECT_EQ(track.enterAtEnd, 1);
        EXPECT_EQ(CodesOf(track.prefix), (std::vector<KeyCode>{KEY_LSHIFT, 64}));
        EXPECT_EQ(CodesOf(track.suffix), (std::vector<KeyCode>{51}));
    }
}

TEST(KeyboardConfig, ResetKeysReturnsFacesShownOnTheLayerShownBeforehand)
{
    KeyboardConfig config = Defaults();
    Give(config, 0, 0, {1});  // only on layer 1: face already empty
    Give(config, 1, 1, {2, 3});  // on the shown layer
    config.keys[2].layerSwitch = 3;
    Give(config, 3, 2, {4});  // only on layer 3
    config.tracks[0].enabled = 0;
    config.keyProperty.repeat = 1;
    config.currentLayer = 1;
    config.currentKey = 9;

    // With layer index 1 shown, key 1 (codes there) and key 2 (a switch) had faces to clear, so
    // they are reported. Keys 0 and 3 hold codes only on other layers and showed a blank face, so
    // they are cleared but not reported.
    EXPECT_EQ(ResetKeys(config), (KeySet{1, 2}));
    ExpectEveryKeyEmptyOnLayerOne(config);
    EXPECT_EQ(config.tracks[0].enabled, 0) << "New leaves the tracks";
    EXPECT_EQ(config.keyProperty.repeat, 1) << "New leaves the key properties";
}

TEST(KeyboardConfig, ResetAllAlsoRestoresTracksAndProperties)
{
    KeyboardConfig config = Defaults();
    Give(config, 5, 0, {1});
    config.tracks[2].enabled = 0;
    config.tracks[2].prefix.count = 0;
    config.keyProperty = {1, 1, 1};

    // Key 5 is the only key with codes on the shown layer, index 0 of the defaults, so it alone is
    // reported.
    EXPECT_EQ(ResetAll(config), (KeySet{5}));
    EXPECT_EQ(config.keyProperty.repeat, 0);
    EXPECT_EQ(config.keyProperty.sound, 0);
    EXPECT_EQ(config.keyProperty.mode, 0);
    EXPECT_EQ(config.tracks[2].enabled, 1);
    EXPECT_EQ(CodesOf(config.tracks[2].prefix), (std::vector<KeyCode>{KEY_LSHIFT, 64}));
}

TEST(KeyboardConfig, ClearLayerTouchesOnlyTheShownLayer)
{
    KeyboardConfig config = Defaults();
    Give(config, 4, 0, {10, 11});
    Give(config, 4, 2, {12});
    config.currentLayer = 0;
    // Only the shown layer, index 0, of key 4 is emptied; its code at index 2 stays.
    ClearLayer(config, 4);
    EXPECT_EQ(config.keys[4].layers[0].count, 0);
    EXPECT_EQ(CodesOf(config.keys[4].layers[2]), (std::vector<KeyCode>{12}));
}

TEST(KeyboardConfig, SwitchEmptiesTheLayersAndClearLayerMakesTheKeyOrdinary)
{
    KeyboardConfig config = Defaults();
    for (int layer = 0; layer < LayerCount; ++layer)
        Give(config, 6, layer, {20, 21});
    // Making key 6 a switch empties every layer, so each loses the {20, 21} it held.
    SetLayerSwitch(config, 6, 2);
    EXPECT_EQ(config.keys[6].layerSwitch, 2);
    for (int layer = 0; layer < LayerCount; ++layer)
        EXPECT_EQ(config.keys[6].layers[layer].count, 0);

    // ClearLayer on a switch key removes the switch, making the key ordinary.
    ClearLayer(config, 6);
    EXPECT_EQ(config.keys[6].layerSwitch, 0);

    Give(config, 6, 1, {30});
    config.keys[6].layerSwitch = 1;
    // ClearKey removes both the switch and the codes on every layer.
    ClearKey(config, 6);
    EXPECT_EQ(config.keys[6].layerSwitch, 0);
    EXPECT_EQ(config.keys[6].layers[1].count, 0);
}

// Copy takes the shown layer's codes (or the switch) and Paste puts them on
// the shown layer of another key, which may be on another layer by then.
TEST(KeyboardConfig, CopyAndPasteAKeyOnTheShownLayer)
{
    KeyboardConfig config = Defaults();
    Give(config, 2, 0, {10});
    Give(config, 2, 1, {11, 12});
    Give(config, 5, 0, {20});
    Give(config, 5, 2, {21});
    config.currentLayer = 1;
    // The copy carries the shown layer's codes in layers[0], whatever layer they came from.
    // PasteKey writes that slot onto the target's shown layer, here index 2, and leaves the
    // target's index 0 alone.
    const KeyRecord codes = CopyKey(config, 2);
    EXPECT_EQ(codes.layerSwitch, 0);
    EXPECT_EQ(CodesOf(codes.layers[0]), (std::vector<KeyCode>{11, 12}));

    config.currentLayer = 2;
    PasteKey(config, 5, codes);
    EXPECT_EQ(CodesOf(config.keys[5].layers[2]), (std::vector<KeyCode>{11, 12}));
    EXPECT_EQ(CodesOf(config.keys[5].layers[0]), (std::vector<KeyCode>{20}));

    // A copied switch pasted onto key 5 makes it a switch and empties its layers, as
    // SetLayerSwitch does.
    SetLayerSwitch(config, 7, 3);
    const KeyRecord layerSwitch = CopyKey(config, 7);
    EXPECT_EQ(layerSwitch.layerSwitch, 3);
    PasteKey(config, 5, layerSwitch);
    EXPECT_EQ(config.keys[5].layerSwitch, 3);
    EXPECT_EQ(config.keys[5].layers[0].count, 0);
    // Codes pasted on a switch key make it ordinary again.
    PasteKey(config, 5, codes);
    EXPECT_EQ(config.keys[5].layerSwitch, 0);
    EXPECT_EQ(CodesOf(config.keys[5].layers[2]), (std::vector<KeyCode>{11, 12}));
}

TEST(KeyboardConfig, SettingASequenceMakesTheKeyOrdinaryAndKeepsOtherLayers)
{
    KeyboardConfig config = Defaults();
    Give(config, 0, 0, {1, 2, 3});
    config.keys[0].layerSwitch = 2;
    // Codes set on layer index 1 replace the switch of 2 and leave index 0's {1, 2, 3} untouched.
    SetKeySequence(config, 0, 1, std::vector<KeyCode>{41, 42});
    EXPECT_EQ(config.keys[0].layerSwitch, 0);
    EXPECT_EQ(CodesOf(config.keys[0].layers[1]), (std::vector<KeyCode>{41, 42}));
    EXPECT_EQ(CodesOf(config.keys[0].layers[0]), (std::vector<KeyCode>{1, 2, 3}));

    const std::vector<KeyCode> tooMany(SequenceCapacity + 5, 7);
    // Extra codes are cut off, not refused: SequenceCapacity + 5 codes leave a count of
    // SequenceCapacity.
    SetKeySequence(config, 0, 2, tooMany);
    EXPECT_EQ(config.keys[0].layers[2].count, SequenceCapacity);
}

TEST(KeyboardConfig, ReplacingKeypadSettingsKeepsTheEditorCursorAndHiddenSlots)
{
    KeyboardConfig live = Defaults();
    live.currentLayer = 2;
    live.currentKey = 20;
    // live's slot at layer index 4 holds 99 while loaded's holds 6. The later check that live
    // still has 99 shows that this slot is not copied.
    Give(live, 3, 4, {99});
    KeyboardConfig loaded = Defaults();
    Give(loaded, 3, 0, {5});
    Give(loaded, 3, 4, {6});
    // A count of 12 in loaded must come out clamped to MaxCardCodes in live.
    loaded.tracks[1].prefix.count = 12;  // more than a file or the keypad carries
    loaded.keyProperty = {1, 0, 1};

    std::vector<int> reported;
    // The callback sees each key right after it is replaced. At key 2, live's key 3 is still empty
    // at index 0; at key 3, it already holds loaded's one code.
    ReplaceKeypadSettings(live, loaded, [&](int k) {
        reported.push_back(k);
        if (k == 2 || k == 3) {
            EXPECT_EQ(live.keys[3].layers[0].count, k == 3 ? 1 : 0) << "each key is replaced right before its callback";
        }
    });
    // There is one callback per key, in order from 0 to KeyCount - 1.
    EXPECT_EQ(reported.size(), std::size_t(KeyCount));
    for (int k = 0; k < KeyCount; ++k)
        EXPECT_EQ(reported[k], k);
    EXPECT_EQ(live.currentLayer, 2);
    EXPECT_EQ(live.currentKey, 20);
    EXPECT_EQ(CodesOf(live.keys[3].layers[4]), (std::vector<KeyCode>{99}));
    EXPECT_EQ(live.tracks[1].prefix.count, MaxCardCodes);
    EXPECT_EQ(live.keyProperty.mode, 1);
}

}  // namespace

// What counts as a change of the keypad's settings (the modified mark), and
// what does not.
TEST(KeyboardConfig, SameKeypadSettingsLooksAtWhatTheKeypadWouldHoldOnly)
{
    struct Case {
        const char* name;
        std::function<void(KeyboardConfig&)> change;
        bool same;
    };
    // Code arrays for AssignCodes in the cases below. Base gives key 3 the single code 42 at index
    // 0, so "a code" (59) and "a count" (0) both alter a value that counts.
    const KeyCode a[] = {42};
    const KeyCode b[] = {59};
    const std::vector<Case> cases = {
        {"nothing", [](KeyboardConfig&) {}, true},
        {"the shown layer", [](KeyboardConfig& c) { c.currentLayer = 2; }, true},
        {"the chosen key", [](KeyboardConfig& c) { c.currentKey = 7; }, true},
        {"a code past the count", [](KeyboardConfig& c) { c.keys[3].layers[0].codes[5] = 9; }, true},
        {"a hidden layer slot", [&](KeyboardConfig& c) { AssignCodes(c.keys[3].layers[4], a); }, true},
        {"a code", [&](KeyboardConfig& c) { AssignCodes(c.keys[3].layers[0], b); }, false},
        {"a count", [](KeyboardConfig& c) { c.keys[3].layers[0].count = 0; }, false},
        {"layer 3", [&](KeyboardConfig& c) { AssignCodes(c.keys[20].layers[2], a); }, false},
        {"a switch", [](KeyboardConfig& c) { c.keys[0].layerSwitch = 2; }, false},
        {"a track on", [](KeyboardConfig& c) { c.tracks[1].enabled = 0; }, false},
        {"Enter after a track", [](KeyboardConfig& c) { c.tracks[2].enterAtEnd = 0; }, false},
        {"a suffix code", [&](KeyboardConfig& c) { AssignCodes(c.tracks[0].suffix, b); }, false},
        {"a key property", [](KeyboardConfig& c) { c.keyProperty.mode = 1; }, false},
    };
    // Each case changes its own copy of this base and compares it with the unchanged base.
    KeyboardConfig base;
    InitDefaults(base);
    // Key 3 at index 0 has a count of 1, so writing codes[5] lies past the count and must not
    // count as a change.
    AssignCodes(base.keys[3].layers[0], a);
    for (const Case& c : cases) {
        KeyboardConfig changed = base;
        c.change(changed);
        // Both argument orders are checked, so the comparison is shown to give the same answer
        // either way for every case.
        EXPECT_EQ(SameKeypadSettings(base, changed), c.same) << c.name;
        EXPECT_EQ(SameKeypadSettings(changed, base), c.same) << c.name;
    }
}

}  // namespace velno
