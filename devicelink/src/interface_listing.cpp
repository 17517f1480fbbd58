/*
 * Keeps the last enumeration and decides when to take a new one: Update asks EnumerationDue, which
 * either times the last enumeration or compares the hidraw nodes with those seen then. Node
 * changes record arrivals, and Listed leaves out interfaces whose node is still settling.
 * SettledAt tells the caller when the earliest of those will show.
 */
#include "devicelink/src/interface_listing.h"

#include <algorithm>
#include <utility>

namespace velno::hid {

std::string_view NodeName(std::string_view systemPath)
{
    const auto slash = systemPath.rfind('/');
    // A path without a slash is taken whole as the node name.
    return slash == std::string_view::npos ? systemPath : systemPath.substr(slash + 1);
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
    // The earliest arrival plus kSettleTime; nullopt when no arrival is recorded.
    for (const auto& [name, arrival] : m_arrivals) {
        if (!earliest || arrival + kSettleTime < *earliest)
            earliest = arrival + kSettleTime;
    }
    return earliest;
}

std::optional<std::string> InterfaceListing::SystemPath(const std::string& linkPath) const
{
    const auto found = std::find_if(m_interfaces.begin(), m_interfaces.end(),
                                    [&](const ListedInterface& interface) { return interface.info.path == linkPath; });
    if (found == m_interfaces.end())
        return std::nullopt;
    return found->systemPath;
}

bool InterfaceListing::EnumerationDue(ListingClock::time_point now)
{
    // The first call always enumerates; after an enumeration at t=0, the next one comes on the
    // first call at or after t=250 ms.
    if (m_watch == ListingWatch::Interval)
        return !m_enumerated || now - m_enumeratedAt >= kEnumerationInterval;

    // The nodes are read before the enumeration, never after: a node that
    // appears while the system enumerates is then missing from the snapshot too,
    // and the next read sees it as new.
    std::optional<std::vector<HidrawNode>> nodes = m_source.Nodes();
    // Unreadable nodes enumerate on every pass, and clear arrivals, so nodes seen on the next good
    // read count as settled.
    if (!nodes) {
        m_nodes.reset();
        m_arrivals.clear();
        return true;
    }
    // The first good read enumerates without recording arrivals.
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
    // Arrivals whose node is gone are dropped.
    std::erase_if(m_arrivals, [&](const auto& arrival) {
        return std::none_of(now.begin(), now.end(), [&](const HidrawNode& node) { return node.name == arrival.first; });
    });
    for (const HidrawNode& node : now) {
        // Nodes compare by name and target, so a node replugged under the same name starts a new
        // arrival.
        if (std::find(before.begin(), before.end(), node) == before.end())
            m_arrivals[node.name] = at;
    }
}

bool InterfaceListing::Settling(const ListedInterface& interface, ListingClock::time_point now)
{
    if (m_arrivals.empty())
        return false;
    const auto arrival = m_arrivals.find(NodeName(interface.systemPath));
    if (arrival == m_arrivals.end())
        return false;
    // A node that arrived at t=0 and cannot be opened yet is left out at t=400 ms and listed from
    // t=1000 ms; erasing it stops further MayOpen calls.
    if (now - arrival->second >= kSettleTime || m_source.MayOpen(interface.systemPath)) {
        m_arrivals.erase(arrival);
        return false;
    }
    return true;
}

}  // namespace velno::hid
