/*
 * Tests the text form of a keypad configuration. BuildConfigText writes a configuration as CRLF
 * lines: header comments and "<...>" records in three sections. FileBytesFromConfigText and
 * ConfigTextFromFileBytes add and strip the zero byte that ends a file, and ParseConfigText reads
 * text back into a configuration. Results are compared through Summary, so each expected value
 * lists only what differs from InitDefaults. Table rows carry their own source line so a failure
 * names its case. A seeded random round trip checks that writing and then reading gives back what
 * was written.
 */
#include "model/config_text.h"
#include "model/file_bytes.h"
#include "tests/model/config_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace velno {
namespace {

using velno::testing::Summary;

// A key number the keypad does not have.
const std::string kPastLastKey = std::to_string(KeyCount + 1);

// One fixed time for every build, so the "@date" header line can be compared byte for byte.
constexpr LocalTime kExampleTime{2024, 3, 5, 9, 5, 7};

// The file saved as USER.dat at 9:05:07 on 5 March 2024, line by line.
std::string ExampleFileText()
{
    // The 63-star rule frames the header, each section and the closing "End" line.
    const std::string stars(63, '*');
    std::vector<std::string> lines{
        stars,
        "* @file\t\t\t\tUSER.dat",
        "* @author\t\t ",
        "* @version\t\tV1.0.0",
        "* @date\t\t\t\t2024-03-05  9: 5: 7",
        "* @brief\t\t\tThis file is created by the VelnoU Programer ",
        "* \t\t\t\t\t\tfor the user's config",
        stars,
        "* @content\t\tKey Set",
        "* @format\t\t\t<ID Layer Value Value ... >",
        stars,
        "<1 1 42 43 >",
        "<1 2 >",
        "<1 3 >",
        "<2 1 109 >",
        "<2 2 109 >",
        "<2 3 109 >",
        "<3 1 >",
        "<3 2 114 >",
        "<3 3 >",
    };
    // Keys past the three the example sets still get one empty record for each of layers 1 to 3.
    for (int k = 4; k <= KeyCount; ++k) {
        for (int l = 1; l <= 3; ++l)
            lines.push_back("<" + std::to_string(k) + " " + std::to_string(l) + " >");
    }
    // Every track writes the same default values: enabled, Enter at end, ten prefix slots holding
    // 55 and 65 then zeros, and ten suffix slots holding 52 then zeros. Only the leading track
    // number differs.
    const std::string track = " 1 1 55 65 0 0 0 0 0 0 0 0 52 0 0 0 0 0 0 0 0 0 >";
    for (const std::string& line :
         {std::string("<255 >"), stars, std::string("* @content\t\tCard Set"),
          std::string("* @format\t\t\t<Track Enable Enter Prefix  Sulfix >"), stars, "<0" + track, "<1" + track,
          "<2" + track, std::string("<255 >"), stars, std::string("* @content\t\tVoice Set"),
          std::string("* @format\t\t\t<ID Repeat Sound Mode >"), stars, std::string("<1 1 1 0 >"),
          std::string("<255 >"), stars, std::string("* @content\t\tEnd"), stars})
        lines.push_back(line);

    // Every line, the last one included, ends in CR LF.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The configuration BuildConfigText turns into ExampleFileText. Written codes are one above stored
// ones: 41 and 42 appear as 42 and 43, KEY_DELAY as 114, and the switch to layer 2 as 109 on all
// three layers of key 2.
KeyboardConfig ExampleConfig()
{
    KeyboardConfig config;
    InitDefaults(config);
    SetKeySequence(config, 0, 0, std::vector<KeyCode>{41, 42});
    SetLayerSwitch(config, 1, 2);
    SetKeySequence(config, 2, 1, std::vector<KeyCode>{KEY_DELAY});
    config.keyProperty = {1, 1, 0};
    return config;
}

// Parses into a defaulted configuration and drops the findings, for tests that look only at the
// result.
KeyboardConfig Parsed(std::string_view text)
{
    KeyboardConfig config;
    InitDefaults(config);
    ParseConfigText(config, text);
    return config;
}

TEST(BuildConfigText, WritesTheExampleFileByteForByte)
{
    const std::string text = BuildConfigText(ExampleConfig(), "USER.dat", kExampleTime);
    const std::string expected = ExampleFileText();
    EXPECT_EQ(text, expected);
    const std::string bytes = FileBytesFromConfigText(text);
    // 1729 characters of text plus the single zero byte that FileBytesFromConfigText appends.
    EXPECT_EQ(bytes.size(), 1730u);
    EXPECT_EQ(bytes.back(), '\0');
    // 38 fixed lines plus three per key from key 4 on make 92. That leaves 54 key records, one per
    // layer for keys 4 to 21.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 92);
}

TEST(BuildConfigText, PadsTheTimeWithBlanksAndTheDateWithZeros)
{
    const std::string text = BuildConfigText(KeyboardConfig{}, "a.dat", {2025, 12, 31, 23, 59, 9});
    // Each time field is padded to two characters with a blank, so hour 23 leaves one blank after
    // the date where hour 9 leaves two.
    EXPECT_NE(text.find("* @date\t\t\t\t2025-12-31 23:59: 9\r\n"), std::string::npos);
}

TEST(BuildConfigText, WritesASwitchKeyOnAllThreeLayers)
{
    KeyboardConfig config;
    InitDefaults(config);
    SetKeySequence(config, 4, 0, std::vector<KeyCode>{1, 2});
    config.keys[4].layerSwitch = 2;  // a loaded key may hold both; the switch wins
    const std::string text = BuildConfigText(config, "x.dat", kExampleTime);
    // Key 5 writes the switch value on every layer, so its layer-1 codes 1 and 2 never reach the
    // text.
    EXPECT_NE(text.find("\r\n<5 1 109 >\r\n<5 2 109 >\r\n<5 3 109 >\r\n"), std::string::npos);
}

TEST(BuildConfigText, WritesTenCardCodesAtMost)
{
    KeyboardConfig config;
    InitDefaults(config);
    std::vector<KeyCode> twelve(12);
    std::iota(twelve.begin(), twelve.end(), 1);
    // Stored codes 1 to 12 would be written as 2 to 13, but only the first ten (2 to 11) fit
    // before the suffix.
    AssignCodes(config.tracks[1].prefix, twelve);
    const std::string text = BuildConfigText(config, "x.dat", kExampleTime);
    EXPECT_NE(text.find("\r\n<1 1 1 2 3 4 5 6 7 8 9 10 11 52 0 0 0 0 0 0 0 0 0 >\r\n"), std::string::npos);
    EXPECT_EQ(Parsed(text).tracks[1].prefix.count, 10);
}

TEST(BuildConfigText, KeepsTheFileNameFromBreakingTheFile)
{
    const std::string text = BuildConfigText(KeyboardConfig{}, "a<b>c\r\nd.dat", kExampleTime);
    // Each of <, >, CR and LF becomes an underscore, so the name can neither open or close a
    // record nor start a line. Other characters, non-ASCII ones included, pass through unchanged.
    EXPECT_NE(text.find("* @file\t\t\t\ta_b_c__d.dat\r\n"), std::string::npos);
    EXPECT_NE(BuildConfigText(KeyboardConfig{}, "收银台.dat", kExampleTime).find("\t收银台.dat\r\n"),
              std::string::npos);

    const KeyboardConfig config = ExampleConfig();
    const std::string marked = BuildConfigText(config, "THE END OF KEY FILE.dat", kExampleTime);
    // The blanks inside the older layout's marker become underscores, so the header never holds
    // "END OF KEY FILE". The parse, which would end the key section at that marker, still returns
    // the whole configuration.
    EXPECT_NE(marked.find("* @file\t\t\t\tTHE END_OF_KEY_FILE.dat\r\n"), std::string::npos);
    EXPECT_EQ(Summary(Parsed(marked)), Summary(config));
}

TEST(ParseConfigText, ReadsTheExampleFile)
{
    EXPECT_EQ(Summary(Parsed(ExampleFileText())), Summary(ExampleConfig()));
    // Written 42 and 43 read as 41 and 42, 109 on each layer of key 2 as a switch to layer 2, and
    // 114 on key 3 layer 2 as 113.
    EXPECT_EQ(Summary(Parsed(ExampleFileText())), "k1.1:41,42 k2:L2 k3.2:113 p:1,1,0");
}

// One table row: the text to parse and its expected Summary. Line is filled from __LINE__, so a
// failure points at the row.
struct ParseCase {
    int line;
    std::string text;
    std::string expected;  // see config_summary.h
};

// Lets googletest name a failing parameter by its source line instead of dumping the struct's
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << "case at line " << c.line; }

class ParseCases : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseCases, GiveTheExpectedConfiguration)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(Summary(Parsed(c.text)), c.expected) << "case at line " << c.line << ": " << c.text;
}

