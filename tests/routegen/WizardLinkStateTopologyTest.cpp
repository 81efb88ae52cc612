/*
 * Tests the link-state topology the wizard builds: nodes are created and numbered, joined by
 * point-to-point and transit interfaces that draw addresses from shared network counters, and then
 * given router ids, edge marks and node lists. The fixture pairs a CTopologyObjects, which
 * supplies the core routers that make a node emulated, with the topology under test. Each test
 * creates nodes with CreateRouter and links them through a node's CreatePtpLink or CreateBcLink,
 * passing the topology. It then reads the public members directly. Address tests first set
 * m_ipFamilies, because links made with no family get no addresses.
 */
#include "routegen/WizardLinkStateTopology.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "AddressText.h"
#include "TopologyTestSupport.h"
#include "framework/Exceptions.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"

#include "routegen/Ipv4RouteGenParams.h"

namespace zel::kelvane::test {
namespace {

using common::CIpAddress;
using common::CIpv6Address;
using Topology = CWizardLinkStateTopology;
using zel::test::Ip;
using zel::test::Ip6;

// m_objects is declared before m_topology, so it is destroyed after it, and the core routers it
// supplies outlive the nodes whose m_affRouter points at them.
class WizardLinkStateTopologyTest : public ::testing::Test {
protected:
    CTopologyObjects m_objects;
    Topology m_topology;
};

TEST_F(WizardLinkStateTopologyTest, NodesAreNumberedInCreationOrder)
{
    // A core router passed to CreateRouter makes the node emulated and affiliated with that
    // router; nullptr makes a simulated node.
    core::CRouter* router = m_objects.AddRouter(nullptr);
    CWizardLinkStateRouter* emulated = m_topology.CreateRouter(router);
    for (int i = 0; i < 10; ++i)
        m_topology.CreateRouter(nullptr);
    EXPECT_TRUE(emulated->m_emulated);
    EXPECT_EQ(emulated->m_affRouter, router);
    EXPECT_EQ(m_topology.m_routers.size(), 11u);
    ASSERT_EQ(m_topology.m_emulatedRouters.size(), 1u);
    // The node id string follows the creation index, so the eleventh node, at index 10, prints as
    // "rtr10".
    EXPECT_EQ(m_topology.m_routers.back()->GetNodeIdString(), "rtr10");
    EXPECT_FALSE(m_topology.m_routers.back()->m_emulated);
    // m_nodeId equals the node's position in m_routers, so ids are dense and start at 0.
    for (size_t i = 0; i < m_topology.m_routers.size(); ++i)
        EXPECT_EQ(m_topology.m_routers[i]->m_nodeId, i);
}

// The calling node takes the first address of each network; point-to-point
// and transit networks share one running counter.
TEST_F(WizardLinkStateTopologyTest, LinksTakeTheNextNetworks)
{
    // Both families are enabled so that each link gets IPv4 and IPv6 addresses; the next test
    // shows links with no family set.
    m_topology.m_ipFamilies = Topology::IPV4_FAMILY | Topology::IPV6_FAMILY;
    CWizardLinkStateRouter* a = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* b = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* c = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouterPtpIfc* ab = a->CreatePtpLink(&m_topology, b);
    CWizardLinkStateRouterPtpIfc* bc = b->CreatePtpLink(&m_topology, c);
    // A null hub starts a new transit network. Passing an existing hub adds c as one more peer on
    // that same network, returns the hub and draws no new network.
    CWizardLinkStateRouterBcIfc* hub = a->CreateBcLink(&m_topology, b, nullptr);
    EXPECT_EQ(a->CreateBcLink(&m_topology, c, hub), hub);

    EXPECT_EQ(ab->m_ipv4Addr, Ip("1.0.0.1"));
    EXPECT_EQ(ab->GetPeerIfc()->m_ipv4Addr, Ip("1.0.0.2"));
    EXPECT_EQ(ab->GetPeerIfc()->GetPeerIfc(), ab);
    EXPECT_EQ(ab->GetPeerIfc()->GetParent(), b);
    // At the default point-to-point length of 24, successive networks differ in the third octet.
    EXPECT_EQ(ab->m_ipv4PrefixLength, 24);
    EXPECT_EQ(ab->m_ipv6Addr, Ip6("::1"));
    EXPECT_EQ(ab->GetPeerIfc()->m_ipv6Addr, Ip6("::2"));
    EXPECT_EQ(bc->m_ipv4Addr, Ip("1.0.1.1"));
    EXPECT_EQ(bc->m_ipv6Addr, Ip6("0:0:0:1::1"));

    EXPECT_TRUE(hub->IsBc());
    // The transit network continues the counter shared with the point-to-point links, so it is the
    // third network, 1.0.2.0.
    EXPECT_EQ(hub->m_ipv4Addr, Ip("1.0.2.1"));
    EXPECT_EQ(hub->m_ipv6Addr, Ip6("0:0:0:2::1"));
    ASSERT_EQ(hub->GetNumPeers(), 2u);
    EXPECT_EQ(hub->GetPeerIfc(0)->m_ipv4Addr, Ip("1.0.2.2"));
    // Peers take addresses in the order they joined: b gets .2 and c gets .3.
    EXPECT_EQ(hub->GetPeerIfc(1)->m_ipv4Addr, Ip("1.0.2.3"));
    EXPECT_EQ(hub->GetPeerIfc(1)->m_ipv6Addr, Ip6("0:0:0:2::3"));
    EXPECT_FALSE(hub->GetPeerIfc(1)->IsBc());
    // A peer end of a transit network is not itself a hub, and its single peer is the hub, so the
    // two ends point at each other.
    ASSERT_EQ(hub->GetPeerIfc(1)->GetNumPeers(), 1u);
    EXPECT_EQ(hub->GetPeerIfc(1)->GetPeerIfc(0), hub);
    // Interface numbers count both kinds together.
    EXPECT_EQ(hub->m_ifNumber, 2u);
    // b's end of the hub is b's third interface, after its ends of ab and bc, so the numbering is
    // kept per node and starts at 1.
    EXPECT_EQ(b->m_bcIfcs.front()->m_ifNumber, 3u);

    // With both families, IfcToString joins the two addresses with " and "; with only IPv6 it
    // shows that one address.
    EXPECT_EQ(m_topology.IfcToString(ab), "1.0.0.1 and ::1");
    m_topology.m_ipFamilies = Topology::IPV6_FAMILY;
    EXPECT_EQ(m_topology.IfcToString(ab), "::1");
}

TEST_F(WizardLinkStateTopologyTest, WithoutFamiliesLinksHaveNoAddressesAndShowInterfaceNumbers)
{
    CWizardLinkStateRouter* a = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* b = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouterPtpIfc* first = a->CreatePtpLink(&m_topology, b);
    CWizardLinkStateRouterPtpIfc* second = a->CreatePtpLink(&m_topology, b);
    // With no family set, the address stays default-constructed and IfcToString falls back to the
    // interface number, 1 and 2 for a's two links.
    EXPECT_EQ(first->m_ipv4Addr, CIpAddress());
    EXPECT_EQ(m_topology.IfcToString(first), "1");
    EXPECT_EQ(m_topology.IfcToString(second), "2");
    EXPECT_EQ(m_topology.m_nextIpv4Network, Ip("1.0.0.0"));
    CIpAddress f, l;
    EXPECT_FALSE(m_topology.GetIfIpv4AddrRange(f, l));
}

// Root index flows from the calling node to a peer without one; the
// emulated router flows to whichever side lacks it.
TEST_F(WizardLinkStateTopologyTest, LinksPassOnTheAffiliation)
{
    core::CRouter* router = m_objects.AddRouter(nullptr);
    CWizardLinkStateRouter* e = m_topology.CreateRouter(router);
    // 3 is just a marker used to see whether the root index gets copied.
    e->m_rootNodeIndex = 3;
    CWizardLinkStateRouter* s1 = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* s2 = m_topology.CreateRouter(nullptr);
    // e is the caller and s1 has neither value, so s1 receives both the root index and the router.
    e->CreatePtpLink(&m_topology, s1);
    EXPECT_EQ(s1->m_rootNodeIndex, 3);
    EXPECT_EQ(s1->m_affRouter, router);
    // From the simulated side: the router comes back, the root index does not.
    s2->CreateBcLink(&m_topology, e, nullptr);
    EXPECT_EQ(s2->m_affRouter, router);
    // -1 is s2's unset root index. It stays unset because the root index only flows from the
    // calling node.
    EXPECT_EQ(s2->m_rootNodeIndex, -1);
    // Receiving the affiliated router does not make s2 emulated.
    EXPECT_FALSE(s2->m_emulated);
}

TEST_F(WizardLinkStateTopologyTest, AddressRangeCoversTheNetworksHandedOut)
{
    m_topology.m_ipFamilies = Topology::IPV4_FAMILY | Topology::IPV6_FAMILY;
    // The values built from 7 are sentinels that show whether a failing call writes its outputs.
    CIpAddress first(7), last(7);
    CIpv6Address first6(0, 7), last6(0, 7);
    // Before any link exists no network has been drawn, so both getters return false and leave
    // their outputs untouched.
    EXPECT_FALSE(m_topology.GetIfIpv4AddrRange(first, last));
    EXPECT_FALSE(m_topology.GetIfIpv6AddrRange(first6, last6));
    EXPECT_EQ(first, CIpAddress(7));
    EXPECT_EQ(last6, CIpv6Address(0, 7));

    CWizardLinkStateRouter* a = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* b = m_topology.CreateRouter(nullptr);
    a->CreatePtpLink(&m_topology, b);
    a->CreatePtpLink(&m_topology, b);
    ASSERT_TRUE(m_topology.GetIfIpv4AddrRange(first, last));
    EXPECT_EQ(first, Ip("1.0.0.0"));
    EXPECT_EQ(last, Ip("1.0.1.255"));
    ASSERT_TRUE(m_topology.GetIfIpv6AddrRange(first6, last6));
    EXPECT_EQ(first6, Ip6("::"));
    // The IPv6 networks are ::/64 and 0:0:0:1::/64, so the range ends at the second one with all
    // 64 host bits set.
    EXPECT_EQ(last6, Ip6("::1:ffff:ffff:ffff:ffff"));
}

// The length shrinks until the network holds its address, the hub, the
// peers and the broadcast address; a point-to-point length of 0 must not
// shift by a negative count.
TEST_F(WizardLinkStateTopologyTest, TransitPrefixLengthFitsThePeers)
{
    struct Row {
        uint8_t ptpLength;
        uint32_t peers;
        uint8_t expected;
    };
    // A network must hold peers plus 3 addresses (network, hub, broadcast). At /24 (256
    // addresses), 253 peers fit and 254 need /23; at /23 (512), 509 fit and 510 need /22. At /30,
    // 2 peers need 5 addresses, which gives /29. A /32 yields /30 even with 0 peers. Lengths 1 and
    // 0 stay as they are, and 40 with one peer gives 30.
    const Row rows[] = {{24, 1, 24},  {24, 253, 24}, {24, 254, 23}, {24, 509, 23}, {24, 510, 22},
                        {30, 2, 29},  {32, 0, 30},   {32, 1, 30},   {1, 5, 1},     {0, 3, 0},
                        {40, 1, 30}};
    CWizardLinkStateRouter* node = m_topology.CreateRouter(nullptr);
    // CreateNewBcIfc makes a bare hub whose peer list the loop fills directly.
    CWizardLinkStateRouterBcIfc* hub = node->CreateNewBcIfc();
    for (const Row& row : rows) {
        m_topology.m_ipv4PtpPrefixLength = row.ptpLength;
        // The loop only needs a peer count, so it fills the list with copies of the hub pointer.
        hub->m_peerIfcs.assign(row.peers, hub);
        EXPECT_EQ(m_topology.GetTransitPrefixLength(hub), row.expected)
            << "length " << int(row.ptpLength) << ", " << row.peers << " peers";
    }
    // The list is emptied so that the copies of the hub pointer are not left in its peer list when
    // the test ends.
    hub->m_peerIfcs.clear();
}

TEST_F(WizardLinkStateTopologyTest, NetmasksAndNetworks)
{
    // The checks at 0 and 32 matter because shifting a 32-bit value by 32 is undefined in C++.
    EXPECT_EQ(Topology::GetNetmask(24), Ip("255.255.255.0"));
    EXPECT_EQ(Topology::GetNetmask(0), Ip("0.0.0.0"));
    EXPECT_EQ(Topology::GetNetmask(32), Ip("255.255.255.255"));
    EXPECT_EQ(Topology::GetNetmask(1), Ip("128.0.0.0"));
    EXPECT_EQ(Topology::GetIpv6Netmask(64), Ip6("ffff:ffff:ffff:ffff::"));
    EXPECT_EQ(Topology::GetIpv6Netmask(128), Ip6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"));
    EXPECT_EQ(Topology::GetNetwork(Ip("10.1.2.3"), 16), Ip("10.1.0.0"));
    CIpAddress a = Ip("1.0.0.255");
    EXPECT_EQ(Topology::IncrAddr(a), Ip("1.0.1.0"));
    EXPECT_EQ(a, Ip("1.0.1.0"));
    CIpv6Address b = Ip6("::ffff:ffff:ffff:ffff");
    // The carry crosses from the low 64 bits into the high half.
    EXPECT_EQ(Topology::IncrIpv6Addr(b), Ip6("0:0:0:1::"));
}

TEST_F(WizardLinkStateTopologyTest, ResetAutoIpStartsAtTheBaseNetworks)
{
    // ResetAutoIp truncates the base to its /16 network, so the counter starts at 10.20.0.0.
    m_topology.m_ipv4Base = Ip("10.20.30.40");
    m_topology.m_ipv4PtpPrefixLength = 16;
    m_topology.m_ipv6Base = Ip6("2001:db8:0:5::9");
    m_topology.ResetAutoIp();
    EXPECT_EQ(m_topology.GetNextNetwork(), Ip("10.20.0.0"));
    EXPECT_EQ(m_topology.GetNextNetwork(), Ip("10.21.0.0"));
    m_topology.m_ipv4BcPrefixLength = 24;
    EXPECT_EQ(m_topology.GetNextBcNetwork(), Ip("10.22.0.0"));
    EXPECT_EQ(m_topology.GetNextNetwork(), Ip("10.22.1.0"));
    // The IPv6 base is likewise truncated to its /64 network.
    EXPECT_EQ(m_topology.GetNextIpv6Network(), Ip6("2001:db8:0:5::"));
    m_topology.m_ipv6BcPrefixLength = 48;
    // A /48 advances the counter by 2^80, so the next /64 draw adds 1 to the third group:
    // 2001:db8:1:6::.
    EXPECT_EQ(m_topology.GetNextIpv6BcNetwork(), Ip6("2001:db8:0:6::"));
    EXPECT_EQ(m_topology.GetNextIpv6Network(), Ip6("2001:db8:1:6::"));
}

class AssignRouterIdsTest : public WizardLinkStateTopologyTest {
protected:
    /// An emulated node with `id`, then `simulated` simulated nodes.
    void Build(const char* id, int simulated)
    {
        // The emulated node's id is set directly, before the simulated nodes are appended after
        // it.
        m_topology.CreateRouter(m_objects.AddRouter(nullptr))->m_routerId = Ip(id);
        for (int i = 0; i < simulated; ++i)
            m_topology.CreateRouter(nullptr);
    }
    // The ids are listed in m_routers order, emulated node first.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const CWizardLinkStateRouter* node : m_topology.m_routers)
            ids.push_back(node->m_routerId.ToString());
        return ids;
    }
};

TEST_F(AssignRouterIdsTest, SkipsTheEmulatedNodesIds)
{
    Build("1.1.1.2", 3);
    m_topology.AssignRouterIds(Ip("1.1.1.1"), Ip("0.0.0.1"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1.1.1.2", "1.1.1.1", "1.1.1.3", "1.1.1.4"}));
    // A second run with another start changes nothing, because nodes that already hold an id keep
    // it.
    m_topology.AssignRouterIds(Ip("9.9.9.9"), Ip("0.0.0.1"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"1.1.1.2", "1.1.1.1", "1.1.1.3", "1.1.1.4"}));
}

TEST_F(AssignRouterIdsTest, StepZeroCountsAsOne)
{
    Build("0.0.0.0", 2);
    m_topology.AssignRouterIds(Ip("2.0.0.1"), Ip("0.0.0.0"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"2.0.0.1", "2.0.0.2", "2.0.0.3"}));
}

// Wrapping past 255.255.255.255 would hand out 0.0.0.0, which means "no id".
TEST_F(AssignRouterIdsTest, NeverHandsOutZero)
{
    Build("0.0.0.1", 3);
    m_topology.AssignRouterIds(Ip("255.255.255.255"), Ip("0.0.0.1"));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0.0.0.1", "255.255.255.255", "0.0.0.2", "0.0.0.3"}));
}

// A step of 128.0.0.0 reaches only two values; with one taken by an emulated
// node and the other being 0.0.0.0, the loop would never end.
TEST_F(AssignRouterIdsTest, FailsClearlyWhenNoIdIsLeft)
{
    Build("128.0.0.0", 1);
    EXPECT_THROW(m_topology.AssignRouterIds(Ip("0.0.0.0"), Ip("128.0.0.0")), framework::CZelRunTimeError);
    // Build appends a second emulated node, holding 1.0.0.0. The ids of the first two nodes are
    // then cleared so that both need one.
    Build("1.0.0.0", 0);
    m_topology.m_routers[0]->m_routerId = CIpAddress();
    m_topology.m_routers[1]->m_routerId = CIpAddress();
    // Two values 1.0.0.0 and 129.0.0.0, one of them taken: one node gets the
    // other, the next finds none.
    EXPECT_THROW(m_topology.AssignRouterIds(Ip("1.0.0.0"), Ip("128.0.0.0")), framework::CZelRunTimeError);
    // The id handed out before the throw stays; nothing is rolled back.
    EXPECT_EQ(m_topology.m_routers[0]->m_routerId, Ip("129.0.0.0"));
}

// Catches a failure raised once the step's cycle is used up although every
// node already got its id: the last node of a full cycle is no error.
TEST_F(AssignRouterIdsTest, UsingUpTheWholeCycleSucceeds)
{
    const struct {
        const char* step;
        int nodes;
    } rows[] = {{"128.0.0.0", 2}, {"1.0.0.0", 255}, {"1.0.0.0", 256}};
    for (const auto& row : rows) {
        // Clear empties the topology between rows, so each row starts with fresh nodes and no ids.
        m_topology.Clear();
        for (int i = 0; i < row.nodes; ++i)
            m_topology.CreateRouter(nullptr);
        EXPECT_NO_THROW(m_topology.AssignRouterIds(Ip("10.0.0.1"), Ip(row.step))) << row.step << " x " << row.nodes;
        std::set<std::string> distinct;
        for (const std::string& id : Ids()) {
            EXPECT_NE(id, "0.0.0.0");
            distinct.insert(id);
        }
        EXPECT_EQ(distinct.size(), static_cast<size_t>(row.nodes)) << row.step << " x " << row.nodes;
    }
    EXPECT_EQ(Ids().back(), "9.0.0.1");
}

TEST_F(WizardLinkStateTopologyTest, NodeListsAndEdgeRouters)
{
    core::CRouter* router = m_objects.AddRouter(nullptr);
    CWizardLinkStateRouter* e = m_topology.CreateRouter(router);
    CWizardLinkStateRouter* s1 = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* s2 = m_topology.CreateRouter(nullptr);
    e->CreatePtpLink(&m_topology, s1);
    s1->CreatePtpLink(&m_topology, s2);
    // With argument 1, both ends of the chain e–s1–s2 are marked as edges and the middle node is
    // not.
    m_topology.MarkEdgeRouters(1);
    EXPECT_TRUE(e->m_edge);
    EXPECT_FALSE(s1->m_edge);
    EXPECT_TRUE(s2->m_edge);

    using List = Topology::RouterList;
    // The list starts out holding s1 so the test can tell whether a getter appends or replaces.
    List list{s1};
    // With true the getter appends the edges, in creation order, after s1; with false it replaces
    // the list's contents.
    m_topology.GetEdgeRouters(list, true);
    EXPECT_EQ(list, (List{s1, e, s2}));
    m_topology.GetEdgeRouters(list, false);
    EXPECT_EQ(list, (List{e, s2}));
    m_topology.GetEmulatedRouters(list, false);
    EXPECT_EQ(list, (List{e}));
    m_topology.GetSimulatedRouters(list, true);
    EXPECT_EQ(list, (List{e, s1, s2}));
}

TEST_F(WizardLinkStateTopologyTest, AdvertisingRoutersFollowTheRouteParameters)
{
    CWizardLinkStateRouter* e = m_topology.CreateRouter(m_objects.AddRouter(nullptr));
    CWizardLinkStateRouter* s1 = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* s2 = m_topology.CreateRouter(nullptr);
    e->CreatePtpLink(&m_topology, s1);
    s1->CreatePtpLink(&m_topology, s2);
    m_topology.MarkEdgeRouters(1);
    // The parameters object is created in the project of m_objects.
    auto* params = framework::CScriptableCreator().CreateT<CIpv4RouteGenParams>(&m_objects.Project());

    using List = Topology::RouterList;
    struct Row {
        uint8_t emulated;
        uint8_t simulated;
        List expected;
    };
    // Each row starts from {s2} and appends. 0/1 adds the simulated nodes, 0/2 the edge nodes, 1/0
    // the emulated node, and 1/1 the emulated node followed by the simulated ones, matching the
    // getters in the test above.
    const Row rows[] = {
        {0, 0, {s2}}, {0, 1, {s2, s1, s2}}, {0, 2, {s2, e, s2}}, {1, 0, {s2, e}}, {1, 1, {s2, e, s1, s2}},
    };
    for (const Row& row : rows) {
        params->SetEmulatedRouters(row.emulated);
        params->SetSimulatedRouters(row.simulated);
        List list{s2};
        m_topology.GetAdvertisingRouterIds(list, params);
        EXPECT_EQ(list, row.expected) << int(row.emulated) << "/" << int(row.simulated);
    }
}

TEST_F(WizardLinkStateTopologyTest, ClearDeletesNodesAndKeepsSettings)
{
    // These settings are set beforehand to show that Clear keeps them.
    m_topology.m_ipFamilies = Topology::IPV4_FAMILY;
    m_topology.m_numRootNodes = 2;
    m_topology.m_ipv4PtpPrefixLength = 30;
    CWizardLinkStateRouter* a = m_topology.CreateRouter(m_objects.AddRouter(nullptr));
    a->CreatePtpLink(&m_topology, m_topology.CreateRouter(nullptr));
    m_topology.Clear();
    EXPECT_TRUE(m_topology.m_routers.empty());
    EXPECT_TRUE(m_topology.m_emulatedRouters.empty());
    EXPECT_EQ(m_topology.m_numRootNodes, 0u);
    EXPECT_EQ(m_topology.m_ipFamilies, Topology::IPV4_FAMILY);
    EXPECT_EQ(m_topology.m_ipv4PtpPrefixLength, 30);
    EXPECT_EQ(m_topology.m_nextIpv4Network, Ip("1.0.0.0"));
    EXPECT_EQ(m_topology.CreateRouter(nullptr)->m_nodeId, 0u);
}

/// A node that counts its destruction.
class CCountedNode : public CWizardLinkStateRouter {
public:
    // The node holds a reference to an outside counter, so the test can still read the count after
    // the node is gone.
    explicit CCountedNode(int& destroyed) : CWizardLinkStateRouter(nullptr), m_destroyed(destroyed) {}
    // The base destructor is virtual, so deleting through a CWizardLinkStateRouter pointer still
    // runs this one.
    ~CCountedNode() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// A topology destroyed without Clear must delete its nodes, each as its own
// class, and so their interfaces.
TEST_F(WizardLinkStateTopologyTest, DestructorDeletesRemainingNodes)
{
    int destroyed = 0;
    auto topology = std::make_unique<Topology>();
    for (int i = 0; i < 2; ++i)
        topology->m_routers.push_back(new CCountedNode(destroyed));
    CWizardLinkStateRouter* a = topology->m_routers[0];
    CWizardLinkStateRouter* b = topology->m_routers[1];
    a->CreatePtpLink(topology.get(), b);
    a->CreateBcLink(topology.get(), b, nullptr);
    // The topology is destroyed without Clear; a count of 2 shows that each node was deleted
    // through its own class.
    topology.reset();
    EXPECT_EQ(destroyed, 2);
}

// A transit network of /24 with 300 members runs past its network: the
// networks after it must not hand out the same addresses again, and the
// networks that fit keep their addresses.
TEST_F(WizardLinkStateTopologyTest, OverfullTransitNetworkDoesNotShareAddresses)
{
    m_topology.m_ipFamilies = Topology::IPV4_FAMILY;
    CWizardLinkStateRouter* owner = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouterBcIfc* hub = nullptr;
    for (int i = 0; i < 300; ++i)
        hub = owner->CreateBcLink(&m_topology, m_topology.CreateRouter(nullptr), hub);
    EXPECT_EQ(hub->m_ipv4Addr, Ip("1.0.0.1"));
    EXPECT_EQ(hub->GetPeerIfc(0)->m_ipv4Addr, Ip("1.0.0.2"));
    // Peer i gets 1.0.0.(2+i): peer 253 gets .255, and peer 299 gets 301 − 256 = 45 in the next
    // /24, which is 1.0.1.45.
    EXPECT_EQ(hub->GetPeerIfc(253)->m_ipv4Addr, Ip("1.0.0.255"));
    EXPECT_EQ(hub->GetPeerIfc(299)->m_ipv4Addr, Ip("1.0.1.45"));
    CWizardLinkStateRouterPtpIfc* after = owner->CreatePtpLink(&m_topology, m_topology.m_routers[1]);
    EXPECT_EQ(after->m_ipv4Addr, Ip("1.0.2.1"));

    // Another link between the members of one network: the members that follow
    // move on to free networks instead of the taken ones.
    CWizardLinkStateRouter* owner2 = m_topology.CreateRouter(nullptr);
    CWizardLinkStateRouterBcIfc* hub2 = nullptr;
    for (int i = 0; i < 254; ++i)
        hub2 = owner2->CreateBcLink(&m_topology, m_topology.CreateRouter(nullptr), hub2);
    // hub2 takes 1.0.3.0. Its 254 peers fill .2 through .255, so the network is full.
    EXPECT_EQ(hub2->m_ipv4Addr, Ip("1.0.3.1"));
    CWizardLinkStateRouterPtpIfc* between = owner->CreatePtpLink(&m_topology, owner2);
    // This link takes the next network, 1.0.4.0.
    EXPECT_EQ(between->m_ipv4Addr, Ip("1.0.4.1"));
    owner2->CreateBcLink(&m_topology, m_topology.CreateRouter(nullptr), hub2);
    EXPECT_EQ(hub2->m_peerIfcs.back()->m_ipv4Addr, Ip("1.0.5.0"));
    EXPECT_EQ(m_topology.GetNextNetwork(), Ip("1.0.6.0"));

    // The IPv4 address of every interface on every node must be distinct.
    std::set<uint32_t> seen;
    for (const CWizardLinkStateRouter* node : m_topology.m_routers) {
        for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs)
            EXPECT_TRUE(seen.insert(ifc->m_ipv4Addr.ToU32()).second) << ifc->m_ipv4Addr.ToString();
        for (const CWizardLinkStateRouterIfc* ifc : node->m_bcIfcs)
            EXPECT_TRUE(seen.insert(ifc->m_ipv4Addr.ToU32()).second) << ifc->m_ipv4Addr.ToString();
    }
}

} // namespace
} // namespace zel::kelvane::test
