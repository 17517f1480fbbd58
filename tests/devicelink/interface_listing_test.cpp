// The listing of the present HID interfaces that the system backends share:
// when it is enumerated again, and which new nodes it holds back while they
// settle.
#include "devicelink/src/interface_listing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velno::hid {
namespace {

using namespace std::chrono_literals;

// A ListingSource whose nodes, interfaces and openable paths the tests set by hand, counting each
// Enumerate call so tests can tell when the listing enumerates again.
class FakeSource final : public ListingSource {
public:
    // An empty optional means there is no node directory, which the WithoutANodeDirectory test
    // uses.
    [[nodiscard]] std::optional<std::vector<HidrawNode>> Nodes() override { return nodes; }

    [[nodiscard]] std::vector<ListedInterface> Enumerate() override
    {
        ++enumerations;
        // The result is copied before the callback runs, so a device plugged during the callback
        // is missing from this enumeration.
        std::vector<ListedInterface> enumerated = interfaces;
        if (duringEnumeration)
            std::exchange(duringEnumeration, {})();
        return enumerated;
    }

    [[nodiscard]] bool MayOpen(const std::string& systemPath) override { return mayOpen.contains(systemPath); }

    // A keypad's interface 1 appears under `node`, from the HID device `target`.
    void Plug(const std::string& node, const std::string& target)
    {
        // With no node directory only the interface is added.
        if (nodes)
            nodes->push_back({node, target});
        // Adds vendor 0x0483, product 0x5017, interface 1, with /dev/<node> as its system path.
        interfaces.push_back({{LinkPath(node), 0x0483, 0x5017, 1}, "/dev/" + node});
    }

    // As the hidapi backend names it; the listing only passes it on.
    [[nodiscard]] static std::string LinkPath(const std::string& node)
    {
        return "hid#vid_0483&pid_5017&mi_01#/dev/" + node;
    }

    // Starts as a node directory that exists but is empty.
    std::optional<std::vector<HidrawNode>> nodes = std::vector<HidrawNode>{};
    std::vector<ListedInterface> interfaces;
    std::set<std::string> mayOpen;
    int enumerations = 0;
    // Runs inside the next Enumerate, between copying the interfaces and returning them.
    std::function<void()> duringEnumeration;
};

class Listing : public ::testing::Test {
protected:
    // Asks the listing for its paths at `at` past the fixture's start time.
    [[nodiscard]] std::vector<std::string> Paths(std::chrono::milliseconds at = 0ms)
    {
        std::vector<std::string> paths;
        for (const InterfaceInfo& info : m_listing.List(m_start + at))
            paths.push_back(info.path);
        return paths;
    }