// 54 codes fill one key layer exactly; a record that adds a 55th code is rejected as a whole.
const std::string kFiftyFourCodes = [] {
    std::string s;
    for (int i = 0; i < 54; ++i)
        s += " 5";
    return s;
}();
// Sixty-eight values, so "<1 1" plus these makes a 70-value record. As codes they are too many,
// but after a leading 108 they are ignored and the record reads as a switch.
const std::string kSeventyValues = [] {
    std::string s;
    for (int i = 0; i < 68; ++i)
        s += " 7";
    return s;
}();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, ParseCases,
    ::testing::Values(
        // Nothing usable: every key empty, default tracks, properties 0.
        ParseCase{__LINE__, "", ""},
        ParseCase{__LINE__, "Dear shop owner,\r\nplease find the keypad attached.\r\n", ""},
        // Sections end at a record whose first value is 255.
        ParseCase{__LINE__, "<1 1 42 43 >\r\n<255 >\r\n<0 0 1 >\r\n<255 >", "k1.1:41,42"},
        ParseCase{__LINE__, "<1 1 42 43 >\r\n<255 >\r\n<0 0 1 0 >\r\n<255 >", "k1.1:41,42 t0:0,1,[],[]"},
        ParseCase{__LINE__, "<255>\r\n<0 0 1 0 >", ""},
        ParseCase{__LINE__, "<255 0 >\r\n<0 0 1 0 >", "t0:0,1,[],[]"},
        // A field counts only when a blank follows it.
        ParseCase{__LINE__, "<1 1 42 43>", "k1.1:41"},
        ParseCase{__LINE__, "< 1 1 42 >", ""},
        ParseCase{__LINE__, "<1 1  42 >", ""},
        ParseCase{__LINE__, "<1\t1 42 >", ""},
        ParseCase{__LINE__, "<\r\n1\r\n 1 42 >", "k1.1:41"},
        // Keys: switch and codes live side by side; later records win.
        ParseCase{__LINE__, "<2 1 109 >\r\n<2 2 5 6 >", "k2:L2 k2.2:4,5"},
        ParseCase{__LINE__, "<3 2 110 999 -5 >", "k3:L3"},
        ParseCase{__LINE__, "<3 3 113 >", "k3:L6"},
        ParseCase{__LINE__, "<1 1 5 >\r\n<1 1 6 7 >", "k1.1:5,6"},
        ParseCase{__LINE__, "<1 1 5 >\r\n<1 1 >", "k1.1:4"},
        ParseCase{__LINE__, "<1 4 5 >\r\n<" + kPastLastKey + " 1 5 >\r\n<0 1 5 >\r\n<1 7 5 >", ""},
        ParseCase{__LINE__, "<21 3 114 1 >", "k21.3:113,0"},
        // Only whole macros of key codes are stored.
        ParseCase{__LINE__, "<1 1" + kFiftyFourCodes + " >", "k1.1:4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4"},
        ParseCase{__LINE__, "<1 1" + kFiftyFourCodes + " 5 >", ""},
        ParseCase{__LINE__, "<1 1" + kSeventyValues + " >", ""},
        ParseCase{__LINE__, "<1 1 108" + kSeventyValues + " >", "k1:L1"},
        ParseCase{__LINE__, "<1 1 42 0 >", ""},
        ParseCase{__LINE__, "<1 1 42 115 >", ""},
        ParseCase{__LINE__, "<1 1 -1 >", ""},
        ParseCase{__LINE__, "<1 1 x >", ""},
        // Numbers as the C library reads them, clamped to 32 bits.
        ParseCase{__LINE__, "<1 1 +5 5x 0005 >", "k1.1:4,4,4"},
        ParseCase{__LINE__, "<1 1 \xC2\xA0" "42 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<0 4294967297 1 0 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<0 -99999999999 1 0 >", "t0:-2147483648,1,[],[]"},
        ParseCase{__LINE__, "<4294967298 1 5 >", ""},
        // Cards: ten codes of each only in the 23-value form, two otherwise.
        ParseCase{__LINE__, "<255 >\r\n<1 1 0 5 6 7 8 >", "t1:1,0,[4,5],[6,7]"},
        ParseCase{__LINE__, "<255 >\r\n<2 0 0 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 >",
                  "t2:0,0,[1,2,3,4,5,6,7,8,9,10],[11,12,13,14,15,16,17,18,19,20]"},
        ParseCase{__LINE__, "<255 >\r\n<2 1 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 >",
                  "t2:1,1,[1,2],[3,4]"},
        ParseCase{__LINE__, "<255 >\r\n<0 1 1 0 2 0 0 >", "t0:1,1,[1],[]"},
        ParseCase{__LINE__, "<255 >\r\n<0 -1 -1 0 0 >", "t0:-1,-1,[],[]"},
        ParseCase{__LINE__, "<255 >\r\n<0 2 1 0 0 >\r\n<0 1 2 0 0 >\r\n<3 1 1 0 0 >\r\n<0 1 1 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<0 1 1 115 0 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<0 1 1 2 -1 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<0 1 1 2 3 4 5 115 >", "t0:1,1,[1,2],[3,4]"},
        ParseCase{__LINE__, "<255 >\r\n* @format\t\t\t<Track Enable Enter Prefix  Sulfix >\r\n", "t0:0,0,[],[]"},
        // Key properties: exactly four values, the first 1, none above 1.
        ParseCase{__LINE__, "<255 >\r\n<255 >\r\n<1 1 1 0 >", "p:1,1,0"},
        ParseCase{__LINE__, "<255 >\r\n<255 >\r\n<1 1 1 0 0 >\r\n<2 1 1 0 >\r\n<1 2 0 0 >\r\n<1 1 1 >", ""},
        ParseCase{__LINE__, "<255 >\r\n<255 >\r\n<1 -1 0 -7 >", "p:-1,0,-7"},
        ParseCase{__LINE__, "<255 >\r\n<255 >\r\n<1 1 0 0 >\r\n<255 >\r\n<1 0 1 1 >", "p:1,0,0"},
        // Without terminators everything stands in the key section.
        ParseCase{__LINE__, "<1 1 42 >\r\n<2 1 1 55 65 >\r\n<1 1 1 0 >", "k1.1:41 k2.1:0,54,64"},
        // Cutting: the text before a lone ">", a ">" before the next "<".
        ParseCase{__LINE__, "1 1 5 >", "k1.1:4"},
        ParseCase{__LINE__, "abc>def<1 1 5 >>>>\r\n<2 1 6 >", "k1.1:4 k2.1:5"},
        ParseCase{__LINE__, "<1 1 5 >\r\n<2 1 6 ", "k1.1:4"},
        ParseCase{__LINE__, "<1 1 5 >\r\n<", "k1.1:4"},
        ParseCase{__LINE__, "<1 1 5 >\r\n<junk\r\n<2 1 6 >", "k1.1:4"},
        // The older layout, with end markers.
        ParseCase{__LINE__,
                  "<1 1 42 >\r\nEND OF KEY FILE\r\n<0 1 1 55 65 0 0 >\r\nEND OF CARD FILE\r\n<1 1 0 0 >\r\n",
                  "k1.1:41 t0:1,1,[54,64],[] p:1,0,0"},
        ParseCase{__LINE__, "<1 1 42 >END OF KEY FILE\r\n<0 0 1 0 >", "k1.1:41"},
        ParseCase{__LINE__, "<1 1 42 >\r\nEND OF CARD FILE\r\n<0 0 1 0 >", "k1.1:41"},
        ParseCase{__LINE__, "<1 1 42 >\r\nend of key file\r\n<0 0 1 0 >", "k1.1:41"},
        ParseCase{__LINE__, "<1 1 42 >\r\nEND OF KEY FILE", "k1.1:41"},
        ParseCase{__LINE__,
                  "<1 1 5 >\nEND OF KEY FILE\n<0 0 1 0 >\nEND OF CARD FILE\n<1 1 1 1 >\n"
                  "END OF KEY BORRD SET FILE\n<1 0 0 0 >",
                  "k1.1:4 t0:0,1,[],[] p:1,1,1"},
        ParseCase{__LINE__, "x END OF KEY FILE <0 0 1 0 >", "t0:0,1,[],[]"},
        ParseCase{__LINE__, "<1 1 5 >\r\nEND OF KEY FILE>>\r\n<0 0 1 0 >\r\n<255 >\r\n<1 1 1 0 >",
                  "k1.1:4 t0:0,1,[],[] p:1,1,0"}),
    [](const auto& info) { return "case" + std::to_string(info.index) + "_line" + std::to_string(info.param.line); });
