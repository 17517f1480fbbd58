// What the velnoctl tests share: a scratch folder per test, the fixtures,
// and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

namespace velno::testing {

namespace fs = std::filesystem;

inline fs::path FixturePath(const std::string& name) { return fs::path(VELNO_CLI_FIXTURES_DIR) / name; }

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.flush()) << path;
}

// The names in a folder, to see that a command left nothing behind.
inline std::set<std::string> FolderNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Line n (from 1) of a file's text, without its CR LF.
inline std::string TextLine(const std::string& text, int n)
{
    std::size_t begin = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos)
            return {};
        begin = end + 2;
    }
    return text.substr(begin, text.find("\r\n", begin) - begin);
}

// Each test gets an empty folder of its own, removed afterwards.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device seed;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = fs::temp_directory_path()
            / ("velnoctl-" + std::string(test->test_suite_name()) + "-" + std::to_string(seed()));
        ASSERT_TRUE(fs::create_directory(m_folder)) << m_folder;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    [[nodiscard]] const fs::path& Folder() const { return m_folder; }
    [[nodiscard]] fs::path InFolder(const std::string& name) const { return m_folder / name; }

private:
    fs::path m_folder;
};

}  // namespace velno::testing
