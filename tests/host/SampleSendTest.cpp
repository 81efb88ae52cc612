// The sample's simulated daemons sending while the receivers of each
// notification free ports: the statistics' result delegate and the state
// updates run plug-ins' code, whose property sets are free points.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "FreeSweepForTest.h"
#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "SampleProject.h"
#include "core/ApplyContext.h"
#include "core/RpcManager.h"
#include "framework/Scriptable.h"

namespace zel::host {
namespace {

// Catches the daemons keeping the ports they send from as pointers across
// the send: a port the receivers freed was put back among the simulation's
// ports and read by the next walk (a heap-use-after-free under the
// sanitizer). Each port, the daemon of a group of its own, is freed in turn
// at each call out of the sends.
TEST(SampleSend, PortFreedByTheReceiversIsNotSentFromAgain)
{
    CLoadedSample& sample = CLoadedSample::Instance();
    for (int victim = 0; victim < 3; ++victim) {
        SCOPED_TRACE("port " + std::to_string(victim + 1));
        const test::FreeAt at{test::EnumFreePoint::CALL_OUT, test::EnumVictimState::FREED};
        const std::size_t runs = test::FreeEachPointInTurnForTest(at, [&](test::CFreePointForTest& point) {
            // A port group each: each port is a daemon's, sent from in turn.
            test::ProjectFixture fx{test::ProjectFixture::Options{.ports = 0}};
            for (int p = 0; p < 3; ++p) {
                const std::string n = std::to_string(p + 1);
                core::CPort* port = fx.AddPort("Port " + n, "//10.0.0.1/1/" + n, true, fx.AddPortGroup("Group " + n));
                framework::CScriptableCreator().Create(CSampleProject::ClassId("SampleRouterConfig"),
                                                       fx.AddRouter(port, "Router " + n));
            }
            std::vector<framework::ObjectHandle> ports;
            for (const core::CPort* port : fx.Ports())
                ports.push_back(port->GetObjectHandle());
            ASSERT_EQ(sample.simulatorStart(fx.Project().GetObjectHandle()), 0);
            ASSERT_TRUE(core::ApplyContext::ApplyProject(fx.Project()));
            point.Arm(fx.Port(victim)->GetObjectHandle());
            EXPECT_EQ(sample.simulatorSendStats(), 0);
            point.Disarm();
            // An Echo's answer walks every port of the simulation.
            molbus::Message echo;
            echo.set_request_name("ngc_1.Echo");
            echo.add_member(molbus::Message::BODY, "Command", "Echo");
            molbus::Message reply;
            for (const framework::ObjectHandle handle : ports)
                if (const framework::CScriptable* port = framework::CHandleRegistry::Instance().Find(handle))
                    core::CRpcManager::Instance().SendSyncMessage(*static_cast<const core::CPort*>(port), echo,
                                                                  reply, 0);
            EXPECT_EQ(sample.simulatorSendStats(), 0);
            ASSERT_EQ(sample.simulatorStart(fx.Project().GetObjectHandle()), 0);
            EXPECT_EQ(sample.simulatorSendStats(), 0);
            sample.simulatorStop();
        });
        EXPECT_GT(runs, 0u);
    }
}

} // namespace
} // namespace zel::host