// clang-format on

TEST(ParseConfigText, SaysHowManyRecordsItUsedAndSectionsItClosed)
{
    // Each case gives the counts ParseConfigText reports for its text. recordsUsed counts every
    // record that set something, each switch line included; sectionEnds counts closed sections.
    struct Case {
        int line;
        std::string text;
        int recordsUsed;
        int sectionEnds;
    };
    const std::vector<Case> cases = {
        {__LINE__, "", 0, 0},
        {__LINE__, "Dear shop owner,\r\nplease find the keypad attached.\r\n", 0, 0},
        {__LINE__,
         "\x7f"
         "ELF\x02\x01 >< 9 9 > <x y >",
         0, 0},
        // Empty key layers and records that are skipped set nothing.
        {__LINE__, "<1 1 >\r\n<1 1 x >\r\n<1 1 42 0 >\r\n<" + kPastLastKey + " 1 5 >", 0, 0},
        // Layers past 3 are read but never loaded; a switch is, on any slot.
        {__LINE__, "<1 4 5 >", 0, 0},
        {__LINE__, "<1 4 109 >", 1, 0},
        {__LINE__, "<255 >", 0, 1},
        {__LINE__, "<255 >\r\n<255 >\r\n<255 >\r\n<255 >\r\n<1 1 5 >", 0, 3},
        {__LINE__, "<1 1 42 >\r\n<2 1 109 >\r\n<255 >\r\n<0 0 1 0 >\r\n<3 1 1 0 0 >\r\n<255 >\r\n<1 1 1 >", 3, 2},
        {__LINE__, "<1 1 42 >\r\nEND OF KEY FILE\r\n<0 1 1 55 65 0 0 >\r\nEND OF CARD FILE\r\n<1 1 0 0 >\r\n", 3, 2},
        // The card section's format line reads as a record for track 1,
        // which the real one then replaces.
        {__LINE__, ExampleFileText(), 10, 3},
    };
    // Each case parses into a fresh defaulted configuration, so no case sees another's records.
    for (const Case& c : cases) {
        SCOPED_TRACE("case at line " + std::to_string(c.line));
        KeyboardConfig config;
        InitDefaults(config);
        const ConfigTextFindings found = ParseConfigText(config, c.text);
        EXPECT_EQ(found.recordsUsed, c.recordsUsed);
        EXPECT_EQ(found.sectionEnds, c.sectionEnds);
        // FoundNothing must hold exactly when both counts are zero.
        EXPECT_EQ(found.FoundNothing(), c.recordsUsed == 0 && c.sectionEnds == 0);
    }
}

