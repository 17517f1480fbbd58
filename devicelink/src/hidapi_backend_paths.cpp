#include "devicelink/src/hidapi_backend_paths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>

namespace velno::hid {

std::optional<std::vector<HidrawNode>> ReadHidrawNodes(const std::string& dir)
{
    // Plain POSIX calls rather than std::filesystem: this runs on every pass
    // of the worker, and they cost half as much.
    DIR* const entries = ::opendir(dir.c_str());
    if (entries == nullptr) {
        if (errno == ENOENT)
            return std::vector<HidrawNode>{};
        return std::nullopt;
    }
    std::vector<HidrawNode> nodes;
    std::array<char, 4096> target;
    while (true) {
        errno = 0;
        const dirent* const entry = ::readdir(entries);
        if (entry == nullptr)
            break;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // A node that goes away between the read of the directory and its
        // link keeps an empty target; the next read no longer has it.
        const ssize_t length = ::readlinkat(::dirfd(entries), entry->d_name, target.data(), target.size());
        nodes.push_back({std::string(name),
                         length > 0 ? std::string(target.data(), static_cast<std::size_t>(length)) : std::string()});
    }
    const int readError = errno;
    ::closedir(entries);
    if (readError != 0)
        return std::nullopt;
    std::sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) { return a.name < b.name; });
    return nodes;
}

std::string FormatLinkPath(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                           std::string_view hidapiPath)
{
    const unsigned interfaceField =
        interfaceNumber >= 0 && interfaceNumber <= 0xff ? static_cast<unsigned>(interfaceNumber) : 0xffU;
    char prefix[40];
    const int length = std::snprintf(prefix, sizeof prefix, "hid#vid_%04x&pid_%04x&mi_%02x#",
                                     static_cast<unsigned>(vendorId), static_cast<unsigned>(productId), interfaceField);
    std::string path(prefix, static_cast<std::size_t>(length));
    path.append(hidapiPath);
    return path;
}

}  // namespace velno::hid
