/*
 * Recognises the keypad's HID interface by its path alone, then finds it in a backend listing.
 * IsKeypadPath checks the lower-case markers, FindKeypad returns the index of the first match, and
 * IsListed tests whether an exact path is present.
 */
#include "devicelink/src/discovery.h"

#include "devicelink/src/link_reports.h"

#include <algorithm>
#include <cstdint>

namespace velno::link {
namespace {

constexpr std::string_view kVendorMarker = "vid_";
constexpr std::string_view kProductMarker = "pid_";
constexpr std::string_view kInterfaceMarker = "mi_01";
constexpr std::string_view kKeypadVendor = "0483";
constexpr std::string_view kKeypadProduct = "5017";

// The path spells the USB ids as four hex digits.
constexpr bool SpellsId(std::string_view text, std::uint16_t id)
{
    constexpr std::string_view digits = "0123456789abcdef";
    if (text.size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // Digit i is the nibble at shift 12, 8, 4 then 0, so the id's high digit comes first; only
        // lower-case hex digits can match.
        if (text[i] != digits[(id >> (4 * (3 - i))) & 0xF])
            return false;
    }
    return true;
}
// Fails the build if the spelled vendor or product strings no longer match the numeric ids.
static_assert(SpellsId(kKeypadVendor, kKeypadVendorId) && SpellsId(kKeypadProduct, kKeypadProductId));

bool FollowedBy(std::string_view path, std::string_view marker, std::string_view expected)
{
    const std::size_t at = path.find(marker);
    // Only the marker's first occurrence counts. Near the path's end, substr yields fewer
    // characters, so the comparison fails.
    return at != std::string_view::npos && path.substr(at + marker.size(), expected.size()) == expected;
}

}  // namespace

bool IsKeypadPath(std::string_view path)
{
    const std::size_t interfaceAt = path.find(kInterfaceMarker);
    // The check interfaceAt > 0 rejects a path that begins with the interface marker.
    return interfaceAt != std::string_view::npos && interfaceAt > 0 && FollowedBy(path, kVendorMarker, kKeypadVendor)
        && FollowedBy(path, kProductMarker, kKeypadProduct);
}

std::optional<std::size_t> FindKeypad(const std::vector<hid::InterfaceInfo>& listing)
{
    const auto found = std::find_if(listing.begin(), listing.end(),
                                    [](const hid::InterfaceInfo& info) { return IsKeypadPath(info.path); });
    if (found == listing.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - listing.begin());
}

bool IsListed(const std::vector<hid::InterfaceInfo>& listing, std::string_view path)
{
    // The match is exact and case-sensitive; an empty listing gives false.
    return std::any_of(listing.begin(), listing.end(),
                       [path](const hid::InterfaceInfo& info) { return info.path == path; });
}

}  // namespace velno::link