TEST(ParseConfigText, ReplacesTheRecordAtOnceAndKeepsTheEditorState)
{
    KeyboardConfig config;
    InitDefaults(config);
    // Editor state, a slot past the file's three layers, a track and the properties are set first.
    // The parse must keep the editor state and that slot, but return the track and properties to
    // their defaults, since Summary ends up showing only key 2.
    config.currentLayer = 2;
    config.currentKey = 11;
    SetKeySequence(config, 7, 0, std::vector<KeyCode>{1});
    AssignCodes(config.keys[7].layers[4], std::vector<KeyCode>{9});
    config.tracks[2].enabled = 0;
    config.keyProperty = {1, 1, 1};

    std::vector<int> loaded;
    // The callback runs once per key in ascending order. From key index 1 on, config already holds
    // key 2's new code, so the parse writes into config as it goes rather than at the end.
    ParseConfigText(config, "<2 1 5 >\r\n<8 5 6 >", [&](int k) {
        loaded.push_back(k);
        EXPECT_EQ(config.keys[1].layers[0].count, k >= 1 ? 1 : 0) << "key " << k;
    });
    EXPECT_EQ(loaded.size(), std::size_t(KeyCount));
    EXPECT_TRUE(std::is_sorted(loaded.begin(), loaded.end()));
    EXPECT_EQ(Summary(config), "k2.1:4");
    EXPECT_EQ(config.currentLayer, 2);
    EXPECT_EQ(config.currentKey, 11);
    EXPECT_EQ(config.keys[7].layers[4].count, 1) << "slots past layer 3 are not the file's";
}

