/*
 * Builds simulated routers in a chosen shape (tree, grid, full mesh, ring, or hub and spoke)
 * around each emulated router already in a topology. BuildTopology restarts the topology's
 * automatic address counters, then picks a builder from the runtime type of the parameters. Each
 * builder walks a copy of the emulated router list and creates simulated routers through the
 * topology. It joins routers with point-to-point links, or with broadcast links for a broadcast
 * tree. Each simulated router copies its emulated owner's affinity router and root node index.
 * Every builder holds a CBuildYielder, so a long build yields to the task manager as it goes.
 */
#include "routegen/WizardLinkState.h"

#include <algorithm>
#include <vector>

#include "framework/TaskManager.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane {
namespace {

using NodeVec = std::vector<CWizardLinkStateRouter*>;

/// The yield at the start of a build, then a yielder of count 10.
class CBuildYielder {
public:
    CBuildYielder() { framework::CTaskManager::Instance().CtmYield(0); }
    void Yield() { m_yielder.CtmYield(); }

private:
    framework::CTaskManager::CtmYielder m_yielder{10};
};

/// A simulated node of emulated node `owner`'s shape: it takes the owner's
/// router and root node at once.
CWizardLinkStateRouter* CreateSimulated(CWizardLinkStateTopology& topology, const CWizardLinkStateRouter& owner)
{
    // A null core router means CreateRouter adds the node to the topology's routers but not to its
    // emulated list.
    CWizardLinkStateRouter* node = topology.CreateRouter(nullptr);
    node->m_affRouter = owner.m_affRouter;
    node->m_rootNodeIndex = owner.m_rootNodeIndex;
    return node;
}

/// Every pair linked once, (0,1), (0,2) ... (1,2) ....
void LinkMesh(CWizardLinkStateTopology& topology, const NodeVec& mesh, CBuildYielder& yielder)
{
    // Testing x + 1 < size keeps an empty mesh from wrapping size() - 1 around; four nodes give 4
    // * 3 / 2 = 6 links.
    for (size_t x = 0; x + 1 < mesh.size(); ++x)
        for (size_t y = x + 1; y < mesh.size(); ++y) {
            mesh[x]->CreatePtpLink(&topology, mesh[y]);
            yielder.Yield();
        }
}

/// The routers of one emulated router's mesh or ring: the emulated router
/// itself when it is a member, then the simulated ones, n in all. An emulated
/// router outside the group links to its first member.
NodeVec MakeGroup(CWizardLinkStateTopology& topology, CWizardLinkStateRouter& emulated, bool member, uint32_t n)
{
    NodeVec group;
    if (member)
        group.push_back(&emulated);
    // With n = 4, a member group is the emulated router plus 3 simulated ones, while a non-member
    // group is 4 simulated ones. A member group with n = 0 is the emulated router alone, and a
    // non-member group with n = 0 is empty and gets no link.
    const uint32_t count = member ? (n > 0 ? n - 1 : 0) : n;
    for (uint32_t k = 0; k < count; ++k)
        group.push_back(CreateSimulated(topology, emulated));
    if (!member && !group.empty())
        emulated.CreatePtpLink(&topology, group[0]);
    return group;
}

} // namespace

// The counters are reset before the null check, so even a null or unmatched parameter object
// restarts address assignment.
void CWizardLinkState::BuildTopology(CTopologyGenParams* params, CWizardLinkStateTopology& topology)
{
    topology.ResetAutoIp();
    if (!params)
        return;
    if (params->IsTypeOf(KELVANE_TreeTopologyGenParams))
        return BuildTreeTopology(static_cast<CTreeTopologyGenParams&>(*params), topology);
    if (params->IsTypeOf(KELVANE_GridTopologyGenParams))
        return BuildGridTopology(static_cast<CGridTopologyGenParams&>(*params), topology);
    if (params->IsTypeOf(KELVANE_FullMeshTopologyGenParams))
        return BuildFullMeshTopology(static_cast<CFullMeshTopologyGenParams&>(*params), topology);
    if (params->IsTypeOf(KELVANE_HubSpokeTopologyGenParams))
        return BuildHubSpokeTopology(static_cast<CHubSpokeTopologyGenParams&>(*params), topology);
    if (params->IsTypeOf(KELVANE_RingTopologyGenParams))
        return BuildRingTopology(static_cast<CRingTopologyGenParams&>(*params), topology);
}

