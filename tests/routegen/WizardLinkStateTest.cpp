#include "routegen/WizardLinkState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TopologyTestSupport.h"
#include "framework/TaskManagerForTest.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateRouterBcIfc.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"
#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane::test {
namespace {

using Strings = std::vector<std::string>;

// Owns the affiliated routers and parameter objects (m_objects) next to the topology under test;
// both live for one test.
class WizardLinkStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only IPv4 is enabled, so every point-to-point interface has an m_ipv4Addr that Links can
        // read.
        m_topology.m_ipFamilies = CWizardLinkStateTopology::IPV4_FAMILY;
    }
    CWizardLinkStateRouter* AddEmulated()
    {
        // The new topology node wraps a fresh affiliated router; tests compare later nodes'
        // m_affRouter against it.
        return m_topology.CreateRouter(m_objects.AddRouter(nullptr));
    }
    /// Point-to-point links in address order, that is in creation order, as
    /// "caller-peer network".
    Strings Links() const
    {
        std::vector<std::pair<uint32_t, std::string>> links;
        for (const CWizardLinkStateRouter* node : m_topology.m_routers)
            for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs) {
                // Entries in m_ptpIfcs are point-to-point interfaces, so the downcast holds here.
                const auto* a = static_cast<const CWizardLinkStateRouterPtpIfc*>(ifc);
                const common::CIpAddress network = CWizardLinkStateTopology::GetNetwork(a->m_ipv4Addr, 24);
                if (a->m_ipv4Addr != network + 1u)
                    continue;
                links.emplace_back(network.ToU32(), node->GetNodeIdString() + "-" +
                                                        a->GetPeerIfc()->GetParent()->GetNodeIdString() + " " +
                                                        network.ToString());
            }
        std::sort(links.begin(), links.end());
        Strings out;
        for (auto& [n, text] : links)
            out.push_back(text);
        return out;
    }
    template <class T>
    T* Params()
    {
        return m_objects.CreateParams<T>();
    }
    // A new builder on each call, so builds share nothing but the topology.
    void Build(CTopologyGenParams* params) { CWizardLinkState().BuildTopology(params, m_topology); }

    CTopologyObjects m_objects;
    CWizardLinkStateTopology m_topology;
};

TEST_F(WizardLinkStateTest, FullMeshLinksEveryPairOnceInOrder)
{
    AddEmulated();
    // Attached by default: node rtr0 is the emulated router, and the four mesh routers are rtr1 to
    // rtr4. Its attachment link takes the first network.
    auto* mesh = Params<CFullMeshTopologyGenParams>();
    mesh->SetNumRouters(4);
    Build(mesh);
    EXPECT_EQ(Links(), (Strings{"rtr0-rtr1 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr1-rtr3 1.0.2.0", "rtr1-rtr4 1.0.3.0",
                                "rtr2-rtr3 1.0.4.0", "rtr2-rtr4 1.0.5.0", "rtr3-rtr4 1.0.6.0"}));

    m_topology.Clear();
    AddEmulated();
    // As a member, the emulated router counts as one of the four, so there are 4 nodes and C(4,2)
    // = 6 links.
    mesh->SetEmulatedRouterPos(CFullMeshTopologyGenParams::MEMBER_OF_MESH);
    Build(mesh);
    EXPECT_EQ(m_topology.m_routers.size(), 4u);
    EXPECT_EQ(Links(), (Strings{"rtr0-rtr1 1.0.0.0", "rtr0-rtr2 1.0.1.0", "rtr0-rtr3 1.0.2.0", "rtr1-rtr2 1.0.3.0",
                                "rtr1-rtr3 1.0.4.0", "rtr2-rtr3 1.0.5.0"}));
}

TEST_F(WizardLinkStateTest, RingClosesOnItsFirstNode)
{
    AddEmulated();
    auto* ring = Params<CRingTopologyGenParams>();
    ring->SetNumRouters(4);
    Build(ring);
    // Four ring links plus the attachment give five networks; the last link goes from rtr4 back to
    // rtr1.
    EXPECT_EQ(Links(), (Strings{"rtr0-rtr1 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr2-rtr3 1.0.2.0", "rtr3-rtr4 1.0.3.0",
                                "rtr4-rtr1 1.0.4.0"}));

    // Two nodes: the closing link is a second link between the same pair.
    m_topology.Clear();
    AddEmulated();
    ring->SetNumRouters(2);
    Build(ring);
    EXPECT_EQ(Links(), (Strings{"rtr0-rtr1 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr2-rtr1 1.0.2.0"}));
}

