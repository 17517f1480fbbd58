/*
 * Checks how key codes get their display names. KeyNameTable is filled from a built-in string
 * table. SequenceNames walks a code list, tracking shift and caps to choose between unshifted and
 * shifted names, and JoinSequenceNames puts those names between a separator. The key code helpers
 * are checked for which codes count as letters and how codes and layer marks become stored values.
 */
#include "model/key_codes.h"
#include "model/key_name_table.h"
#include "model/shift_caps_tracker.h"
#include "strings/string_table.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// Builds one language's name table by giving Load a lookup into that language's built-in strings.
// Every test below that names codes starts here.
KeyNameTable NamesFor(Language language)
{
    KeyNameTable names;
    const StringTable& strings = BuiltInStrings(language);
    names.Load([&strings](int id) { return strings.Get(id); });
    return names;
}

struct NamingCase {
    const char* what;
    Language language;
    std::vector<KeyCode> codes;
    std::vector<std::string> names;
};

// Lets gtest print a failing case by its description instead of its raw bytes.
void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.what; }

class SequenceNaming : public ::testing::TestWithParam<NamingCase> { };

TEST_P(SequenceNaming, FollowsTheShiftAndCapsToggles)
{
    const NamingCase& c = GetParam();
    // In the first case, 54 turns shift on, so 42 reads "A". The second 54 turns it off again, so
    // 59 reads "b". Each shift or caps code is named itself as well as changing the names that
    // follow.
    EXPECT_EQ(SequenceNames(NamesFor(c.language), c.codes), c.names) << c.what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceNaming,
    ::testing::Values(
        NamingCase{"a second shift switches shift off", Language::English, {54, 42, 54, 59}, {"LShift", "A", "LShift", "b"}},
        NamingCase{"shift and caps together give lower case", Language::English, {41, 42, 54, 42}, {"Caps", "A", "LShift", "a"}},
        NamingCase{"caps changes letters only", Language::English, {41, 14}, {"Caps", "1"}},
        NamingCase{"shift changes every code", Language::English, {54, 14}, {"LShift", "!"}},
        NamingCase{"both shift codes share one flag", Language::English, {54, 42, 65, 42}, {"LShift", "A", "RShift", "a"}},
        NamingCase{"backspace under shift", Language::English, {54, 26}, {"LShift", "BackSp"}},
        NamingCase{"backspace", Language::English, {26}, {"BkSp"}},
        NamingCase{"keypad 5 under shift, English", Language::English, {54, 97}, {"LShift", "num_5"}},
        NamingCase{"keypad 5, English", Language::English, {97}, {"n_5"}},
        NamingCase{"keypad 5 under shift, Chinese", Language::SimplifiedChinese, {65, 97}, {"RShift", "n_5"}},
        NamingCase{"keypad 5, Chinese", Language::SimplifiedChinese, {97}, {"num_5"}},
        NamingCase{"switches and the delay have one name", Language::English, {54, 107, 112, 113}, {"LShift", "L1", "L6", "Delay0.5s"}},
        NamingCase{"quote and backslash", Language::English, {52, 40, 54, 52, 40}, {"'", "\\", "LShift", "\"", "|"}}));
// clang-format on

TEST(SequenceNaming, JoinsNamesForCaptionsAndDescriptions)
{
    // The separator goes only between names, so nothing trails the last one, and an empty list
    // gives an empty string.
    const KeyNameTable names = NamesFor(Language::English);
    const std::vector<KeyCode> codes{41, 42, 113};
    EXPECT_EQ(JoinSequenceNames(names, codes, " + "), "Caps + A + Delay0.5s");
    EXPECT_EQ(JoinSequenceNames(names, codes, "\r\n"), "Caps\r\nA\r\nDelay0.5s");
    EXPECT_EQ(JoinSequenceNames(names, {}, " + "), "");
}

// The source shows where each name comes from: code c's unshifted name is id 1000 + c and its
// shifted name is 2000 + c, so code 113 shifted reads "2113". An id the source lacks (1005), and
// codes out of range on either side, give an empty name.
TEST(KeyNameTable, ReadsIdsFromTheSourceAndLeavesMissingOnesEmpty)
{
    KeyNameTable names;
    names.Load([](int id) -> std::optional<std::string> {
        if (id == 1005)
            return std::nullopt;
        return std::to_string(id);
    });
    EXPECT_EQ(names.UnshiftedName(0), "1000");
    EXPECT_EQ(names.ShiftedName(113), "2113");
    EXPECT_EQ(names.UnshiftedName(5), "");
    EXPECT_EQ(names.UnshiftedName(-1), "");
    EXPECT_EQ(names.ShiftedName(KEY_CODE_COUNT), "");
}

TEST(KeyCodes, LettersAndStoredForms)
{
    int letters = 0;
    for (KeyCode code = 0; code < KEY_CODE_COUNT; ++code)
        letters += IsLetterCode(code) ? 1 : 0;
    EXPECT_EQ(letters, 26);
    // Each listed letter code has a listed non-letter code beside it (27 and 28, 37 and 38, up to
    // 61 and 62), so these loops test both sides of the ends of the letter runs.
    for (KeyCode code : {28, 37, 42, 50, 55, 61})
        EXPECT_TRUE(IsLetterCode(code)) << code;
    for (KeyCode code : {27, 38, 41, 51, 54, 62})
        EXPECT_FALSE(IsLetterCode(code)) << code;

    // The asserted pairs fit a stored value one above the code (0 gives 1) and a layer mark m
    // stored as 107 + m (2 gives 109, and 113 gives back 6).
    EXPECT_EQ(StoredValue(0), 1);
    EXPECT_EQ(StoredValue(KEY_DELAY), 114);
    EXPECT_EQ(StoredValueOfLayerMark(2), 109);
    EXPECT_EQ(LayerMarkFromStoredValue(113), 6);
}

}  // namespace
}  // namespace velno
