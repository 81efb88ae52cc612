// The sample's result delegate, loaded as the host loads it: the results
// handler keeps the first delegate of a flag for good, and the ports'
// statistics subscriptions outlive the plug-in's unregister, so statistics
// reach the delegate after that unregister too.
#include <gtest/gtest.h>

#include <vector>

#include "SampleProject.h"
#include "core/RpcSimulator.h"
#include "framework/MetaClass.h"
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

/// A statistics notification with a BGP record for each configuration.
molbus::Message Stats(const std::vector<const framework::CScriptable*>& configs)
{
    kelvane::ngc_1_bll::NgcStatsNotification_t section;
    for (const framework::CScriptable* config : configs)
        section.bgpResults.emplace_back().RoutingResult = {config->GetObjectHandle(), 0, {1}};
    molbus::Message stats;
    kelvane::EncodeRecordArray(stats, "ngc_1.StatsNotification", molbus::Message::REQUEST, "StatsNotification",
                               std::vector{section});
    return stats;
}

// Catches a result's counters set on after a change delegate of the first
// one deleted and freed the result (a heap-use-after-free under the
// sanitizer); the next record's configuration is still served.
TEST(SampleResultDelegate, ResultFreedByItsOwnChangeDelegateTakesNoMoreSets)
{
    CSampleProject project;
    framework::CScriptable* second =
        framework::CScriptableCreator().Create(CSampleProject::ClassId("SampleRouterConfig"),
                                               project.m_fx.AddRouter(project.m_fx.Port(0), "Router 2"));
    const framework::ClassId resultsClass = CSampleProject::ClassId("SampleRouterResults");
    core::CRpcSimulator& simulator = *core::CRpcSimulator::Instance(true);
    ASSERT_EQ(simulator.SendNotification(*project.m_fx.Port(0), Stats({project.m_config, second})), 1u);
    framework::CScriptable* doomed = project.m_config->GetObject(resultsClass);
    ASSERT_NE(doomed, nullptr);
    const framework::PropId updates = doomed->GetMetaClass().FindProperty("UpdateCount")->GetPropertyId();
    struct CFreeOnChange {
        void OnChange(framework::CScriptable* object, framework::PropId)
        {
            object->MarkDelete();
            framework::CScriptable::PurgeDeleted();
        }
    } freeing;
    doomed->RegisterPropertyChangeDelegate(
        updates, framework::OnModifiedDelegate(fastdelegate::MakeDelegate(&freeing, &CFreeOnChange::OnChange)));

    EXPECT_EQ(simulator.SendNotification(*project.m_fx.Port(0), Stats({project.m_config, second})), 1u);
    EXPECT_EQ(project.m_config->GetObject(resultsClass), nullptr);
    EXPECT_EQ(second->GetObject(resultsClass)->GetU32(updates), 2u);
}

} // namespace
} // namespace zel::host