TEST_F(WizardLinkStateTest, GridLinksCellsRowByRow)
{
    CWizardLinkStateRouter* e = AddEmulated();
    // Set before the build so the test can see that grid cells take the emulated router's root
    // node index.
    e->m_rootNodeIndex = 0;
    auto* grid = Params<CGridTopologyGenParams>();
    grid->SetRows(2);
    grid->SetColumns(2);
    Build(grid);
    // A 2x2 grid has four internal links; the attachment to rtr1 comes last here, at 1.0.4.0.
    EXPECT_EQ(Links(), (Strings{"rtr2-rtr1 1.0.0.0", "rtr3-rtr1 1.0.1.0", "rtr4-rtr3 1.0.2.0", "rtr4-rtr2 1.0.3.0",
                                "rtr0-rtr1 1.0.4.0"}));
    // Cells belong to the emulated router at once.
    for (const CWizardLinkStateRouter* node : m_topology.m_routers) {
        EXPECT_EQ(node->m_affRouter, e->m_affRouter);
        EXPECT_EQ(node->m_rootNodeIndex, 0);
    }

    // A member cell outside the grid: four simulated cells, the emulated node unlinked.
    m_topology.Clear();
    AddEmulated();
    grid->SetEmulatedRouterPos(CGridTopologyGenParams::MEMBER_OF_GRID);
    // Row 3 lies past a two-row grid, so no cell is replaced and the emulated node keeps no links.
    grid->SetAttachRowIndex(3);
    Build(grid);
    EXPECT_EQ(m_topology.m_routers.size(), 5u);
    EXPECT_EQ(m_topology.m_routers[0]->GetPtpInterfaceCount(), 0u);
    EXPECT_EQ(Links().size(), 4u);

    // A member cell inside the grid: the emulated node stands in it.
    m_topology.Clear();
    AddEmulated();
    grid->SetAttachRowIndex(2);
    Build(grid);
    // Row 2, column 1: the emulated node is cell (1, 0).
    EXPECT_EQ(Links(), (Strings{"rtr2-rtr1 1.0.0.0", "rtr0-rtr1 1.0.1.0", "rtr3-rtr0 1.0.2.0", "rtr3-rtr2 1.0.3.0"}));
}

// Hub and spoke by position; with one router a spoke position must neither
// read a missing spoke nor create spokes without end.
TEST_F(WizardLinkStateTest, HubAndSpokeByPosition)
{
    struct Row {
        uint8_t pos;
        uint16_t routers;
        size_t nodes;
        Strings links;
    };
    // Attached positions add the emulated node beside the routers (routers + 1 nodes); member
    // positions count it among them. With one router, a member position leaves it alone and
    // unlinked.
    const Row rows[] = {
        {CHubSpokeTopologyGenParams::ATTACHED_TO_HUB, 4, 5,
         {"rtr0-rtr1 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr1-rtr3 1.0.2.0", "rtr1-rtr4 1.0.3.0"}},
        {CHubSpokeTopologyGenParams::ATTACHED_TO_SPOKE, 4, 5,
         {"rtr0-rtr2 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr1-rtr3 1.0.2.0", "rtr1-rtr4 1.0.3.0"}},
        {CHubSpokeTopologyGenParams::MEMBER_SPOKE, 4, 4, {"rtr1-rtr0 1.0.0.0", "rtr1-rtr2 1.0.1.0", "rtr1-rtr3 1.0.2.0"}},
        {CHubSpokeTopologyGenParams::MEMBER_HUB, 4, 4, {"rtr0-rtr1 1.0.0.0", "rtr0-rtr2 1.0.1.0", "rtr0-rtr3 1.0.2.0"}},
        {CHubSpokeTopologyGenParams::ATTACHED_TO_HUB, 1, 2, {"rtr0-rtr1 1.0.0.0"}},
        {CHubSpokeTopologyGenParams::ATTACHED_TO_SPOKE, 1, 2, {"rtr0-rtr1 1.0.0.0"}},
        {CHubSpokeTopologyGenParams::MEMBER_SPOKE, 1, 1, {}},
        {CHubSpokeTopologyGenParams::MEMBER_HUB, 1, 1, {}},
    };
    auto* hub = Params<CHubSpokeTopologyGenParams>();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "position " << int(row.pos) << ", " << row.routers << " routers");
        m_topology.Clear();
        AddEmulated();
        hub->SetEmulatedRouterPos(row.pos);
        hub->SetNumRouters(row.routers);
        Build(hub);
        EXPECT_EQ(m_topology.m_routers.size(), row.nodes);
        // The node count less the emulated one must match what the parameters report per emulated
        // router.
        EXPECT_EQ(m_topology.m_routers.size() - 1, hub->GetSimulatedRoutersPerEmulatedRouter());
        EXPECT_EQ(Links(), row.links);
    }
}

