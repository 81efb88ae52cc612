// The sample's result delegate, loaded as the host loads it: the results
// handler keeps the first delegate of a flag for good, and the ports'
// statistics subscriptions outlive the plug-in's unregister, so statistics
// reach the delegate after that unregister too.
#include <gtest/gtest.h>

#include <vector>

#include "SampleProject.h"
#include "core/RpcSimulator.h"
#include "ilmsg/StatsNotifications.h"
#include "ilmsg/WireCodec.h"

namespace zel::host {
namespace {

// Catches the object the registered delegate calls being freed at the
// sample's unregister: the next statistics notification of the subscribed
// port then calls freed memory (a heap-use-after-free under the sanitizer).
// The statistics must still reach the configuration's results.
TEST(SampleResultDelegate, OutlivesTheUnregisterOfThePlugIn)
{
    CSampleProject project;
    ASSERT_EQ(project.m_sample.sampleUnregister(), 0);

    kelvane::ngc_1_bll::NgcStatsNotification_t section;
    section.bgpResults.emplace_back().RoutingResult = {project.m_config->GetObjectHandle(), 0, {1}};
    molbus::Message stats;
    kelvane::EncodeRecordArray(stats, "ngc_1.StatsNotification", molbus::Message::REQUEST, "StatsNotification",
                               std::vector{section});
    EXPECT_EQ(core::CRpcSimulator::Instance(true)->SendNotification(*project.m_fx.Port(0), stats), 1u);
    EXPECT_NE(project.m_config->GetObject(CSampleProject::ClassId("SampleRouterResults")), nullptr);

    EXPECT_EQ(project.m_sample.sampleRegister(), 0);
}

} // namespace
} // namespace zel::host
