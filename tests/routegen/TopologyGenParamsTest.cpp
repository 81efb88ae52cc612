/*
 * Checks the five topology parameter classes created under a shared test project: their defaults,
 * their per-class position enumerations, the validator limits on numeric properties, and the
 * router counts derived from them. Each test gets a fresh CTopologyObjects, whose project stands
 * in for the wizard. Routers added and selected there drive the emulated-router and port counts
 * that the parameters report. Totals are the per-emulated-router count times the selected routers,
 * and per-port maxima use the busiest port. The tree instead divides its own total over the ports.
 */
#include "routegen/TopologyGenParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ThrowTexts.h"
#include "TopologyTestSupport.h"
#include "framework/Exceptions.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"

namespace zel::kelvane::test {
namespace {

using framework::CScriptableCreator;

// Fixture whose only state is a fresh project per test; the project's destructor marks the project
// deleted and purges.
class TopologyGenParamsTest : public ::testing::Test {
protected:
    // Constructed before each test: its constructor resets the test task manager and creates the
    // project that parents every CreateParams call by default.
    CTopologyObjects m_objects;
};

// A wrong default or property id in a class's tables shows as a wrong value
// on a new object.
TEST_F(TopologyGenParamsTest, NewObjectsHoldTheirDefaults)
{
    auto* tree = m_objects.CreateParams<CTreeTopologyGenParams>();
    EXPECT_EQ(tree->GetNumSimulatedRouters(), 50);
    EXPECT_EQ(tree->GetIfType(), CTreeTopologyGenParams::POINT_TO_POINT);
    EXPECT_EQ(tree->GetMaxIfPerRouter(), 4);
    EXPECT_EQ(tree->GetMaxRoutersPerTransitNetwork(), 5);

    auto* grid = m_objects.CreateParams<CGridTopologyGenParams>();
    // The grid defaults to 4 x 4, so 16 simulated routers per emulated router, the figure the
    // router-count test starts from.
    EXPECT_EQ(grid->GetRows(), 4);
    EXPECT_EQ(grid->GetColumns(), 4);
    EXPECT_EQ(grid->GetEmulatedRouterPos(), CGridTopologyGenParams::ATTACHED_TO_GRID);
    EXPECT_EQ(grid->GetAttachRowIndex(), 1);
    EXPECT_EQ(grid->GetAttachColumnIndex(), 1);

    auto* mesh = m_objects.CreateParams<CFullMeshTopologyGenParams>();
    // Mesh, ring and hub-spoke all default to 10 routers with the emulated router attached rather
    // than a member, the base of the 30 totals further down.
    EXPECT_EQ(mesh->GetNumRouters(), 10);
    EXPECT_EQ(mesh->GetEmulatedRouterPos(), CFullMeshTopologyGenParams::ATTACHED_TO_MESH);
    auto* ring = m_objects.CreateParams<CRingTopologyGenParams>();
    EXPECT_EQ(ring->GetNumRouters(), 10);
    EXPECT_EQ(ring->GetEmulatedRouterPos(), CRingTopologyGenParams::ATTACHED_TO_RING);
    auto* hub = m_objects.CreateParams<CHubSpokeTopologyGenParams>();
    EXPECT_EQ(hub->GetNumRouters(), 10);
    EXPECT_EQ(hub->GetEmulatedRouterPos(), CHubSpokeTopologyGenParams::ATTACHED_TO_HUB);
}

TEST_F(TopologyGenParamsTest, AbstractBaseCannotBeCreated)
{
    // Creating the abstract base class id must fail with this exact text instead of yielding an
    // object.
    EXPECT_EQ(CreateErrorText(KELVANE_TopologyGenParams), "Trying to create an abstract class : CTopologyGenParams");
}

// Each class registers its own EnumEmulatedRouterPos: a shared table would
// give the grid the hub's members.
TEST_F(TopologyGenParamsTest, PositionEnumerationsAreOwnedPerClass)
{
    struct Row {
        framework::ClassId id;
        std::string firstText;
        std::string lastText;
        uint8_t lastValue;
    };
    // The first text is each enumeration's default member and the last text its highest value; the
    // hub-spoke enumeration has four members, so its last value is 3.
    const Row rows[] = {
        {0x0602D000, "ATTACHED_TO_GRID", "MEMBER_OF_GRID", 1},
        {0x0602E000, "ATTACHED_TO_MESH", "MEMBER_OF_MESH", 1},
        {0x0602F000, "ATTACHED_TO_RING", "MEMBER_OF_RING", 1},
        {0x06030000, "ATTACHED_TO_HUB", "MEMBER_SPOKE", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.firstText);
        // Created from the class id alone, parented to the project, so the check goes through the
        // scriptable property tables rather than typed setters.
        framework::CScriptable* params = CScriptableCreator().Create(row.id, &m_objects.Project());
        // The position property id is the class id plus an offset: 3 for the first row's class, 2
        // for the other three.
        const framework::PropId pos = row.id == 0x0602D000 ? row.id + 3 : row.id + 2;
        std::string text;
        params->Get(pos, text);
        EXPECT_EQ(text, row.firstText);
        // Setting by name and reading back as a byte checks that the name maps to this class's own
        // value, not another class's.
        params->Set(pos, row.lastText);
        EXPECT_EQ(params->GetU8(pos), row.lastValue);
    }
}

// The validators' limits: one step outside is refused, the limits pass.
TEST_F(TopologyGenParamsTest, ValidatorsRefuseValuesOutsideTheirRange)
{
    struct Row {
        framework::ClassId cls;
        uint32_t index;
        uint32_t min;
        uint32_t max;
    };
    // Each row is a class id, the property's offset from it, and inclusive limits; the first row
    // asks property class-plus-1 to accept 1 and 10000 and to refuse 0 and 10001.
    const Row rows[] = {
        {0x0602C000, 1, 1, 10000}, {0x0602C000, 3, 0, 100},   {0x0602C000, 4, 2, 10000}, {0x0602D000, 1, 1, 10000},
        {0x0602D000, 2, 1, 10000}, {0x0602D000, 4, 1, 10000}, {0x0602D000, 5, 1, 10000}, {0x0602E000, 1, 1, 100},
        {0x0602F000, 1, 1, 10000}, {0x06030000, 1, 1, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.cls + row.index);
        framework::CScriptable* params = CScriptableCreator().Create(row.cls, &m_objects.Project());
        const framework::PropId id = row.cls + row.index;
        // Both limits are written and read back, so an off-by-one in a validator shows up as a
        // throw here.
        params->Set(id, static_cast<uint16_t>(row.min));
        EXPECT_EQ(params->GetU16(id), row.min);
        params->Set(id, static_cast<uint16_t>(row.max));
        EXPECT_EQ(params->GetU16(id), row.max);
        // 10001 still fits in 16 bits, so the refusal comes from the validator and not from
        // truncation.
        EXPECT_ANY_THROW(params->Set(id, static_cast<uint16_t>(row.max + 1)));
        // With a minimum of 0, min - 1 would wrap around instead of stepping below the range, so
        // that check is skipped.
        if (row.min > 0) {
            EXPECT_ANY_THROW(params->Set(id, static_cast<uint16_t>(row.min - 1)));
        }
    }
}

// The rule N, or N - 1 when the emulated router is a member of the shape.
TEST_F(TopologyGenParamsTest, SimulatedRoutersPerEmulatedRouter)
{
    auto* grid = m_objects.CreateParams<CGridTopologyGenParams>();
    // 4 x 4 attached gives 16; as a member, the emulated router is one of the 16 grid nodes,
    // leaving 15.
    EXPECT_EQ(grid->GetSimulatedRoutersPerEmulatedRouter(), 16u);
    grid->SetEmulatedRouterPos(CGridTopologyGenParams::MEMBER_OF_GRID);
    EXPECT_EQ(grid->GetSimulatedRoutersPerEmulatedRouter(), 15u);

    auto* hub = m_objects.CreateParams<CHubSpokeTopologyGenParams>();
    // Both attached positions keep all 10 routers, and both member positions subtract the emulated
    // router.
    const std::pair<uint8_t, uint32_t> hubRows[] = {{CHubSpokeTopologyGenParams::ATTACHED_TO_HUB, 10},
                                                    {CHubSpokeTopologyGenParams::ATTACHED_TO_SPOKE, 10},
                                                    {CHubSpokeTopologyGenParams::MEMBER_HUB, 9},
                                                    {CHubSpokeTopologyGenParams::MEMBER_SPOKE, 9}};
    for (const auto& [pos, expected] : hubRows) {
        hub->SetEmulatedRouterPos(pos);
        EXPECT_EQ(hub->GetSimulatedRoutersPerEmulatedRouter(), expected) << int(pos);
    }

    auto* ring = m_objects.CreateParams<CRingTopologyGenParams>();
    // One router with the emulated router as a member leaves 0, not an underflow.
    ring->SetNumRouters(1);
    ring->SetEmulatedRouterPos(CRingTopologyGenParams::MEMBER_OF_RING);
    EXPECT_EQ(ring->GetSimulatedRoutersPerEmulatedRouter(), 0u);
}

// Three selected routers, two on one port: totals multiply by the emulated
// routers, per-port maxima by the busiest port.
TEST_F(TopologyGenParamsTest, MeshAndHubTotalsFollowTheSelectedRoutersAndPorts)
{
    // Two ports: p1 carries two selected routers, p2 one selected and one unselected.
    core::CPort* p1 = m_objects.AddPort();
    core::CPort* p2 = m_objects.AddPort();
    m_objects.AddRouter(p1);
    m_objects.AddRouter(p1);
    m_objects.AddRouter(p2);
    m_objects.AddRouter(p2, false); // not selected: does not count

    auto* mesh = m_objects.CreateParams<CFullMeshTopologyGenParams>();
    // 3 selected routers, at most 2 of them on one port (p1), and 2 ports.
    EXPECT_EQ(mesh->GetNumEmulatedRouters(), 3u);
    EXPECT_EQ(mesh->GetMaxEmulatedRoutersPerPort(), 2u);
    EXPECT_EQ(mesh->GetNumPorts(), 2u);
    // Attached means 10 each: 3 x 10 = 30 in all and 2 x 10 = 20 on p1. As a member it is 9 each,
    // giving 27 and 18.
    EXPECT_EQ(mesh->GetTotalSimulatedRouters(), 30u);
    EXPECT_EQ(mesh->GetMaxSimulatedRoutersPerPort(), 20u);
    mesh->SetEmulatedRouterPos(CFullMeshTopologyGenParams::MEMBER_OF_MESH);
    EXPECT_EQ(mesh->GetTotalSimulatedRouters(), 27u);
    EXPECT_EQ(mesh->GetMaxSimulatedRoutersPerPort(), 18u);

    auto* hub = m_objects.CreateParams<CHubSpokeTopologyGenParams>();
    // The hub-spoke defaults give the same 30 and 20.
    EXPECT_EQ(hub->GetTotalSimulatedRouters(), 30u);
    EXPECT_EQ(hub->GetMaxSimulatedRoutersPerPort(), 20u);
}

// The tree shares its total out over the ports, rounding up.
TEST_F(TopologyGenParamsTest, TreePerPortMaximumRoundsUp)
{
    auto* tree = m_objects.CreateParams<CTreeTopologyGenParams>();
    EXPECT_EQ(tree->GetTotalSimulatedRouters(), 50u);
    EXPECT_EQ(tree->GetMaxSimulatedRoutersPerPort(), 0u); // no selected router
    for (int i = 0; i < 3; ++i)
        m_objects.AddRouter(m_objects.AddPort());
    // 50 over 3 ports is 16.67, rounded up to 17; over 5 ports it is exactly 10.
    EXPECT_EQ(tree->GetMaxSimulatedRoutersPerPort(), 17u);
    for (int i = 0; i < 2; ++i)
        m_objects.AddRouter(m_objects.AddPort());
    EXPECT_EQ(tree->GetMaxSimulatedRoutersPerPort(), 10u);
    // Adding ports changes only the per-port share; the tree's total is its own setting.
    EXPECT_EQ(tree->GetTotalSimulatedRouters(), 50u);
}

// A router without a port is an emulated router, but no port carries it.
TEST_F(TopologyGenParamsTest, RouterWithoutPortCountsOnlyAsEmulated)
{
    // The router with a null port counts among the 2 emulated routers, 20 in total, but only the
    // other router's port is counted: 1 router on it and 10 simulated routers.
    m_objects.AddRouter(nullptr);
    m_objects.AddRouter(m_objects.AddPort());
    auto* ring = m_objects.CreateParams<CRingTopologyGenParams>();
    EXPECT_EQ(ring->GetNumEmulatedRouters(), 2u);
    EXPECT_EQ(ring->GetMaxEmulatedRoutersPerPort(), 1u);
    EXPECT_EQ(ring->GetNumPorts(), 1u);
    EXPECT_EQ(ring->GetTotalSimulatedRouters(), 20u);
    EXPECT_EQ(ring->GetMaxSimulatedRoutersPerPort(), 10u);
}

TEST_F(TopologyGenParamsTest, ParametersWithoutAWizardCountNothingButTheTreeTotal)
{
    m_objects.AddRouter(m_objects.AddPort());
    // Without a parent there is no wizard holding selected routers, so the router added above is
    // not seen.
    auto* tree = m_objects.CreateParams<CTreeTopologyGenParams>(false);
    auto* grid = m_objects.CreateParams<CGridTopologyGenParams>(false);
    // The tree's total still comes from its own count, while every figure built on emulated
    // routers is 0.
    EXPECT_EQ(tree->GetTotalSimulatedRouters(), 50u);
    EXPECT_EQ(tree->GetMaxSimulatedRoutersPerPort(), 0u);
    EXPECT_EQ(grid->GetNumEmulatedRouters(), 0u);
    EXPECT_EQ(grid->GetTotalSimulatedRouters(), 0u);
    EXPECT_EQ(grid->GetMaxSimulatedRoutersPerPort(), 0u);
    // Marked here because these objects have no parent and the fixture's destructor marks only the
    // project before purging.
    tree->MarkDelete();
    grid->MarkDelete();
}

// A 10000 x 10000 grid times 43 emulated routers on one port is above 2^32:
// a wrapped product would slip under the apply command's limit of 10000.
TEST_F(TopologyGenParamsTest, TotalsSaturateInsteadOfWrapping)
{
    core::CPort* port = m_objects.AddPort();
    for (int i = 0; i < 43; ++i)
        m_objects.AddRouter(port);
    auto* grid = m_objects.CreateParams<CGridTopologyGenParams>();
    grid->SetRows(10000);
    grid->SetColumns(10000);
    // 10000 x 10000 = 100000000 fits; times 43 it is 4300000000, above 4294967295, so both totals
    // stick at the maximum.
    EXPECT_EQ(grid->GetSimulatedRoutersPerEmulatedRouter(), 100000000u);
    EXPECT_EQ(grid->GetTotalSimulatedRouters(), 0xFFFFFFFFu);
    EXPECT_EQ(grid->GetMaxSimulatedRoutersPerPort(), 0xFFFFFFFFu);
    grid->SetRows(42);
    // 42 x 10000 x 43 = 18060000 fits again, so saturation does not persist once the product is
    // back in range.
    EXPECT_EQ(grid->GetTotalSimulatedRouters(), 42u * 10000u * 43u);
}

TEST_F(TopologyGenParamsTest, OnlyABroadcastTreeIsBroadcast)
{
    auto* tree = m_objects.CreateParams<CTreeTopologyGenParams>();
    EXPECT_FALSE(tree->IsBroadcast());
    // Only the tree's interface type makes parameters broadcast; the other four classes report
    // false with their defaults.
    tree->SetIfType(CTreeTopologyGenParams::BROADCAST);
    EXPECT_TRUE(tree->IsBroadcast());
    const CTopologyGenParams* others[] = {m_objects.CreateParams<CGridTopologyGenParams>(),
                                          m_objects.CreateParams<CFullMeshTopologyGenParams>(),
                                          m_objects.CreateParams<CRingTopologyGenParams>(),
                                          m_objects.CreateParams<CHubSpokeTopologyGenParams>()};
    for (const CTopologyGenParams* p : others)
        EXPECT_FALSE(p->IsBroadcast());
}

} // namespace
} // namespace zel::kelvane::test
