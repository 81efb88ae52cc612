#include "control/KelProtocolSimulator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ProjectFixture.h"
#include "core/Router.h"
#include "molbus/Message.h"

namespace zel::kelvane {
namespace {

class CRouterRecorder : public CKelProtocolSimulator {
public:
    using CKelProtocolSimulator::AddRouter;
    explicit CRouterRecorder(bool* destroyed = nullptr) : m_destroyed(destroyed) { m_name = "OSPFV2"; }
    ~CRouterRecorder() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void PerformEvent() override {}
    void AddRouter(core::CRouter* router) override
    {
        m_routers.push_back(router);
        if (m_onAddRouter)
            m_onAddRouter();
    }
    molbus::Message* Message() const { return m_message; }

    std::vector<core::CRouter*> m_routers;
    /// Run after each router taken, as a harness's own code would.
    std::function<void()> m_onAddRouter;

private:
    bool* m_destroyed;
};

class KelProtocolSimulatorTest : public test::ProjectTest {};

// A port added twice must stay one entry; GetPorts must hand out a copy, so a
// port added while a caller walks it is not visited.
TEST_F(KelProtocolSimulatorTest, PortSetHoldsEachPortOnceAndHandsOutCopies)
{
    CRouterRecorder sim;
    EXPECT_TRUE(sim.GetPorts().empty());
    sim.AddPort(m_fx.Port(0));
    sim.AddPort(m_fx.Port(0));
    std::set<core::CPort*> copy = sim.GetPorts();
    sim.AddPort(m_fx.Port(1));
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(sim.GetPorts(), (std::set<core::CPort*>{m_fx.Port(0), m_fx.Port(1)}));
}

// Only a handle that names a router may reach the router-taking AddRouter.
TEST_F(KelProtocolSimulatorTest, AddRouterByHandleCallsOnlyForRouters)
{
    struct Row {
        const char* what;
        framework::ObjectHandle handle;
        size_t calls;
    };
    const Row rows[] = {
        {"zero", 0u, 0},
        {"unknown handle", 0x7FFFFFF0u, 0},
        {"a port", m_fx.Port(0)->GetObjectHandle(), 0},
        {"a protocol config", m_fx.Config(0)->GetObjectHandle(), 0},
        {"a router", m_fx.Router(1)->GetObjectHandle(), 1},
    };
    for (const Row& row : rows) {
        CRouterRecorder sim;
        sim.AddRouter(static_cast<std::uint32_t>(row.handle));
        EXPECT_EQ(sim.m_routers.size(), row.calls) << row.what;
    }
    CRouterRecorder sim;
    sim.AddRouter(static_cast<std::uint32_t>(m_fx.Router(1)->GetObjectHandle()));
    EXPECT_EQ(sim.m_routers, std::vector<core::CRouter*>{m_fx.Router(1)});
}

// UpdateRouterList must visit the ports in set order and each port's routers
// in the order the model returns them, and nothing without ports or routers.
TEST_F(KelProtocolSimulatorTest, UpdateRouterListWalksPortsThenTheirRouters)
{
    core::CRouter* second = m_fx.AddRouter(m_fx.Port(0), "Router 1b");
    core::CPort* bare = m_fx.AddPort("Port 3");

    CRouterRecorder empty;
    empty.UpdateRouterList();
    EXPECT_TRUE(empty.m_routers.empty());

    CRouterRecorder bareOnly;
    bareOnly.AddPort(bare);
    bareOnly.UpdateRouterList();
    EXPECT_TRUE(bareOnly.m_routers.empty());

    CRouterRecorder sim;
    sim.AddPort(m_fx.Port(1));
    sim.AddPort(bare);
    sim.AddPort(m_fx.Port(0));
    sim.UpdateRouterList();
    std::vector<core::CRouter*> expected;
    for (core::CPort* port : sim.GetPorts()) {
        if (port == m_fx.Port(0)) {
            expected.push_back(m_fx.Router(0));
            expected.push_back(second);
        }
        if (port == m_fx.Port(1))
            expected.push_back(m_fx.Router(1));
    }
    EXPECT_EQ(sim.m_routers, expected);
}

// Catches a port that the user deleted being walked (its routers read through
// a freed port under the sanitizer), left in the set, or a router or port that
// a harness's AddRouter deleted being visited after it.
TEST(KelProtocolSimulator, DeletedPortsAndRoutersAreNotVisited)
{
    struct Row {
        const char* name;
        bool purged;
        /// Deleted by the harness's first AddRouter, else before the walk.
        bool duringTheWalk;
    };
    const Row rows[] = {
        {"MarkedDeletedBefore", false, false},
        {"GoneBefore", true, false},
        {"MarkedDeletedByAddRouter", false, true},
        {"GoneByAddRouter", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ProjectFixture fx(test::ProjectFixture::Options{.ports = 3});
        CRouterRecorder sim;
        for (core::CPort* port : fx.Ports())
            sim.AddPort(port);
        const std::set<core::CPort*> ports = sim.GetPorts();
        const std::vector<core::CPort*> order(ports.begin(), ports.end());
        // Taken by the first port's first router: the last port, and the first port's second router.
        core::CPort* victim = order.back();
        core::CRouter* victimRouter = fx.AddRouter(order.front(), "Router 1b");
        const auto remove = [&] {
            victim->MarkDelete();
            victimRouter->MarkDelete();
            if (row.purged)
                framework::CScriptable::PurgeDeleted();
        };
        bool removed = false;
        if (row.duringTheWalk)
            sim.m_onAddRouter = [&] {
                if (!std::exchange(removed, true))
                    remove();
            };
        else
            remove();
        sim.UpdateRouterList();
        EXPECT_EQ(sim.GetPorts(), (std::set<core::CPort*>{order[0], order[1]}));
        EXPECT_EQ(sim.m_routers.size(), 2u) << "one router of the first and of the second port";
    }
}

// Copies must carry the name, the message pointer and the ports; assigning to
// itself must lose nothing.
TEST_F(KelProtocolSimulatorTest, CopyAndAssignmentCarryNameMessageAndPorts)
{
    molbus::Message request;
    CRouterRecorder sim;
    sim.SetMessage(&request);
    sim.AddPort(m_fx.Port(0));

    CRouterRecorder copy(sim);
    EXPECT_EQ(copy.GetName(), "OSPFV2");
    EXPECT_EQ(copy.Message(), &request);
    EXPECT_EQ(copy.GetPorts(), sim.GetPorts());

    CRouterRecorder assigned;
    assigned.AddPort(m_fx.Port(1));
    assigned = sim;
    EXPECT_EQ(assigned.GetPorts(), sim.GetPorts());
    EXPECT_EQ(assigned.Message(), &request);

    CRouterRecorder& self = sim;
    sim = self;
    EXPECT_EQ(sim.GetPorts().size(), 1u);
    EXPECT_EQ(sim.Message(), &request);
}

// Harnesses hold their simulators through base pointers: deleting one must
// run the derived destructor.
TEST_F(KelProtocolSimulatorTest, DeletingThroughBasePointerRunsDerivedDestructor)
{
    bool destroyed = false;
    std::unique_ptr<CKelProtocolSimulator> sim = std::make_unique<CRouterRecorder>(&destroyed);
    sim.reset();
    EXPECT_TRUE(destroyed);
}

} // namespace
} // namespace zel::kelvane