// Builds a random configuration that the text form can carry. Codes span the whole code range,
// tracks and properties stay at 0 or 1, and some keys get a raw switch on top of their codes.
KeyboardConfig RandomConfig(std::mt19937& random)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // A random number of codes from 0 to most, each anywhere in the code range.
    const auto codes = [&](int most) {
        std::vector<KeyCode> out(static_cast<std::size_t>(pick(0, most)));
        for (KeyCode& code : out)
            code = pick(0, KEY_CODE_COUNT - 1);
        return out;
    };
    KeyboardConfig config;
    InitDefaults(config);
    for (int k = 0; k < KeyCount; ++k) {
        for (int layer = 0; layer < LayerCount; ++layer) {
            // Half the layers get at most three codes and the rest up to a full layer, so both
            // short and full records are written.
            std::vector<KeyCode> sequence = codes(pick(0, 1) ? 3 : SequenceCapacity);
            // A sequence that starts with "L1".."L6" reads back as a switch.
            if (!sequence.empty() && sequence[0] >= KEY_L1 && sequence[0] < KEY_DELAY)
                sequence[0] = 0;
            SetKeySequence(config, k, layer, sequence);
        }
        // About one key in six gets a switch set directly, so it keeps its codes as well; the
        // comparison below accounts for that.
        if (pick(0, 5) == 0)
            config.keys[k].layerSwitch = pick(1, 6);
    }
    // Track codes stop at MaxCardCodes, the most a written track keeps, so none are cut.
    for (CardTrack& track : config.tracks) {
        track.enabled = pick(0, 1);
        track.enterAtEnd = pick(0, 1);
        AssignCodes(track.prefix, codes(MaxCardCodes));
        AssignCodes(track.suffix, codes(MaxCardCodes));
    }
    config.keyProperty = {pick(0, 1), pick(0, 1), pick(0, 1)};
    return config;
}