    const ListingClock::time_point m_start = ListingClock::now();
    FakeSource m_source;
    // m_source is declared first, so it exists before the listing that takes it is built.
    InterfaceListing m_listing{m_source, ListingWatch::HidrawNodes};
};

TEST_F(Listing, EnumeratesAgainOnlyWhenTheNodesChange)
{
    m_source.Plug("hidraw0", "a/0003:0483:5017.0001/hidraw/hidraw0");
    m_source.mayOpen = {"/dev/hidraw0", "/dev/hidraw1"};
    EXPECT_EQ(Paths(), std::vector{FakeSource::LinkPath("hidraw0")});
    // The first call enumerates once; the 100 calls after it see unchanged nodes and do not
    // enumerate.
    EXPECT_EQ(m_source.enumerations, 1);
    for (int pass = 0; pass < 100; ++pass)
        ASSERT_EQ(Paths(), std::vector{FakeSource::LinkPath("hidraw0")});
    EXPECT_EQ(m_source.enumerations, 1);

    m_source.Plug("hidraw1", "a/0003:0483:5017.0002/hidraw/hidraw1");
    // A new node changes the node list, so the listing enumerates again and shows both.
    EXPECT_EQ(Paths(), (std::vector{FakeSource::LinkPath("hidraw0"), FakeSource::LinkPath("hidraw1")}));
    EXPECT_EQ(m_source.enumerations, 2);

    // Unplugged and plugged in again between two passes: the same node name,
    // but another HID device behind it.
    (*m_source.nodes)[0].target = "a/0003:0483:5017.0003/hidraw/hidraw0";
    // Same node names, but a changed target is enough to enumerate again.
    static_cast<void>(Paths());
    EXPECT_EQ(m_source.enumerations, 3);

    m_source.nodes->clear();
    m_source.interfaces.clear();
    EXPECT_EQ(Paths(), std::vector<std::string>{});
    EXPECT_EQ(m_source.enumerations, 4);
    // Once the interfaces are gone, the link path no longer resolves to a system path.
    EXPECT_EQ(m_listing.SystemPath(FakeSource::LinkPath("hidraw0")), std::nullopt);
}

TEST_F(Listing, ANodeThatAppearsDuringAnEnumerationIsListedOnTheNextPass)
{
    m_source.mayOpen = {"/dev/hidraw0"};
    m_source.duringEnumeration = [this] { m_source.Plug("hidraw0", "a/hidraw/hidraw0"); };
    // The node added during the first enumeration is not in that result. Because the node list
    // then differs, the second pass enumerates again and lists it.
    EXPECT_EQ(Paths(), std::vector<std::string>{});
    EXPECT_EQ(Paths(), std::vector{FakeSource::LinkPath("hidraw0")});
    EXPECT_EQ(m_source.enumerations, 2);
}

TEST_F(Listing, WithoutANodeDirectoryEveryPassEnumerates)
{
    // Clearing nodes removes the node directory, so there is nothing to compare and each pass
    // enumerates.
    m_source.nodes.reset();
    m_source.Plug("hidraw0", "");
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(Paths(), std::vector{FakeSource::LinkPath("hidraw0")});
    EXPECT_EQ(m_source.enumerations, 3);
}

TEST_F(Listing, WatchingTheIntervalServesAnEnumerationUntilItIsTooOld)
{
    InterfaceListing listing(m_source, ListingWatch::Interval);
    static_cast<void>(listing.List(m_start));
    // One ms short of kEnumerationInterval the first enumeration is still reused; at exactly the
    // interval the next call enumerates and finds the new node.
    static_cast<void>(listing.List(m_start + kEnumerationInterval - 1ms));
    EXPECT_EQ(m_source.enumerations, 1);
    m_source.Plug("hidraw0", "a/hidraw/hidraw0");
    EXPECT_EQ(listing.List(m_start + kEnumerationInterval).size(), 1U);
    EXPECT_EQ(m_source.enumerations, 2);
}

TEST_F(Listing, ANewNodeIsListedOnceTheUserMayOpenItOrItHasSettled)
{
    // A first pass with no nodes, so the two plugged below count as new rather than present from
    // the start.
    static_cast<void>(Paths());
    m_source.Plug("hidraw0", "a/hidraw/hidraw0");
    m_source.Plug("hidraw1", "b/hidraw/hidraw1");
    // Both are new and neither may be opened, so both are held back.
    EXPECT_EQ(Paths(1ms), std::vector<std::string>{});

    // The idle worker is told when to look again, though nothing changes.
    EXPECT_EQ(m_listing.SettledAt(), m_start + 1ms + kSettleTime);

    // Once the user may open hidraw0 it is listed at once, while hidraw1 keeps waiting out
    // kSettleTime.
    m_source.mayOpen = {"/dev/hidraw0"};
    EXPECT_EQ(Paths(2ms), std::vector{FakeSource::LinkPath("hidraw0")});
    EXPECT_EQ(Paths(1ms + kSettleTime - 1ms), std::vector{FakeSource::LinkPath("hidraw0")});
    EXPECT_EQ(m_listing.SettledAt(), m_start + 1ms + kSettleTime) << "hidraw1 still settles";
    // At exactly 1 ms plus kSettleTime, hidraw1 has settled and is listed; nothing is left to
    // settle, so SettledAt is empty.
    EXPECT_EQ(Paths(1ms + kSettleTime),
              (std::vector{FakeSource::LinkPath("hidraw0"), FakeSource::LinkPath("hidraw1")}));
    EXPECT_EQ(m_listing.SettledAt(), std::nullopt);
    // The held-back node was released without another enumeration, so the count stays at 2.
    EXPECT_EQ(m_source.enumerations, 2);
    // Held back or not, the open finds the path.
    EXPECT_EQ(m_listing.SystemPath(FakeSource::LinkPath("hidraw1")), "/dev/hidraw1");
}

TEST_F(Listing, NodesPresentAtTheFirstPassAreListedAtOnce)
{
    m_source.Plug("hidraw0", "a/hidraw/hidraw0");
    // Present at the first pass, it is listed at once even though the user may not open it.
    EXPECT_EQ(Paths(), std::vector{FakeSource::LinkPath("hidraw0")});
}

}  // namespace
}  // namespace velno::hid
