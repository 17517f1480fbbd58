/*
 * Reads the hidraw nodes, builds link paths, and keeps a cached listing of the present interfaces
 * from a ListingSource. Update enumerates only when EnumerationDue says so: on a fixed interval,
 * or when the node snapshot differs from the last one. Nodes that appear between snapshots are
 * noted as arrivals, and List hides their interfaces while they settle. SettledAt tells the caller
 * when to look again, and HidapiPath maps a listed link path back to the path the source opens.
 */
#include "devicelink/src/hidapi_backend_listing.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#if !defined(_WIN32)
#include <dirent.h>
#include <unistd.h>
#endif

namespace velno::hid {

std::optional<std::vector<HidrawNode>> ReadHidrawNodes(const std::string& dir)
{
#if defined(_WIN32)
    static_cast<void>(dir);
    return std::nullopt;
#else
    // Plain POSIX calls rather than std::filesystem: this runs on every pass
    // of the worker, and they cost half as much.
    DIR* const entries = ::opendir(dir.c_str());
    // A missing directory means no nodes at all; any other failure gives nothing, which makes
    // EnumerationDue enumerate on every call.
    if (entries == nullptr) {
        if (errno == ENOENT)
            return std::vector<HidrawNode>{};
        return std::nullopt;
    }
    std::vector<HidrawNode> nodes;
    std::array<char, 4096> target;
    while (true) {
        // Cleared before each readdir, because a null entry means either the end of the directory
        // or an error, and only errno tells them apart.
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
    // Sorted by name so that two snapshots compare equal with == whatever order readdir gave.
    std::sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) { return a.name < b.name; });
    return nodes;
#endif
}

std::string FormatLinkPath(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                           std::string_view hidapiPath)
{
    // A negative or larger number is written as ff. Example: 0x0483, 0x5017, interface 1 and
    // "/dev/hidraw3" give "hid#vid_0483&pid_5017&mi_01#/dev/hidraw3".
    const unsigned interfaceField =
        interfaceNumber >= 0 && interfaceNumber <= 0xff ? static_cast<unsigned>(interfaceNumber) : 0xffU;
    char prefix[40];
    const int length = std::snprintf(prefix, sizeof prefix, "hid#vid_%04x&pid_%04x&mi_%02x#",
                                     static_cast<unsigned>(vendorId), static_cast<unsigned>(productId), interfaceField);
    std::string path(prefix, static_cast<std::size_t>(length));
    path.append(hidapiPath);
    return path;
}

std::string_view NodeName(std::string_view hidapiPath)
{
    const auto slash = hidapiPath.rfind('/');
    // "/dev/hidraw3" gives "hidraw3", the form the arrival keys take.
    return slash == std::string_view::npos ? hidapiPath : hidapiPath.substr(slash + 1);
}

InterfaceListing::InterfaceListing(ListingSource& source, ListingWatch watch)
    : m_source(source)
    , m_watch(watch)
{
}

void InterfaceListing::Update(ListingClock::time_point now)
{
    if (!EnumerationDue(now))
        return;
    m_interfaces = m_source.Enumerate();
    m_enumerated = true;
    m_enumeratedAt = now;
}

std::vector<InterfaceInfo> InterfaceListing::Listed(ListingClock::time_point now)
{
    std::vector<InterfaceInfo> listed;
    listed.reserve(m_interfaces.size());
    for (const ListedInterface& interface : m_interfaces) {
        // An interface whose node is still settling stays out of the result until a later call
        // finds it settled.
        if (!Settling(interface, now))
            listed.push_back(interface.info);
    }
    return listed;
}

std::vector<InterfaceInfo> InterfaceListing::List(ListingClock::time_point now)
{
    Update(now);
    return Listed(now);
}

std::optional<ListingClock::time_point> InterfaceListing::SettledAt() const
{
    std::optional<ListingClock::time_point> earliest;
    // The earliest end of settling among the pending arrivals; nothing when none are pending.
    for (const auto& [name, arrival] : m_arrivals) {
        if (!earliest || arrival + kSettleTime < *earliest)
            earliest = arrival + kSettleTime;
    }
    return earliest;
}

std::optional<std::string> InterfaceListing::HidapiPath(const std::string& linkPath) const
{
    const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                                    [&](const ListedInterface& interface) { return interface.info.path == linkPath; });
    if (found == m_interfaces.end())
        return std::nullopt;
    return found->hidapiPath;
}

bool InterfaceListing::EnumerationDue(ListingClock::time_point now)
{
    if (m_watch == ListingWatch::Interval)
        return !m_enumerated || now - m_enumeratedAt >= kEnumerationInterval;

    // The nodes are read before the enumeration, never after: a node that
    // appears while hidapi enumerates is then missing from the snapshot too,
    // and the next read sees it as new.
    std::optional<std::vector<HidrawNode>> nodes = m_source.Nodes();
    // Without a node view, arrivals cannot be told, so all of them are forgotten and each call
    // enumerates.
    if (!nodes) {
        m_nodes.reset();
        m_arrivals.clear();
        return true;
    }
    if (m_nodes && *nodes == *m_nodes)
        return false;
    // Nodes that were there before the listing could watch are taken as
    // settled: their age is unknown.
    if (m_nodes)
        NoteArrivals(*m_nodes, *nodes, now);
    m_nodes = std::move(nodes);
    return true;
}

void InterfaceListing::NoteArrivals(const std::vector<HidrawNode>& before, const std::vector<HidrawNode>& now,
                                    ListingClock::time_point at)
{
    // Drops arrivals whose node is gone, so SettledAt waits for no vanished node.
    std::erase_if(m_arrivals, [&](const auto& arrival) {
        return std::none_of(now.begin(), now.end(), [&](const HidrawNode& node) { return node.name == arrival.first; });
    });
    for (const HidrawNode& node : now) {
        // Compares name and link target together, so a node whose target changed counts as newly
        // arrived.
        if (std::find(before.begin(), before.end(), node) == before.end())
            m_arrivals[node.name] = at;
    }
}

bool InterfaceListing::Settling(const ListedInterface& interface, ListingClock::time_point now)
{
    if (m_arrivals.empty())
        return false;
    const auto arrival = m_arrivals.find(NodeName(interface.hidapiPath));
    if (arrival == m_arrivals.end())
        return false;
    // Settled once kSettleTime has passed or the source says it may be opened; the entry is erased
    // so later passes skip it.
    if (now - arrival->second >= kSettleTime || m_source.MayOpen(interface.hidapiPath)) {
        m_arrivals.erase(arrival);
        return false;
    }
    return true;
}

}  // namespace velno::hid
