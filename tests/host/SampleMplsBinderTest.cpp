// The sample plug-in's "Bgp" binder as the host's interface manager drives
// it: binding a stream to an interface whose resolver is "Bgp" gives the
// interface the sample's information helper; unbinding the interface, or
// deleting the configuration that resolves it, frees that helper (it
// detaches itself from the interface as it goes). The installed routing
// plug-in and the sample built against it are loaded into this process, as
// the host loads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "RowName.h"
#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "framework/Command.h"

namespace zel::host {
namespace {

class SampleMplsBinderTest : public ::testing::Test {
protected:
    SampleMplsBinderTest()
    {
        const framework::CMetaClass* configClass = framework::CMetaClassManager::Instance().GetClass("SampleRouterConfig");
        if (!configClass)
            throw std::runtime_error("the sample's router configuration class is not registered");
        framework::CScriptableCreator creator;
        m_config = creator.Create(configClass->GetClassId(), m_fx.Router(0));
        m_config->SetName("Bgp 1");
        // A bind puts the MPLS header below the router's primary interface.
        for (size_t i = 0; i < 2; ++i) {
            auto* top = creator.CreateT<core::CIpv4If>(m_fx.Router(i));
            top->SetAddress(common::CIpAddress(0x01000001 + static_cast<uint32_t>(i)));
            m_fx.Router(i)->AddObject(*top, framework::RelationType(core::REL_PRIMARY_IF));
            m_tops[i] = top;
        }
        // The first router of a project gets an IPv4 VPN interface, which BGP resolves.
        EXPECT_GT(m_sample.createMplsInterfaces(m_fx.Project().GetObjectHandle()), 0);
        framework::ScriptableVec interfaces;
        m_fx.Router(0)->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
        for (framework::CScriptable* object : interfaces)
            if (static_cast<core::CMplsIf*>(object)->GetLabelResolver() == "Bgp")
                m_resolved = object->GetObjectHandle();
    }

    /// The interface whose resolver is "Bgp", while it is not freed.
    core::CMplsIf* Resolved() const { return framework::CHandleRegistry::Instance().FindT<core::CMplsIf>(m_resolved); }

    /// Binds a stream from the first router to the second through the interface.
    bool Bind(core::CMplsIf& mplsIf, bool force = false)
    {
        core::CIBinder::EndpointVec source{m_tops[0]};
        core::CIBinder::EndpointVec destination{m_tops[1]};
        core::CIBinder::InterfaceVec ifStack;
        core::CIBinder::EndpointVec endpointStack;
        uint8_t stackPosition = 0;
        uint8_t insertionIndex = 0;
        core::CIBinder::BindInfo request;
        request.srcStack = &source;
        request.dstEndpoints = &destination;
        request.encapsulator = &mplsIf;
        request.ifStack = &ifStack;
        request.stackPosition = &stackPosition;
        request.insertionIndex = &insertionIndex;
        request.endpointStack = &endpointStack;
        request.force = force;
        return core::CIfManager::Instance().Bind(request);
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 2, .configs = false}};
    framework::CScriptable* m_config = nullptr;
    core::CIpv4If* m_tops[2] = {};
    framework::ObjectHandle m_resolved = 0;
};

// Catches a binder that registers no unbind delegate, or one that keeps its
// helper: after the interface manager unbinds the interface, the interface
// carries no helper of the sample, and it binds again afterwards.
TEST_F(SampleMplsBinderTest, UnbindThroughTheInterfaceManagerFreesTheHelper)
{
    core::CMplsIf* mplsIf = Resolved();
    ASSERT_NE(mplsIf, nullptr);
    ASSERT_TRUE(Bind(*mplsIf));
    ASSERT_NE(mplsIf->GetINetworkInterfaceInfo(), nullptr);

    EXPECT_TRUE(core::CIfManager::Instance().UnBind(*mplsIf));
    EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
    // A second unbind finds nothing to free.
    EXPECT_TRUE(core::CIfManager::Instance().UnBind(*mplsIf));

    EXPECT_TRUE(Bind(*mplsIf));
    EXPECT_NE(mplsIf->GetINetworkInterfaceInfo(), nullptr);
}

struct DeletionRow {
    const char* name;
    enum Way { CONFIGURATION, CONFIGURATION_BY_COMMAND, ROUTER } way;
};

class SampleMplsBinderDeletionTest : public SampleMplsBinderTest, public ::testing::WithParamInterface<DeletionRow> {};

// Catches an OnMarkDelete that erases the configuration's map entries but
// keeps the helpers made for it, which hold the deleted configuration: the
// interface, deleted with the configuration or left behind, carries no
// helper afterwards.
TEST_P(SampleMplsBinderDeletionTest, DeletingTheConfigurationFreesItsHelpers)
{
    core::CMplsIf* mplsIf = Resolved();
    ASSERT_NE(mplsIf, nullptr);
    ASSERT_TRUE(Bind(*mplsIf));
    ASSERT_NE(mplsIf->GetINetworkInterfaceInfo(), nullptr);

    switch (GetParam().way) {
    case DeletionRow::CONFIGURATION:
        m_config->MarkDelete();
        break;
    case DeletionRow::CONFIGURATION_BY_COMMAND: {
        // kelvane's delete delegate deletes the interface with it.
        auto* command = framework::CScriptableCreator().CreateT<framework::CDeleteCommand>();
        command->GetConfigList().Add(m_config->GetObjectHandle());
        command->Execute();
        command->MarkDelete();
        EXPECT_TRUE(mplsIf->IsDeleted());
        break;
    }
    case DeletionRow::ROUTER:
        m_fx.Router(0)->MarkDelete();
        break;
    }
    EXPECT_TRUE(m_config->IsDeleted());
    EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Deletions, SampleMplsBinderDeletionTest,
                         ::testing::Values(DeletionRow{"ConfigurationMarkedDeleted", DeletionRow::CONFIGURATION},
                                           DeletionRow{"ConfigurationDeletedByCommand",
                                                       DeletionRow::CONFIGURATION_BY_COMMAND},
                                           DeletionRow{"RouterMarkedDeleted", DeletionRow::ROUTER}),
                         test::RowName);

// Catches a helper that outlives its configuration: once the configuration
// is freed, a forced static bind of the interface it resolved would ask the
// freed configuration to let the interface go. The interface is bound
// statically instead.
TEST_F(SampleMplsBinderTest, ForcedStaticBindAfterTheConfigurationIsFreedBindsStatically)
{
    core::CMplsIf* mplsIf = Resolved();
    ASSERT_NE(mplsIf, nullptr);
    ASSERT_TRUE(Bind(*mplsIf));
    m_config->MarkDelete();
    m_config = nullptr;
    framework::CScriptable::PurgeDeleted();

    mplsIf->SetLabelResolver("Static");
    EXPECT_TRUE(Bind(*mplsIf, true));
    EXPECT_NE(mplsIf->GetINetworkInterfaceInfo(), nullptr);
}

} // namespace
} // namespace zel::host
