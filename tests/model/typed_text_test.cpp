/*
 * Checks TypedText, which turns a code sequence into the text it would type. Letters and symbols
 * appear as characters, shift and caps are shown only where no later character reveals them, and
 * other codes appear as bracketed names. A TypedForm can spell out Enter, Tab and Space, or show
 * the numeric pad as what it types.
 */
#include "model/key_name_table.h"
#include "model/typed_text.h"
#include "strings/string_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace velno {
namespace {

KeyNameTable NamesFor(Language language)
{
    KeyNameTable names;
    const StringTable& strings = BuiltInStrings(language);
    names.Load([&strings](int id) { return strings.Get(id); });
    return names;
}

struct TypedCase {
    const char* what;
    std::vector<KeyCode> codes;
    const char* typed;
};

TEST(TypedText, ReadsAsTyped)
{
    const KeyNameTable english = NamesFor(Language::English);
    // clang-format off
    const TypedCase cases[] = {
        {"a product code and Enter", {54, 37, 54, 14, 23, 17, 15, 53}, "P1042⏎"},
        {"a shift alone", {54}, "<LShift>"},
        {"a shift whose effect never shows", {54, 14, 65}, "!<RShift>"},
        {"caps before a digit only", {41, 14}, "<Caps>1"},
        {"caps shown by a later letter", {41, 14, 42}, "1A"},
        {"shift and caps give lower case", {41, 42, 54, 42}, "Aa"},
        {"other codes in brackets", {1, 113, 97}, "<F1><Delay0.5s><n_5>"},
        {"tab and space", {27, 69}, "⇥␣"},
        {"quote, backslash and their shifted forms", {52, 40, 54, 52, 40}, "'\\\"|"},
        {"nothing", {}, ""},
    };
    // clang-format on
    for (const TypedCase& c : cases)
        EXPECT_EQ(TypedText(english, c.codes), c.typed) << c.what;
}

TEST(TypedText, SpellsTheSymbolsWhereAFaceLacksThem)
{
    const KeyNameTable english = NamesFor(Language::English);
    // With spelled forms passed in, Tab, Space and Enter appear as bracketed names instead of as
    // symbols.
    const std::vector<KeyCode> codes{27, 42, 69, 53};
    EXPECT_EQ(TypedText(english, codes, {SpelledEnter(english), SpelledTab(english), SpelledSpace(english)}),
              "<Tab>a<Space><Enter>");
}

TEST(TypedText, NamesTheNumericPadAsTheTableDoesOrAsItTypes)
{
    // Without padAsTyped, the pad names follow each language's table, which swap under shift. With
    // it, both languages give the same typed text.
    const std::vector<KeyCode> codes{97, 54, 97, 106};
    EXPECT_EQ(TypedText(NamesFor(Language::English), codes), "<n_5><LShift><num_5><num_Enter>");
    EXPECT_EQ(TypedText(NamesFor(Language::SimplifiedChinese), codes), "<num_5><LShift><n_5><n_Enter>");
    TypedForm asTyped;
    asTyped.padAsTyped = true;
    EXPECT_EQ(TypedText(NamesFor(Language::English), codes, asTyped), "5<LShift>5<Enter>");
    EXPECT_EQ(TypedText(NamesFor(Language::SimplifiedChinese), codes, asTyped), "5<LShift>5<Enter>");
}

}  // namespace
}  // namespace velno
