// The sample plug-in's apply of its router configuration, with the loaded
// sample driving a project of the stand-ins: each of the apply's sends in
// turn answered by the daemon side with the configuration freed.
#include <gtest/gtest.h>

#include <cstddef>

#include "FreeSweepForTest.h"
#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "SampleProject.h"
#include "core/ApplyContext.h"

namespace zel::host {
namespace {

// Catches the on-apply handler going on with its configuration after the
// statistics subscription, which sends at once: the daemon side's answer
// deleting the configuration left the handler taking over the MPLS
// interfaces of a freed object (a heap-use-after-free under the sanitizer)
// and handing it to the apply as processed.
TEST(SampleApply, ConfigurationFreedAtEachSendIsLeftAlone)
{
    CLoadedSample& sample = CLoadedSample::Instance();
    const test::FreeAt at{test::EnumFreePoint::SEND_ANSWERED, test::EnumVictimState::FREED};
    const std::size_t runs = test::FreeEachPointInTurnForTest(at, [&](test::CFreePointForTest& point) {
        test::ProjectFixture fx{test::ProjectFixture::Options{.ports = 1, .configs = false}};
        const framework::CScriptable* config =
            framework::CScriptableCreator().Create(CSampleProject::ClassId("SampleRouterConfig"), fx.Router(0));
        ASSERT_EQ(sample.simulatorStart(fx.Project().GetObjectHandle()), 0);
        point.Arm(config->GetObjectHandle());
        core::ApplyContext::ApplyProject(fx.Project());
        point.Disarm();
        sample.simulatorStop();
    });
    EXPECT_GT(runs, 0u);
}

} // namespace
} // namespace zel::host