TEST(ParseConfigText, ReadsBackWhatTheWriterWrote)
{
    // A fixed seed makes a failing round repeat on every run.
    std::mt19937 random(20240305);
    for (int round = 0; round < 200; ++round) {
        KeyboardConfig written = RandomConfig(random);
        const KeyboardConfig read = Parsed(BuildConfigText(written, "r.dat", kExampleTime));
        for (KeyRecord& key : written.keys) {
            if (key.layerSwitch != 0)
                key.layers = {};  // a switch key comes back with empty layers
        }
        ASSERT_EQ(Summary(read), Summary(written)) << "round " << round;
    }
}

TEST(FileBytes, EndWithOneZeroAndReadUpToTheFirst)
{
    // One zero is appended after the text. Reading stops at the first zero and drops what follows,
    // and text with no zero comes back whole.
    EXPECT_EQ(FileBytesFromConfigText("ab\r\n"), std::string("ab\r\n\0", 5));
    EXPECT_EQ(ConfigTextFromFileBytes(std::string("ab\r\n\0junk", 9)), "ab\r\n");
    EXPECT_EQ(ConfigTextFromFileBytes("no zero"), "no zero");
    EXPECT_EQ(ConfigTextFromFileBytes(""), "");
}

}  // namespace
}  // namespace velno
