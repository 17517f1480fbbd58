/*
 * Checks how the language is chosen and how the string table reader works. It then checks that
 * every built-in table, with English first, holds exactly the English keys with non-empty texts,
 * keeps the program's literal texts, and shares the language-neutral ones. The ids that tell
 * languages apart must differ for every pair of tables.
 */
#include "strings/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace velno {
namespace {

// The first entry alone decides; an unknown language or an empty list gives English.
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
    // The input covers a note line, a blank line, a CR before the LF, and each supported escape.
    const auto table = StringTable::Parse("# a note\n\n1\tEsc\r\n40\t\\\\\n41\ttab\\there\\r\\n\n");
    EXPECT_TRUE(table.Errors().empty());
    EXPECT_EQ(table.Get(1), "Esc");
    EXPECT_EQ(table.Get(40), "\\");
    EXPECT_EQ(table.Get(41), "tab\there\r\n");
    EXPECT_EQ(table.Get(2), std::nullopt);
}

TEST(StringTable, KeepsMenuAndDialogTextsApart)
{
    // The same id can appear in different sections. Lines before any header belong to the unnamed
    // section that Get(id) reads, and a section with no entries gives nullopt.
    const auto table = StringTable::Parse("1\tNew\n[menu 128]\n1\t&File\n[dialog 102]\n1\tVelnoU\n");
    EXPECT_TRUE(table.Errors().empty());
    EXPECT_EQ(table.Get(1), "New");
    EXPECT_EQ(table.Get("menu 128", 1), "&File");
    EXPECT_EQ(table.Get("dialog 102", 1), "VelnoU");
    EXPECT_EQ(table.Get("dialog 103", 1), std::nullopt);
}

TEST(StringTable, ReportsLinesThatDoNotRead)
{
    // One error per bad line: a bad id, a missing tab, an unknown escape, a repeated 7 (the first
    // text is kept) and an unclosed header.
    const auto table = StringTable::Parse("x\ty\n5 no tab\n6\tbad \\q\n7\tok\n7\tagain\n[menu\n");
    EXPECT_EQ(table.Errors().size(), 5u);
    EXPECT_EQ(table.Get(7), "ok");
}

// Labels a key in failure messages as the language's number, the section in brackets, then the id.
std::string Where(Language language, const TextKey& key)
{
    return std::to_string(static_cast<int>(language)) + " [" + key.section + "] " + std::to_string(key.id);
}

TEST(StringTable, EveryTableHoldsTheEnglishIdsAndReadsCleanly)
{
    // English must come first in the list, and Simplified Chinese must be present.
    const std::vector<Language> languages = BuiltInLanguages();
    ASSERT_FALSE(languages.empty());
    EXPECT_EQ(languages.front(), Language::English);
    EXPECT_NE(std::ranges::find(languages, Language::SimplifiedChinese), languages.end());
    const auto& english = BuiltInStrings(Language::English);
    for (int code = 0; code < 114; ++code) {
        EXPECT_TRUE(english.Get(1000 + code)) << code;
        EXPECT_TRUE(english.Get(2000 + code)) << code;
    }
    // Keys are checked in both directions: every English key must be in each table, and every key
    // of each table must be in English, so a table can neither lack nor add an entry. Each parse
    // error becomes its own failure.
    for (const Language language : languages) {
        const auto& table = BuiltInStrings(language);
        for (const std::string& error : table.Errors())
            ADD_FAILURE() << static_cast<int>(language) << ": " << error;
        for (const auto& [key, text] : english.Entries())
            EXPECT_TRUE(table.Get(key.section, key.id)) << "missing: " << Where(language, key);
        for (const auto& [key, text] : table.Entries()) {
            EXPECT_TRUE(english.Get(key.section, key.id)) << "not in English: " << Where(language, key);
            EXPECT_FALSE(text.empty()) << "empty: " << Where(language, key);
        }
    }
}

TEST(StringTable, EveryLanguageHasItsOwnNewAndManual)
{
    // The Language menu knows the language in force by the New button's
    // text (1); Help opens the manual page the table names (46).
    const std::vector<Language> languages = BuiltInLanguages();
    // Each pair of languages is compared once, since b starts just past a.
    for (const int id : {1, 46}) {
        for (auto a = languages.begin(); a != languages.end(); ++a) {
            for (auto b = std::next(a); b != languages.end(); ++b)
                EXPECT_NE(BuiltInStrings(*a).Get(id), BuiltInStrings(*b).Get(id))
                    << "string " << id << " of " << static_cast<int>(*a) << " and " << static_cast<int>(*b);
        }
    }
}

