/*
 * Tests the language layer: mapping numeric locale identifiers to the program's two languages,
 * loading resource texts in the language in force, and storing a language's identifier in a small
 * file. The file tests share a fixture that makes a fresh temporary folder for each test and works
 * on one file in it. Writes are checked against the exact bytes on disk, so the stored form stays
 * four little-endian bytes.
 */
#include "app/platform/language.h"
#include "app/platform/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace velno::platform {
namespace {

namespace fs = std::filesystem;

// Identifiers are matched on their primary language, so regional variants such as 3081 and 1028
// map like 1033 and 2052, while unknown or out-of-range ones give no language.
TEST(LanguageFromIdentifier, SelectsByThePrimaryLanguage)
{
    const struct {
        std::uint32_t identifier;
        std::optional<Language> language;
    } cases[] = {
        {1033, Language::English},
        {9, Language::English},
        {3081, Language::English},  // English (Australia)
        {2052, Language::SimplifiedChinese},
        {1028, Language::SimplifiedChinese},  // primary Chinese, another region: still the Chinese resources
        {4, Language::SimplifiedChinese},
        {0, std::nullopt},
        {1031, std::nullopt},  // German
        {0xFFFFFFFF, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromIdentifier(c.identifier), c.language) << c.identifier;
}

TEST(Resources, TextsComeInTheLanguageInForce)
{
    // The language in force is shared by every later LoadString call without a language, so the
    // test sets English again before it ends.
    SetLanguageInForce(Language::SimplifiedChinese);
    EXPECT_EQ(LanguageInForce(), Language::SimplifiedChinese);
    // Key names differ between the tables only on the numeric keypad.
    EXPECT_EQ(LoadString(1091).toStdString(), "num_/");
    EXPECT_EQ(LoadString(Language::English, 1091).toStdString(), "n_/");
    SetLanguageInForce(Language::English);
    EXPECT_EQ(LoadString(1091).toStdString(), "n_/");
    // Unknown string ids and unknown sections come back empty rather than failing.
    EXPECT_TRUE(LoadString(999999).isEmpty());
    EXPECT_TRUE(ResourceText("menu 999", 1).isEmpty());
}

class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random suffix keeps concurrent runs from sharing one folder.
        m_folder = fs::temp_directory_path() / ("velno-language-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Binary mode writes the bytes exactly as given, replacing any earlier content.
    void Put(const std::string& bytes) const { std::ofstream(File(), std::ios::binary) << bytes; }
    [[nodiscard]] std::string Bytes() const
    {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    [[nodiscard]] fs::path File() const { return m_folder / "Language.ini"; }

    fs::path m_folder;
};

TEST_F(LanguageFile, HoldsFourLittleEndianBytes)
{
    ASSERT_TRUE(WriteLanguageFile(File(), Language::SimplifiedChinese));
    // 2052 is 0x0804, stored low byte first, then zero padding.
    EXPECT_EQ(Bytes(), std::string("\x04\x08\x00\x00", 4));
    EXPECT_EQ(ReadLanguageFile(File()), 2052u);
    ASSERT_TRUE(WriteLanguageFile(File(), Language::English));
    EXPECT_EQ(Bytes(), std::string("\x09\x04\x00\x00", 4));
    EXPECT_EQ(ReadLanguageFile(File()), 1033u);
}

TEST_F(LanguageFile, ReadsShortAndLongFilesAndMissingOnes)
{
    // A missing file gives no value but an empty one gives 0; a short file is read as far as it
    // goes, and bytes past the fourth are ignored.
    EXPECT_EQ(ReadLanguageFile(File()), std::nullopt);
    Put(std::string("\x09", 1));
    EXPECT_EQ(ReadLanguageFile(File()), 9u);
    Put("");
    EXPECT_EQ(ReadLanguageFile(File()), 0u);
    Put(std::string("\x04\x08\x00\x00\x09\x04", 6));
    EXPECT_EQ(ReadLanguageFile(File()), 2052u);
    EXPECT_EQ(ReadLanguageFile(m_folder), std::nullopt) << "a folder in the file's place cannot be read";
}

TEST_F(LanguageFile, ReportsAFileThatCannotBeWritten)
{
    // Writing fails both when the parent folder is missing and when a folder stands where the file
    // would go.
    EXPECT_FALSE(WriteLanguageFile(m_folder / "missing" / "Language.ini", Language::English));
    fs::create_directory(File());
    EXPECT_FALSE(WriteLanguageFile(File(), Language::English));
}

}  // namespace
}  // namespace velno::platform
