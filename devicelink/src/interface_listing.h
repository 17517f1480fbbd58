// The system backends' listing of the present HID interfaces, and when it is
// enumerated again; hidapi's and Windows' backends both serve List() from it.
//
// The worker lists the interfaces on every pass, about every 10 ms, and a
// full enumeration costs far more than that pass should. On Linux the listing
// is enumerated again only when the hidraw class directory changes, which
// costs one directory read; elsewhere it is served from an enumeration at
// most kEnumerationInterval old.
//
// Nothing here asks the system: the enumeration comes from a ListingSource,
// so the decisions can be tested without a keypad.
#pragma once

#include "devicelink/src/hid_backend.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velno::hid {

using ListingClock = std::chrono::steady_clock;

// How long a listing without a node directory to watch is served before the
// interfaces are enumerated again.
inline constexpr std::chrono::milliseconds kEnumerationInterval{250};
// A node that appears while the listing watches is left out of it until this
// user may open it, for at most this long. The kernel creates the node for
// root alone and udev gives the logged-in user access a moment later; a
// keypad opened in between would fail to open and count as open until it is
// unplugged. After this time it is listed anyway, and the open says why it
// fails.
inline constexpr std::chrono::milliseconds kSettleTime{1000};

// One entry of the hidraw class directory. The link target names the HID
// device behind the node, so a keypad plugged in again under the same node
// name still counts as a change.
struct HidrawNode {
    std::string name;  // "hidraw0"
    std::string target;  // where the entry links to; empty when it is no link

    bool operator==(const HidrawNode&) const = default;
};

// The node name at the end of a system path ("/dev/hidraw3" -> "hidraw3").
[[nodiscard]] std::string_view NodeName(std::string_view systemPath);

// One enumerated interface as the link sees it, and the path the backend
// opens it by (hidapi's path, or the device path on Windows).
struct ListedInterface {
    InterfaceInfo info;
    std::string systemPath;
};

// What the listing needs from the system: hid_enumerate and the hidraw class
// directory for the hidapi backend, SetupAPI for the Windows backend, a
// stand-in in tests.
class ListingSource {
public:
    virtual ~ListingSource() = default;
    // The hidraw nodes now, as ReadHidrawNodes (hidapi_backend_paths.h)
    // gives them; nullopt when they cannot be read. Asked only while the
    // listing watches them.
    [[nodiscard]] virtual std::optional<std::vector<HidrawNode>> Nodes() = 0;
    // Every present HID interface, in the platform's order.
    [[nodiscard]] virtual std::vector<ListedInterface> Enumerate() = 0;
    // Whether this user may open `systemPath` for reading and writing now.
    [[nodiscard]] virtual bool MayOpen(const std::string& systemPath) = 0;
};

enum class ListingWatch {
    HidrawNodes,  // enumerate again when the hidraw nodes differ from the last enumeration's
    Interval,  // enumerate again once the last enumeration is kEnumerationInterval old
};

// Not thread-safe: the backend holds its lock around every call.
class InterfaceListing {
public:
    InterfaceListing(ListingSource& source, ListingWatch watch);

    // Enumerates the interfaces again if they may have changed since the
    // last enumeration.
    void Update(ListingClock::time_point now);

    // The interfaces of the last enumeration, less the nodes that are still
    // settling.
    [[nodiscard]] std::vector<InterfaceInfo> Listed(ListingClock::time_point now);

    // Update, then Listed.
    [[nodiscard]] std::vector<InterfaceInfo> List(ListingClock::time_point now);

    // When the earliest node that is still settling will have settled;
    // nothing while none is.
    [[nodiscard]] std::optional<ListingClock::time_point> SettledAt() const;

    // The system path behind a link path of the last enumeration.
    [[nodiscard]] std::optional<std::string> SystemPath(const std::string& linkPath) const;

private:
    [[nodiscard]] bool EnumerationDue(ListingClock::time_point now);
    void NoteArrivals(const std::vector<HidrawNode>& before, const std::vector<HidrawNode>& now,
                      ListingClock::time_point at);
    [[nodiscard]] bool Settling(const ListedInterface& interface, ListingClock::time_point now);

    ListingSource& m_source;
    ListingWatch m_watch;
    bool m_enumerated = false;
    ListingClock::time_point m_enumeratedAt;
    // The nodes as they were when m_interfaces was enumerated; nullopt when
    // they could not be read then.
    std::optional<std::vector<HidrawNode>> m_nodes;
    std::vector<ListedInterface> m_interfaces;
    // Nodes that appeared while the listing watched, by name, and when.
    std::map<std::string, ListingClock::time_point, std::less<>> m_arrivals;
};

}  // namespace velno::hid