TEST(StringTable, ALanguageWithoutATableTakesEnglish)
{
    // The check compares addresses, so the fallback must be the very English table, not just a
    // copy with the same texts.
    EXPECT_EQ(&BuiltInStrings(Language{0}), &BuiltInStrings(Language::English));
}

TEST(StringTable, KeepsTheProgramsLiteralTexts)
{
    const auto& english = BuiltInStrings(Language::English);
    const auto& chinese = BuiltInStrings(Language::SimplifiedChinese);
    // The texts are compared byte for byte, including trailing spaces and the tab before a
    // shortcut.
    EXPECT_EQ(english.Get(1), "New");
    EXPECT_EQ(chinese.Get(1), "\u65b0\u5efa");
    EXPECT_EQ(english.Get(40), "Keyboard data write success !");
    EXPECT_EQ(english.Get(41), "Keyboard data write failed!");
    EXPECT_EQ(english.Get(42), "Keyboard data read success !");
    EXPECT_EQ(english.Get(43), "Keyboard data read failed !");
    EXPECT_EQ(english.Get(45), "Data is transmiting, please keep the Usb Cable connecting !!");
    // The manual's file name, one per language.
    EXPECT_EQ(english.Get(46), "VelnoU-manual-en.html");
    EXPECT_EQ(chinese.Get(46), "VelnoU-manual-zh_CN.html");
    EXPECT_EQ(english.Get(32795), "Quit");
    EXPECT_EQ(english.Get("menu 128", 32790), "&Save \tCtrl+S ");
    EXPECT_EQ(chinese.Get("menu 128", 32790), "\u4fdd\u5b58(&S)\tCtrl+S ");
    EXPECT_EQ(english.Get("menu 128", 32791), "Write Keyboard\tCtrl+W");
    EXPECT_EQ(english.Get("menu 128", 32792), "Read Keyboard\tCtrl+R ");
    EXPECT_EQ(english.Get("menu 128", 32794), "&User Manual \tCtrl+D");
    EXPECT_EQ(english.Get("dialog 100", 1), "VelnoU  V1.1");
    EXPECT_EQ(english.Get("menu 166", 32835), "Clear All");
    EXPECT_EQ(english.Get("menu 171", 32834), "Clear Selected");
}

TEST(StringTable, LanguageNeutralTextsAreTheSameInEveryTable)
{
    const auto& english = BuiltInStrings(Language::English);
    // Ids 21 to 26 read "L1" to "L6", the number being the id minus 20.
    for (int id = 21; id <= 26; ++id)
        EXPECT_EQ(english.Get(id), "L" + std::to_string(id - 20));
    EXPECT_EQ(english.Get("dialog 103", 1007), "Esc");
    EXPECT_EQ(english.Get("dialog 103", 1020), "~\n`");
    EXPECT_EQ(english.Get("dialog 103", 1047), "|\n\\");
    EXPECT_EQ(english.Get("dialog 103", 1084), "Print\nScreen");
    EXPECT_EQ(english.Get("dialog 103", 1113), "Enter");
    EXPECT_EQ(english.Get("dialog 102", 0), "VelnoU");
    for (const Language language : BuiltInLanguages()) {
        const auto& table = BuiltInStrings(language);
        // ASSERT_TRUE inside the lambda returns only from the lambda. A key missing in English
        // skips its own comparison, but the loops go on.
        const auto same = [&](std::string_view section, int id) {
            ASSERT_TRUE(english.Get(section, id)) << id;
            EXPECT_EQ(table.Get(section, id), english.Get(section, id)) << Where(language, {std::string(section), id});
        };
        for (int id = 21; id <= 26; ++id)
            same("", id);
        // Every dialog 103 id from 1007 to 1113 must match English, so texts such as "Esc" or
        // "Print\nScreen" read the same in every table.
        for (int id = 1007; id <= 1113; ++id)
            same("dialog 103", id);
        for (const int id : {0, 1103})
            same("dialog 172", id);
        same("dialog 102", 0);
    }
}

}  // namespace
}  // namespace velno
