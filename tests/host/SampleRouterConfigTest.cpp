// The sample plug-in's router configuration as it keeps the MPLS interface
// map: the installed routing plug-in and the sample built against it are
// loaded into this process, as the host loads them, and drive a project of
// the stand-ins. What the map holds shows in the label notifications: one
// that names an interface the map no longer holds is logged as an "Invalid
// interface handle".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "RowName.h"
#include "core/ApplyContext.h"
#include "core/MplsIf.h"
#include "framework/LoggerForTest.h"
#include "molbus/Array.h"
#include "molbus/Struct.h"

namespace zel::host {
namespace {

/// An "ngc_1.InterfaceLabelNotification" reporting the interface resolved and bound with one label.
molbus::Message LabelNotification(framework::ObjectHandle handle)
{
    auto labels = std::make_unique<molbus::Tm_array>(molbus::Tm_type::U32);
    labels->add_uint32(16);
    molbus::Tm_struct record;
    record.add_member("interfaceId", molbus::Tm_value(handle));
    record.add_member("totalNumLabels", molbus::Tm_value(uint32_t{1}));
    record.add_member("numUnresolvedLabels", molbus::Tm_value(uint32_t{0}));
    record.add_member("interfaceBound", molbus::Tm_value(true));
    record.add_member_and_own("labels", std::move(labels));
    auto labelInfo = std::make_unique<molbus::Tm_array>(molbus::Tm_type::STRUCT);
    labelInfo->add_struct(std::move(record));
    molbus::Message notification;
    notification.set_request_name("ngc_1.InterfaceLabelNotification");
    notification.add_member_and_own(molbus::Message::BODY, "labelInfo", std::move(labelInfo));
    return notification;
}

struct DeletionRow {
    const char* name;
    /// The configuration is deleted, else the interface.
    bool configuration;
    /// The deleted objects are freed, not only marked deleted.
    bool purged;
    /// The project is applied again after the deletion.
    bool apply;
};

class SampleRouterConfigTest : public ::testing::TestWithParam<DeletionRow> {
protected:
    SampleRouterConfigTest()
    {
        const framework::CMetaClass* configClass = framework::CMetaClassManager::Instance().GetClass("SampleRouterConfig");
        if (!configClass)
            throw std::runtime_error("the sample's router configuration class is not registered");
        m_config = framework::CScriptableCreator().Create(configClass->GetClassId(), m_fx.Router(0));
        m_config->SetName("Bgp 1");
        // The first router of a project gets an IPv4 VPN interface, which BGP resolves.
        EXPECT_GT(m_sample.createMplsInterfaces(m_fx.Project().GetObjectHandle()), 0);
        framework::ScriptableVec interfaces;
        m_fx.Router(0)->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
        for (framework::CScriptable* object : interfaces)
            if (static_cast<core::CMplsIf*>(object)->GetLabelResolver() == "Bgp")
                m_resolved = object;
        EXPECT_EQ(m_sample.simulatorStart(m_fx.Project().GetObjectHandle()), 0);
    }
    ~SampleRouterConfigTest() override { m_sample.simulatorStop(); }

    /// The map's warnings when a notification names the interface.
    std::vector<std::string> NotifyWarnings(framework::ObjectHandle handle)
    {
        const framework::LogCaptureForTest capture;
        EXPECT_GE(core::CRpcSimulator::Instance(true)->SendNotification(*m_fx.Port(0), LabelNotification(handle)), 1u);
        return capture.Texts("vorsand.kelvane.mpls", framework::LOG_WARN);
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 1, .configs = false}};
    framework::CScriptable* m_config = nullptr;
    framework::CScriptable* m_resolved = nullptr;
};

// Catches a take-over that leaves the entry of an interface the user deleted
// (marked deleted, or gone altogether) in the map after the next apply, and
// a configuration whose deletion leaves the entries of its interfaces.
TEST_P(SampleRouterConfigTest, DeletionErasesTheMapEntriesOfTheConfigurationsInterfaces)
{
    const DeletionRow& row = GetParam();
    ASSERT_NE(m_resolved, nullptr);
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    const framework::ObjectHandle handle = m_resolved->GetObjectHandle();
    const std::string absent = "Invalid interface handle " + std::to_string(handle) + " received from NGC binder";
    EXPECT_THAT(NotifyWarnings(handle), ::testing::Not(::testing::Contains(absent)))
        << "the interface was not entered at the apply";

    (row.configuration ? m_config : m_resolved)->MarkDelete();
    if (row.purged)
        framework::CScriptable::PurgeDeleted();
    if (row.apply) {
        ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));
    }
    EXPECT_THAT(NotifyWarnings(handle), ::testing::Contains(absent));
}

INSTANTIATE_TEST_SUITE_P(Deletions, SampleRouterConfigTest,
                         ::testing::Values(DeletionRow{"InterfaceMarkedDeleted", false, false, true},
                                           DeletionRow{"InterfaceGone", false, true, true},
                                           DeletionRow{"ConfigurationMarkedDeleted", true, false, false}),
                         test::RowName);

} // namespace
} // namespace zel::host
