/*
 * Checks how CZirelUnpApp::PrepareStart settles the language in force from a Language.ini in a
 * folder and the system language it is passed. Each test gets a fresh temporary folder, named with
 * a random number and removed in TearDown, and StoreIdentifier writes raw bytes there as
 * Language.ini. Key names follow the system language, while the language in force follows a usable
 * file. Without one, the system language stands.
 */
#include "app/platform/language.h"
#include "app/platform/resources.h"
#include "app/zirel_unp_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace velno {
namespace {

namespace fs = std::filesystem;

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("velno-startup-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void StoreIdentifier(const std::string& bytes) const
    {
        std::ofstream(m_folder / "Language.ini", std::ios::binary) << bytes;
    }

    fs::path m_folder;
    CZirelUnpApp m_app;
};

TEST_F(StartUp, KeyNamesFollowTheSystemAndTheRestFollowsLanguageIni)
{
    // Set before the start so that a reset of the configuration to its defaults shows up as
    // currentKey 0.
    m_app.m_config.currentKey = 9;
    StoreIdentifier(std::string("\x09\x04\x00\x00", 4));
    m_app.PrepareStart(m_folder, Language::SimplifiedChinese);
    EXPECT_EQ(platform::LanguageInForce(), Language::English);
    EXPECT_EQ(m_app.m_keyNames.UnshiftedName(91), "num_/") << "the Chinese table names the keypad slash so";
    EXPECT_EQ(m_app.m_config.currentKey, 0) << "the configuration starts from its defaults";
    EXPECT_EQ(m_app.m_config.tracks[0].enabled, 1);
}

TEST_F(StartUp, TheSystemLanguageStandsWithoutAUsableLanguageIni)
{
    const struct {
        const char* what;
        std::optional<std::string> bytes;
        Language expected;
    } cases[] = {
        {"no file", std::nullopt, Language::SimplifiedChinese},
        {"German", std::string("\x07\x04\x00\x00", 4), Language::SimplifiedChinese},
        {"zero", std::string("\x00\x00\x00\x00", 4), Language::SimplifiedChinese},
        {"one byte 09", std::string("\x09", 1), Language::English},
        {"Chinese", std::string("\x04\x08\x00\x00", 4), Language::SimplifiedChinese},
    };
    for (const auto& c : cases) {
        // Each case starts without Language.ini, so the previous case's file cannot decide this
        // one.
        fs::remove(m_folder / "Language.ini");
        if (c.bytes)
            StoreIdentifier(*c.bytes);
        m_app.PrepareStart(m_folder, Language::SimplifiedChinese);
        EXPECT_EQ(platform::LanguageInForce(), c.expected) << c.what;
    }
    fs::remove(m_folder / "Language.ini");
    // A folder under the file's name cannot be read as the file. English is passed as the system
    // language, so the key names come from the English table, which names the keypad slash n_/.
    fs::create_directory(m_folder / "Language.ini");
    m_app.PrepareStart(m_folder, Language::English);
    EXPECT_EQ(platform::LanguageInForce(), Language::English) << "a Language.ini that cannot be read";
    EXPECT_EQ(m_app.m_keyNames.UnshiftedName(91), "n_/");
}

}  // namespace
}  // namespace velno