// Each emulated router roots its own tree, and the simulated total is shared out with the
// remainder going to the first trees: 10 over 3 gives 4, 3, 3. Trees grow level by level until the
// tree's share is made or a level has no routers.
void CWizardLinkState::BuildTreeTopology(CTreeTopologyGenParams& params, CWizardLinkStateTopology& topology)
{
    const uint64_t total = params.GetNumSimulatedRouters();
    const bool ptp = params.GetIfType() == CTreeTopologyGenParams::POINT_TO_POINT;
    const uint64_t maxIf = params.GetMaxIfPerRouter();
    // Members of a transit network besides its owner; the validator keeps it at 1 or more.
    const uint64_t perNet = std::max<uint64_t>(params.GetMaxRoutersPerTransitNetwork(), 2) - 1;
    const NodeVec emulated = topology.m_emulatedRouters;

    CBuildYielder yielder;
    for (size_t i = 0; i < emulated.size(); ++i) {
        // The division sits inside the loop, so an empty emulated list never divides by zero.
        const uint64_t target = total / emulated.size() + (i < total % emulated.size() ? 1 : 0);
        NodeVec level{emulated[i]};
        uint64_t created = 0;
        for (uint64_t depth = 0; !level.empty() && created < target; ++depth) {
            NodeVec next;
            const uint64_t width = level.size();
            if (ptp) {
                // Below the emulated node one interface is the link to the parent.
                const uint64_t per = depth > 0 && maxIf > 0 ? maxIf - 1 : maxIf;
                const uint64_t count = std::min(width * per, target - created);
                for (uint64_t j = 0; j < width; ++j) {
                    // Children are spread evenly with the remainder going to the first parents: a
                    // count of 5 over 2 parents gives 3 and 2.
                    const uint64_t children = count / width + (j < count % width ? 1 : 0);
                    for (uint64_t c = 0; c < children; ++c) {
                        CWizardLinkStateRouter* child = topology.CreateRouter(nullptr);
                        level[j]->CreatePtpLink(&topology, child);
                        next.push_back(child);
                        yielder.Yield();
                    }
                }
                created += count;
            } else {
                // Each parent may open up to maxIf transit networks of perNet children each. With
                // width 2, perNet 3 and 7 still to make, full is 1 and rest is 1, so the parents
                // take 4 and 3.
                const uint64_t count = std::min(width * perNet * maxIf, target - created);
                const uint64_t full = count / (width * perNet);
                const uint64_t rest = count - full * width * perNet;
                for (uint64_t j = 0; j < width; ++j) {
                    const uint64_t children = full * perNet + rest / width + (j < rest % width ? 1 : 0);
                    CWizardLinkStateRouterBcIfc* hub = nullptr;
                    uint64_t members = 0;
                    for (uint64_t c = 0; c < children; ++c) {
                        // A network is opened only when a child needs it, so a childless parent
                        // gets no empty network. Resetting hub after perNet members makes the next
                        // child open a new network.
                        if (!hub)
                            hub = level[j]->CreateNewBcIfc();
                        CWizardLinkStateRouter* child = topology.CreateRouter(nullptr);
                        level[j]->CreateBcLink(&topology, child, hub);
                        next.push_back(child);
                        yielder.Yield();
                        if (++members == perNet) {
                            members = 0;
                            hub = nullptr;
                        }
                    }
                }
                created += count;
            }
            // The children become the parents of the next depth.
            level.swap(next);
        }
    }
    // A leaf has only its link to its parent, so a limit of 1 marks the leaves as edge routers.
    topology.MarkEdgeRouters(1);
}

void CWizardLinkState::BuildGridTopology(CGridTopologyGenParams& params, CWizardLinkStateTopology& topology)
{
    const size_t rows = params.GetRows();
    const size_t columns = params.GetColumns();
    // The attach indices count from 1; an index of 0 is taken as the first row or column.
    const size_t ar = params.GetAttachRowIndex() > 0 ? params.GetAttachRowIndex() - 1u : 0;
    const size_t ac = params.GetAttachColumnIndex() > 0 ? params.GetAttachColumnIndex() - 1u : 0;
    const bool member = params.GetEmulatedRouterPos() == CGridTopologyGenParams::MEMBER_OF_GRID;
    const NodeVec emulated = topology.m_emulatedRouters;

    topology.m_routers.reserve(topology.m_routers.size() + emulated.size() * rows * columns);
    CBuildYielder yielder;
    for (CWizardLinkStateRouter* e : emulated) {
        // Cells are stored row by row: with 3 columns, cell (1, 2) sits at 1 * 3 + 2 = 5.
        NodeVec cells(rows * columns);
        for (size_t i = 0; i < rows; ++i)
            for (size_t j = 0; j < columns; ++j) {
                // When the emulated router is a member but the attach cell lies outside the grid,
                // every cell is simulated and the emulated router is neither in the grid nor
                // linked to it.
                if (member && i == ar && j == ac) {
                    cells[i * columns + j] = e;
                    continue;
                }
                cells[i * columns + j] = CreateSimulated(topology, *e);
                yielder.Yield();
            }
        for (size_t i = 0; i < rows; ++i)
            for (size_t j = 0; j < columns; ++j) {
                CWizardLinkStateRouter* cell = cells[i * columns + j];
                // Each cell links only to its left and upper neighbours, so each adjacent pair is
                // linked once: a 2 by 3 grid gets 2 * 2 + 1 * 3 = 7 links.
                if (j > 0)
                    cell->CreatePtpLink(&topology, cells[i * columns + j - 1]);
                if (i > 0)
                    cell->CreatePtpLink(&topology, cells[(i - 1) * columns + j]);
                yielder.Yield();
            }
        // An attach cell outside the grid leaves the emulated router unlinked.
        if (!member && ar < rows && ac < columns)
            e->CreatePtpLink(&topology, cells[ar * columns + ac]);
    }
}

