#include "discovery.h"

#include <algorithm>

namespace velno::link {
namespace {

constexpr std::string_view VendorMarker = "vid_";
constexpr std::string_view ProductMarker = "pid_";
constexpr std::string_view InterfaceMarker = "mi_01";
constexpr std::string_view KeypadVendor = "0483";
constexpr std::string_view KeypadProduct = "5017";

bool FollowedBy(std::string_view path, std::string_view marker, std::string_view expected)
{
    const std::size_t at = path.find(marker);
    return at != std::string_view::npos && path.substr(at + marker.size(), expected.size()) == expected;
}

}  // namespace

bool IsKeypadPath(std::string_view path)
{
    const std::size_t interfaceAt = path.find(InterfaceMarker);
    return interfaceAt != std::string_view::npos && interfaceAt > 0 && FollowedBy(path, VendorMarker, KeypadVendor)
        && FollowedBy(path, ProductMarker, KeypadProduct);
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
    return std::any_of(listing.begin(), listing.end(),
                       [path](const hid::InterfaceInfo& info) { return info.path == path; });
}

}  // namespace velno::link
