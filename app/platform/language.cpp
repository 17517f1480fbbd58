/*
 * Turns a stored language identifier into a Language and keeps it in a file as four little-endian
 * bytes; reading yields the raw identifier, so an unknown value and an unreadable file stay apart.
 */
#include "app/platform/language.h"

#include <array>
#include <fstream>

namespace velno::platform {
namespace {

constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint32_t kPrimaryChinese = 0x04;
constexpr std::uint32_t kPrimaryEnglish = 0x09;
constexpr std::size_t kIdentifierSize = 4;

}  // namespace

std::optional<Language> LanguageFromIdentifier(std::uint32_t identifier)
{
    // Only the low ten bits count: 2052 (0x804) gives 0x04, Chinese; 1033 (0x409) gives 0x09,
    // English.
    switch (identifier & kPrimaryLanguageMask) {
    case kPrimaryChinese: return Language::SimplifiedChinese;
    case kPrimaryEnglish: return Language::English;
    default: return std::nullopt;
    }
}

std::optional<std::uint32_t> ReadLanguageFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::array<char, kIdentifierSize> bytes{};
    in.read(bytes.data(), bytes.size());
    // A short file sets eof and fail, not bad, so the bytes it has still count.
    if (in.bad())
        return std::nullopt;
    std::uint32_t identifier = 0;
    // Byte i lands at bit 8*i: bytes 04 08 give 0x0804.
    for (std::size_t i = 0; i < static_cast<std::size_t>(in.gcount()); ++i)
        identifier |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return identifier;
}

bool WriteLanguageFile(const std::filesystem::path& file, Language language)
{
    const auto identifier = static_cast<std::uint32_t>(language);
    std::array<char, kIdentifierSize> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((identifier >> (8 * i)) & 0xFF);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), bytes.size());
    // Closing flushes, so a failed write shows in the state returned.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace velno::platform