void CWizardLinkState::BuildFullMeshTopology(CFullMeshTopologyGenParams& params, CWizardLinkStateTopology& topology)
{
    const bool member = params.GetEmulatedRouterPos() == CFullMeshTopologyGenParams::MEMBER_OF_MESH;
    const uint32_t n = params.GetNumRouters();
    const NodeVec emulated = topology.m_emulatedRouters;

    CBuildYielder yielder;
    for (CWizardLinkStateRouter* e : emulated) {
        // A member mesh holds n routers in all; otherwise n simulated routers form the mesh and
        // the emulated router hangs off its first one.
        const NodeVec mesh = MakeGroup(topology, *e, member, n);
        LinkMesh(topology, mesh, yielder);
    }
}

void CWizardLinkState::BuildRingTopology(CRingTopologyGenParams& params, CWizardLinkStateTopology& topology)
{
    const bool member = params.GetEmulatedRouterPos() == CRingTopologyGenParams::MEMBER_OF_RING;
    const uint32_t n = params.GetNumRouters();
    const NodeVec emulated = topology.m_emulatedRouters;

    CBuildYielder yielder;
    for (CWizardLinkStateRouter* e : emulated) {
        const NodeVec ring = MakeGroup(topology, *e, member, n);
        // A non-member ring with n = 1 still keeps the link MakeGroup made from the emulated
        // router to its one node.
        if (ring.size() < 2)
            continue;
        // Four nodes are chained 0-1, 1-2, 2-3 and then closed with 3-0; the closing link does not
        // yield.
        for (size_t i = 1; i < ring.size(); ++i) {
            ring[i - 1]->CreatePtpLink(&topology, ring[i]);
            yielder.Yield();
        }
        // With two nodes this is a second link between the same pair.
        ring.back()->CreatePtpLink(&topology, ring.front());
    }
}

void CWizardLinkState::BuildHubSpokeTopology(CHubSpokeTopologyGenParams& params, CWizardLinkStateTopology& topology)
{
    const uint32_t n = params.GetNumRouters();
    if (n == 0)
        return;
    const uint8_t pos = params.GetEmulatedRouterPos();
    const NodeVec emulated = topology.m_emulatedRouters;

    CBuildYielder yielder;
    for (CWizardLinkStateRouter* e : emulated) {
        NodeVec spokes;
        // The hub and the spokes together make n routers.
        uint32_t count = n - 1;
        CWizardLinkStateRouter* hub = nullptr;
        if (pos == CHubSpokeTopologyGenParams::MEMBER_HUB)
            hub = e;
        if (pos == CHubSpokeTopologyGenParams::MEMBER_SPOKE) {
            // A shape of one router is the emulated router alone: no hub to join.
            if (count == 0)
                continue;
            spokes.push_back(e);
            --count;
        }
        if (!hub)
            hub = CreateSimulated(topology, *e);
        for (uint32_t k = 0; k < count; ++k)
            spokes.push_back(CreateSimulated(topology, *e));
        if (pos == CHubSpokeTopologyGenParams::ATTACHED_TO_HUB)
            e->CreatePtpLink(&topology, hub);
        // Without a spoke the emulated router joins the one router there is, the hub.
        if (pos == CHubSpokeTopologyGenParams::ATTACHED_TO_SPOKE)
            e->CreatePtpLink(&topology, spokes.empty() ? hub : spokes.front());
        // Every spoke, the emulated one included, gets exactly one link to the hub.
        for (CWizardLinkStateRouter* spoke : spokes) {
            hub->CreatePtpLink(&topology, spoke);
            yielder.Yield();
        }
    }
}

} // namespace zel::kelvane