/// Children of each node by node id, through its point-to-point links to
/// later nodes.
std::vector<size_t> ChildCounts(const CWizardLinkStateTopology& topology)
{
    std::vector<size_t> counts;
    for (const CWizardLinkStateRouter* node : topology.m_routers) {
        size_t children = 0;
        for (const CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs)
            children += static_cast<const CWizardLinkStateRouterPtpIfc*>(ifc)->GetPeerIfc()->GetParent()->m_nodeId >
                        node->m_nodeId;
        counts.push_back(children);
    }
    return counts;
}

TEST_F(WizardLinkStateTest, PointToPointTreeGrowsBreadthFirst)
{
    AddEmulated();
    auto* tree = Params<CTreeTopologyGenParams>();
    Build(tree);
    // With default parameters the tree has 1 emulated root plus levels of 4, 12 and 34, which is
    // 51 nodes.
    ASSERT_EQ(m_topology.m_routers.size(), 51u);
    // Levels of 4, 12 and 34: of the 12 the first 10 have 3 children, the last 2 have 2.
    const std::vector<size_t> counts = ChildCounts(m_topology);
    EXPECT_EQ(counts[0], 4u);
    for (size_t i = 1; i <= 4; ++i)
        EXPECT_EQ(counts[i], 3u) << i;
    for (size_t i = 5; i <= 16; ++i)
        EXPECT_EQ(counts[i], i <= 14 ? 3u : 2u) << i;
    CWizardLinkStateTopology::RouterList list;
    m_topology.GetEdgeRouters(list, false);
    EXPECT_EQ(list.size(), 34u);
    // Node ids 0 to 16 fill the upper levels, so the first edge router is node 17.
    EXPECT_EQ(list.front()->m_nodeId, 17u);
}

TEST_F(WizardLinkStateTest, TreeSharesRoutersOutAmongEmulatedRouters)
{
    CWizardLinkStateRouter* e1 = AddEmulated();
    CWizardLinkStateRouter* e2 = AddEmulated();
    auto* tree = Params<CTreeTopologyGenParams>();
    tree->SetNumSimulatedRouters(5);
    Build(tree);
    size_t first = 0, second = 0;
    for (const CWizardLinkStateRouter* node : m_topology.m_routers) {
        if (node->m_emulated)
            continue;
        first += node->m_affRouter == e1->m_affRouter;
        second += node->m_affRouter == e2->m_affRouter;
    }
    // Five simulated routers split over two emulated routers: the first gets the extra one, 3
    // against 2.
    EXPECT_EQ(first, 3u);
    EXPECT_EQ(second, 2u);
}

