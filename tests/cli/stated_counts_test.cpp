// The counts that user texts state about the keypad, against the constants
// they come from: the keys, the image's blocks and bytes, a block's bytes and
// a file's lines, in velnoctl's help, the manual pages, the completions, the
// README, the manuals and the package's descriptions. A keypad with another
// layout changes the constants, and every text that still names the old
// count fails here with its phrase.
#include "cli/commands.h"
#include "cli/help.h"
#include "model/config_text.h"
#include "model/device_reports.h"
#include "model/keyboard_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace velno::testing {
namespace {

namespace fs = std::filesystem;

struct Text {
    std::string name;
    std::string body;
};

// A phrase that states a count; group 1 is the number. `count` names the
// constant it must equal; none for a number that is no count of the keypad's
// but would otherwise be read as one.
struct Phrase {
    std::string count;
    std::regex pattern;
    std::optional<long> expected;
};

long FileLines()
{
    KeyboardConfig config;
    InitDefaults(config);
    const std::string text = BuildConfigText(config, "USER.dat", LocalTime{2024, 1, 1, 0, 0, 0});
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// In this order: a phrase's number is struck out once read, so that "67 blocks
// of 64 bytes" gives the block count and a block's size and nothing to the
// catch-all of the image's bytes.
std::vector<Phrase> Phrases()
{
    const auto keys = static_cast<long>(KeyCount);
    const auto blocks = static_cast<long>(REPORT_COUNT);
    const auto blockBytes = static_cast<long>(REPORT_SIZE);
    const auto imageBytes = static_cast<long>(kImageSize);
    return {
        {"keys", std::regex(R"((\d+)-key\b)"), keys},
        {"keys", std::regex(R"((\d+) keys\b)"), keys},
        {"keys", std::regex(R"(key K \(1\.\.(\d+)\))"), keys},
        {"keys", std::regex(R"((\d+) (?:个按键|键))"), keys},
        {"blocks", std::regex(R"((\d+)[- ]blocks?\b)"), blocks},
        {"bytes of a block", std::regex(R"(blocks of (\d+) bytes)"), blockBytes},
        {"bytes of a block", std::regex(R"((\d+)-byte (?:device )?blocks?\b)"), blockBytes},
        // A legend's text, not the keypad's.
        {"legend text", std::regex(R"(up to (\d+) bytes)"), std::nullopt},
        {"legend text", std::regex(R"(最多 (\d+) 字节)"), std::nullopt},
        {"bytes of the image", std::regex(R"((\d+)(?:-byte| bytes?\b| 字节))"), imageBytes},
        {"lines of a file", std::regex(R"((\d+) (?:lines\b|行))"), FileLines()},
    };
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One line of running text: roff's requests, font changes and escaped
// blanks and minus signs out, every line break a blank, so that a phrase
// broken over lines reads whole.
std::string RunningText(std::string body)
{
    body = std::regex_replace(body, std::regex(R"(\\f[BIRP])"), "");
    body = std::regex_replace(body, std::regex(R"(\\-)"), "-");
    body = std::regex_replace(body, std::regex(R"(\\ )"), " ");
    body = std::regex_replace(body, std::regex(R"((^|\n)\.[A-Za-z]+ ?)"), "$1");
    std::replace_if(
        body.begin(), body.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return body;
}

std::vector<Text> UserTexts()
{
    std::vector<Text> texts{{"velnoctl --help", cli::MainHelp(cli::Commands())}};
    for (const cli::Command* command : cli::Commands())
        texts.push_back({"velnoctl " + std::string(command->name) + " --help", cli::CommandHelp(*command)});
    const fs::path source(VELNO_SOURCE_DIR);
    for (const char* file : {
             "README.md",
             "docs/manual/manual.en.md",
             "docs/manual/manual.zh_CN.md",
             "packaging/cli/velnoctl.1",
             "packaging/cli/VelnoU.1",
             "packaging/cli/_velnoctl",
             "packaging/cli/velnoctl.bash",
             "packaging/desktop/io.github.velno.VelnoU.desktop",
             "packaging/desktop/io.github.velno.VelnoU.metainfo.xml",
             "packaging/debian/cpack.cmake",
             "devicelink/velnohwi.pc.in",
         })
        texts.push_back({file, ReadFile(source / file)});
    for (Text& text : texts)
        text.body = RunningText(std::move(text.body));
    return texts;
}

TEST(StatedCounts, EveryCountATextStatesIsTheKeypads)
{
    const std::vector<Phrase> phrases = Phrases();
    std::map<std::string, int> stated;
    for (Text& text : UserTexts()) {
        for (const Phrase& phrase : phrases) {
            std::string& body = text.body;
            for (std::smatch match; std::regex_search(body, match, phrase.pattern);) {
                const std::string said = match.str(0);
                const long number = std::stol(match.str(1));
                if (phrase.expected) {
                    EXPECT_EQ(number, *phrase.expected)
                        << text.name << ": \"" << said << "\" states the " << phrase.count;
                    ++stated[phrase.count];
                }
                body.replace(static_cast<std::size_t>(match.position(1)), static_cast<std::size_t>(match.length(1)),
                             static_cast<std::size_t>(match.length(1)), '#');
            }
        }
    }
    // A phrase reworded past these patterns would go unchecked; each count
    // is stated somewhere today.
    for (const char* count : {"keys", "blocks", "bytes of a block", "bytes of the image", "lines of a file"})
        EXPECT_GT(stated[count], 0) << "no text states the " << count << " in a phrase this test reads";
}

}  // namespace
}  // namespace velno::testing
