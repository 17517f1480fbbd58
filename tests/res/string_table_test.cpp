/*
 * Checks choosing a language from the user-interface language list, and the string table reader.
 * Parse reads tab-separated id and text lines under optional bracketed sections and records an
 * error for each line it cannot read. BuiltInStrings gives each language's built-in table.
 */
#include "string_table.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// Only the first language in the list decides. "zh" alone counts as Simplified Chinese, and an
// unknown language or an empty list falls back to English.
TEST(DefaultLanguage, FollowsTheFirstUserInterfaceLanguage)
{
    EXPECT_EQ(DefaultLanguage({"zh-CN", "en-US"}), Language::SimplifiedChinese);
    EXPECT_EQ(DefaultLanguage({"zh"}), Language::SimplifiedChinese);
    EXPECT_EQ(DefaultLanguage({"en-US", "zh-CN"}), Language::English);
    EXPECT_EQ(DefaultLanguage({"de-DE"}), Language::English);
    EXPECT_EQ(DefaultLanguage({}), Language::English);
}

TEST(StringTable, ReadsIdsTextsAndEscapes)
{
    // The input mixes a '#' note, a blank line, a CR before the LF, and the escapes \\, \t, \r and
    // \n.
    const auto table = StringTable::Parse("# a note\n\n1\tEsc\r\n40\t\\\\\n41\ttab\\there\\r\\n\n");
    EXPECT_TRUE(table.Errors().empty());
    EXPECT_EQ(table.Get(1), "Esc");
    EXPECT_EQ(table.Get(40), "\\");
    EXPECT_EQ(table.Get(41), "tab\there\r\n");
    EXPECT_EQ(table.Get(2), std::nullopt);
}

TEST(StringTable, KeepsMenuAndDialogTextsApart)
{
    const auto table = StringTable::Parse("1\tNew\n[menu 128]\n1\t&File\n[dialog 102]\n1\tVelnoU\n");
    EXPECT_TRUE(table.Errors().empty());
    EXPECT_EQ(table.Get(1), "New");
    EXPECT_EQ(table.Get("menu 128", 1), "&File");
    EXPECT_EQ(table.Get("dialog 102", 1), "VelnoU");
    EXPECT_EQ(table.Get("dialog 103", 1), std::nullopt);
}

TEST(StringTable, ReportsLinesThatDoNotRead)
{
    // Five faulty lines: a non-numeric id, a line with no tab, an unknown escape, a repeated id 7
    // (the first is kept), and an unclosed section header.
    const auto table = StringTable::Parse("x\ty\n5 no tab\n6\tbad \\q\n7\tok\n7\tagain\n[menu\n");
    EXPECT_EQ(table.Errors().size(), 5u);
    EXPECT_EQ(table.Get(7), "ok");
}

TEST(StringTable, BothLanguagesHoldTheSameIdsAndReadCleanly)
{
    const auto& english = BuiltInStrings(Language::English);
    const auto& chinese = BuiltInStrings(Language::SimplifiedChinese);
    // gtest evaluates the text after << only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(english.Errors().empty()) << english.Errors().front();
    EXPECT_TRUE(chinese.Errors().empty()) << chinese.Errors().front();
    ASSERT_EQ(english.Entries().size(), chinese.Entries().size());
    // The entries are walked in step, so both tables must hold the same keys in the same order.
    for (auto e = english.Entries().begin(), c = chinese.Entries().begin(); e != english.Entries().end(); ++e, ++c) {
        EXPECT_EQ(e->first, c->first) << e->first.section << " " << e->first.id;
        EXPECT_FALSE(e->second.empty()) << e->first.section << " " << e->first.id;
        EXPECT_FALSE(c->second.empty()) << c->first.section << " " << c->first.id;
    }
    // Codes 0 to 113 each need both names, at 1000 + code and at 2000 + code.
    for (int code = 0; code < 114; ++code) {
        EXPECT_TRUE(english.Get(1000 + code)) << code;
        EXPECT_TRUE(english.Get(2000 + code)) << code;
    }
}

}  // namespace
}  // namespace velno