TEST_F(WizardLinkStateTest, TransitTreeFillsNetworksOfItsSize)
{
    AddEmulated();
    auto* tree = Params<CTreeTopologyGenParams>();
    tree->SetNumSimulatedRouters(10);
    tree->SetIfType(CTreeTopologyGenParams::BROADCAST);
    tree->SetMaxIfPerRouter(2);
    // Each transit network holds at most 3 routers, its owner and 2 peers. With 2 interfaces per
    // router, a child keeps one for its parent and one for its own network.
    tree->SetMaxRoutersPerTransitNetwork(3);
    Build(tree);
    ASSERT_EQ(m_topology.m_routers.size(), 11u);

    // Networks owned per node (hubs) and their members.
    std::vector<Strings> owned;
    for (const CWizardLinkStateRouter* node : m_topology.m_routers) {
        Strings nets;
        for (const CWizardLinkStateRouterIfc* ifc : node->m_bcIfcs) {
            const auto* bc = static_cast<const CWizardLinkStateRouterBcIfc*>(ifc);
            // IsBc marks the interface that owns the network; member interfaces are skipped so
            // each network is listed once.
            if (bc->IsBc())
                nets.push_back(bc->m_ipv4Addr.ToString() + "/" + std::to_string(bc->GetNumPeers()));
        }
        owned.push_back(nets);
    }
    EXPECT_EQ(owned[0], (Strings{"1.0.0.1/2", "1.0.1.1/2"}));
    EXPECT_EQ(owned[1], (Strings{"1.0.2.1/2"}));
    EXPECT_EQ(owned[2], (Strings{"1.0.3.1/2"}));
    // The ten simulated routers run out here, so nodes 3 and 4 each get a network with a single
    // peer.
    EXPECT_EQ(owned[3], (Strings{"1.0.4.1/1"}));
    EXPECT_EQ(owned[4], (Strings{"1.0.5.1/1"}));
    const CWizardLinkStateRouterBcIfc* hub = static_cast<const CWizardLinkStateRouterBcIfc*>(m_topology.m_routers[0]->m_bcIfcs[0]);
    // Peer 1 of the first network takes the network's third address, after the owner's .1.
    EXPECT_EQ(hub->GetPeerIfc(1)->m_ipv4Addr.ToString(), "1.0.0.3");
    CWizardLinkStateTopology::RouterList edges;
    m_topology.GetEdgeRouters(edges, false);
    ASSERT_EQ(edges.size(), 6u);
    // Nodes 5 to 10, the six routers that own no network, are the edges.
    EXPECT_EQ(edges.front()->m_nodeId, 5u);
}

TEST_F(WizardLinkStateTest, TreeWithoutInterfacesCreatesNothing)
{
    CWizardLinkStateRouter* e = AddEmulated();
    auto* tree = Params<CTreeTopologyGenParams>();
    tree->SetMaxIfPerRouter(0);
    Build(tree);
    EXPECT_EQ(m_topology.m_routers.size(), 1u);
    // With no interface allowed the tree adds nothing, and the emulated router becomes an edge
    // itself.
    EXPECT_TRUE(e->m_edge);
    tree->SetIfType(CTreeTopologyGenParams::BROADCAST);
    // Rebuilding without Clear and with broadcast interfaces must not add nodes either.
    Build(tree);
    EXPECT_EQ(m_topology.m_routers.size(), 1u);
}

// Builds yield: at the start and once every ten nodes or links.
TEST_F(WizardLinkStateTest, BuildsYieldToTheTaskManager)
{
    AddEmulated();
    auto* ring = Params<CRingTopologyGenParams>();
    ring->SetNumRouters(100);
    const uint64_t before = framework::CTaskManagerForTest::YieldCount();
    Build(ring);
    // A hundred ring routers would meet this lower bound on their own, before any links count.
    EXPECT_GE(framework::CTaskManagerForTest::YieldCount() - before, 10u);
}

TEST_F(WizardLinkStateTest, EveryBuilderCreatesTheCountItsParametersGive)
{
    for (int i = 0; i < 2; ++i)
        AddEmulated();
    auto* grid = Params<CGridTopologyGenParams>();
    grid->SetRows(3);
    grid->SetColumns(5);
    auto* mesh = Params<CFullMeshTopologyGenParams>();
    auto* ring = Params<CRingTopologyGenParams>();
    auto* hub = Params<CHubSpokeTopologyGenParams>();
    struct Row {
        CTopologyGenParams* params;
        uint32_t perEmulated;
    };
    const Row rows[] = {{grid, grid->GetSimulatedRoutersPerEmulatedRouter()},
                        {mesh, mesh->GetSimulatedRoutersPerEmulatedRouter()},
                        {ring, ring->GetSimulatedRoutersPerEmulatedRouter()},
                        {hub, hub->GetSimulatedRoutersPerEmulatedRouter()}};
    for (const Row& row : rows) {
        CWizardLinkStateTopology topology;
        // Each row builds into a fresh topology but reuses the same two affiliated routers from
        // the fixture.
        topology.CreateRouter(m_topology.m_emulatedRouters[0]->m_affRouter);
        topology.CreateRouter(m_topology.m_emulatedRouters[1]->m_affRouter);
        CWizardLinkState().BuildTopology(row.params, topology);
        CWizardLinkStateTopology::RouterList simulated;
        topology.GetSimulatedRouters(simulated, false);
        // Rows use default parameters except the 3x5 grid, so the expected count comes from the
        // parameters rather than fixed numbers.
        EXPECT_EQ(simulated.size(), 2 * row.perEmulated) << row.params->GetMetaClass().GetName();
    }
}

} // namespace
} // namespace zel::kelvane::test
