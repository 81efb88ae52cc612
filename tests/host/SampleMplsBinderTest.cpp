// The sample plug-in's "Bgp" binder as the host's interface manager drives
// it: binding a stream to an interface whose resolver is "Bgp" gives the
// interface the sample's information helper; unbinding the interface, or
// deleting the configuration that resolves it, frees that helper (it
// detaches itself from the interface as it goes). What the host's code
// deletes during a bind or during the sample's creation of the interfaces is
// neither read nor handed back. The installed routing plug-in and the sample
// built against it are loaded into this process, as the host loads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "FreeSweepForTest.h"
#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "RowName.h"
#include "core/EmulatedIf.h"
#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "core/VpnSiteInfo.h"
#include "framework/Command.h"

namespace zel::host {
namespace {

/// What a bind hands back.
struct BindOutput {
    core::CIBinder::InterfaceVec ifStack;
    core::CIBinder::EndpointVec endpointStack;
    core::CIBinder::InterfaceVec routerIfStack;
    bool Empty() const { return ifStack.empty() && endpointStack.empty() && routerIfStack.empty(); }
};

/// The class of the sample's router configuration, which the loaded sample registers.
framework::ClassId SampleConfigClass()
{
    CLoadedSample::Instance();
    const framework::CMetaClass* configClass = framework::CMetaClassManager::Instance().GetClass("SampleRouterConfig");
    if (!configClass)
        throw std::runtime_error("the sample's router configuration class is not registered");
    return configClass->GetClassId();
}

/// Two routers of a project, the first with the sample's BGP configuration,
/// each with a primary IPv4 interface, and the project's MPLS interfaces
/// made by the sample.
class CBindScene {
public:
    CBindScene()
    {
        framework::CScriptableCreator creator;
        m_config = creator.Create(SampleConfigClass(), m_fx.Router(0));
        m_config->SetName("Bgp 1");
        // A bind puts the MPLS header below the router's primary interface,
        // and stacks the first router's Ethernet below it.
        for (size_t i = 0; i < 2; ++i) {
            auto* top = creator.CreateT<core::CIpv4If>(m_fx.Router(i));
            top->SetAddress(common::CIpAddress(0x01000001 + static_cast<uint32_t>(i)));
            m_fx.Router(i)->AddObject(*top, framework::RelationType(core::REL_PRIMARY_IF));
            m_tops[i] = top;
        }
        auto* ethernet = creator.CreateT<core::CEmulatedIf>(m_fx.Router(0));
        m_tops[0]->AddObject(*ethernet, framework::RelationType(core::REL_STACKED_ON));
        m_ethernet = ethernet->GetObjectHandle();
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
        BindOutput output;
        return Bind(mplsIf, output, false, force);
    }
    bool Bind(core::CMplsIf& mplsIf, BindOutput& output, bool rebuild, bool force = false)
    {
        core::CIBinder::EndpointVec source{m_tops[0]};
        core::CIBinder::EndpointVec destination{m_tops[1]};
        uint8_t stackPosition = 0;
        uint8_t insertionIndex = 0;
        core::CIBinder::BindInfo request;
        request.srcStack = &source;
        request.dstEndpoints = &destination;
        request.encapsulator = &mplsIf;
        request.ifStack = &output.ifStack;
        request.stackPosition = &stackPosition;
        request.insertionIndex = &insertionIndex;
        request.endpointStack = &output.endpointStack;
        request.routerIfStack = &output.routerIfStack;
        request.rebuild = rebuild;
        request.force = force;
        return core::CIfManager::Instance().Bind(request);
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 2, .configs = false}};
    framework::CScriptable* m_config = nullptr;
    core::CIpv4If* m_tops[2] = {};
    framework::ObjectHandle m_ethernet = 0;
    framework::ObjectHandle m_resolved = 0;
};

class SampleMplsBinderTest : public ::testing::Test, protected CBindScene {};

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

/// The project's objects by their address, taken while each lives: what a
/// bind hands back is named by handle even once it is freed.
std::map<const framework::CScriptable*, framework::ObjectHandle> KnownObjects(const framework::CScriptable& root)
{
    std::map<const framework::CScriptable*, framework::ObjectHandle> known{{&root, root.GetObjectHandle()}};
    framework::ScriptableVec children;
    root.GetObjects(children);
    for (const framework::CScriptable* child : children)
        known.merge(KnownObjects(*child));
    return known;
}

/// Whether the object of the handle exists and is not marked deleted.
bool IsLive(framework::ObjectHandle handle)
{
    const framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
    return object && !object->IsDeleted();
}

/// Each victim of the table, freed and marked deleted.
template <class Victim, size_t N>
auto VictimRows(const Victim (&victims)[N])
{
    return ::testing::Combine(::testing::ValuesIn(victims), ::testing::Values(test::EnumVictimState::FREED,
                                                                              test::EnumVictimState::MARKED_DELETED));
}

/// "<victim>Freed" or "<victim>MarkedDeleted".
constexpr auto VictimRowName = [](const auto& info) {
    return std::string(std::get<0>(info.param).name) + test::VictimStateName(std::get<1>(info.param));
};

/// An object that the host's bind-count setter may delete during a bind.
struct BindVictim {
    const char* name;
    framework::ObjectHandle (*handle)(const CBindScene& scene);
};

const BindVictim s_bindVictims[] = {
    {"Interface", [](const CBindScene& scene) { return scene.m_resolved; }},
    {"Router", [](const CBindScene& scene) { return scene.m_fx.Router(0)->GetObjectHandle(); }},
    {"Configuration", [](const CBindScene& scene) { return scene.m_config->GetObjectHandle(); }},
    {"RouterIpv4", [](const CBindScene& scene) { return scene.m_tops[0]->GetObjectHandle(); }},
    {"RouterEthernet", [](const CBindScene& scene) { return scene.m_ethernet; }},
};

void PrintTo(const BindVictim& victim, std::ostream* out)
{
    *out << victim.name;
}

using BindVictimRow = std::tuple<BindVictim, test::EnumVictimState>;

class SampleMplsBinderVictimTest : public ::testing::TestWithParam<BindVictimRow> {};

// Catches a bind that holds the interface, its router, its configuration or
// what it stacks across the host's bind-count setter, which may delete any
// of them: a bind that succeeds hands back live objects only, for a live
// interface, with its helper made for a live configuration; one refused
// leaves the stacks as given.
TEST_P(SampleMplsBinderVictimTest, WhatTheBindCountSetterDeletesIsNotHandedBack)
{
    const auto& [victim, state] = GetParam();
    const size_t runs = test::FreeEachPointInTurnForTest(
        {test::EnumFreePoint::CALL_OUT, state}, [&](test::CFreePointForTest& point) {
            CBindScene scene;
            core::CMplsIf* mplsIf = scene.Resolved();
            ASSERT_NE(mplsIf, nullptr);
            const auto known = KnownObjects(scene.m_fx.Project());
            const framework::ObjectHandle config = scene.m_config->GetObjectHandle();
            BindOutput output;
            point.Arm(victim.handle(scene));
            const bool bound = scene.Bind(*mplsIf, output, true);
            point.Disarm();
            if (!bound) {
                EXPECT_TRUE(output.Empty());
                return;
            }
            EXPECT_TRUE(IsLive(scene.m_resolved));
            EXPECT_TRUE(IsLive(config));
            const auto expectLive = [&](const auto& stack) {
                for (const framework::CScriptable* object : stack) {
                    const auto it = known.find(object);
                    EXPECT_TRUE(it != known.end() && IsLive(it->second));
                }
            };
            expectLive(output.ifStack);
            expectLive(output.endpointStack);
            expectLive(output.routerIfStack);
        });
    EXPECT_GE(runs, 1u);
}

INSTANTIATE_TEST_SUITE_P(Victims, SampleMplsBinderVictimTest, VictimRows(s_bindVictims), VictimRowName);

/// Two routers of a project, each with the sample's BGP configuration, and
/// the handle of the last object made for them: the objects made after it
/// have the handles after it, in turn.
class CCreationScene {
public:
    CCreationScene()
    {
        for (size_t i = 0; i < 2; ++i)
            m_last = framework::CScriptableCreator().Create(SampleConfigClass(), m_fx.Router(i))->GetObjectHandle();
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.ports = 2, .configs = false}};
    framework::ObjectHandle m_last = 0;
};

/// The first object of the class made after the handle that is not deleted
/// when the point comes, or 0.
framework::VictimAtPointForTest FirstMadeAfter(framework::ObjectHandle last, framework::ClassId classId)
{
    // Far more objects than a creation of the scene's interfaces makes.
    constexpr framework::ObjectHandle SCANNED = 4096;
    return [last, classId] {
        for (framework::ObjectHandle handle = last + 1; handle <= last + SCANNED; ++handle) {
            const framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
            if (object && !object->IsDeleted() && object->IsTypeOf(classId))
                return handle;
        }
        return framework::ObjectHandle{0};
    };
}

/// An object that code the creation of the MPLS interfaces calls may delete.
struct CreationVictim {
    const char* name;
    framework::VictimAtPointForTest (*victim)(const CCreationScene& scene);
};

void PrintTo(const CreationVictim& victim, std::ostream* out)
{
    *out << victim.name;
}

framework::VictimAtPointForTest HandleVictim(framework::ObjectHandle handle)
{
    return [handle] { return handle; };
}

/// The first router gets a VPN interface and the port's site, the second a
/// label block only; the commands are made in the run.
const CreationVictim s_creationVictims[] = {
    {"Port1", [](const CCreationScene& scene) { return HandleVictim(scene.m_fx.Port(0)->GetObjectHandle()); }},
    {"Port2", [](const CCreationScene& scene) { return HandleVictim(scene.m_fx.Port(1)->GetObjectHandle()); }},
    {"Router1", [](const CCreationScene& scene) { return HandleVictim(scene.m_fx.Router(0)->GetObjectHandle()); }},
    {"Router2", [](const CCreationScene& scene) { return HandleVictim(scene.m_fx.Router(1)->GetObjectHandle()); }},
    {"Configuration1",
     [](const CCreationScene& scene) {
         return HandleVictim(scene.m_fx.Router(0)->GetObject(core::CProtocolConfig::CLASS_ID)->GetObjectHandle());
     }},
    {"Site", [](const CCreationScene& scene) { return FirstMadeAfter(scene.m_last, core::CVpnSiteInfo::CLASS_ID); }},
    {"Command",
     [](const CCreationScene& scene) { return FirstMadeAfter(scene.m_last, framework::CCommand::CLASS_ID); }},
};

using CreationVictimRow = std::tuple<CreationVictim, test::EnumVictimState>;

class SampleMplsCreationVictimTest : public ::testing::TestWithParam<CreationVictimRow> {};

// Catches a creation that holds a port, a router, the site it made or one
// of its commands across a property set or a command's run (the change
// delegates and what the commands call may delete any of them): freed, it
// is read; marked deleted, a router joins the site.
TEST_P(SampleMplsCreationVictimTest, WhatTheCodeCalledDeletesIsPassedOver)
{
    const auto& [victim, state] = GetParam();
    const size_t runs = test::FreeEachPointInTurnForTest(
        {test::EnumFreePoint::CALL_OUT, state},
        [&](test::CFreePointForTest& point) {
            CCreationScene scene;
            const framework::ObjectHandle routers[] = {scene.m_fx.Router(0)->GetObjectHandle(),
                                                       scene.m_fx.Router(1)->GetObjectHandle()};
            point.Arm(victim.victim(scene));
            scene.m_sample.createMplsInterfaces(scene.m_fx.Project().GetObjectHandle());
            point.Disarm();
            for (size_t i = 0; i < 2; ++i) {
                const framework::CScriptable* router = framework::CHandleRegistry::Instance().Find(routers[i]);
                const framework::CScriptable* site =
                    router ? router->GetObject(core::CVpnSiteInfo::CLASS_ID,
                                               framework::RelationType(core::REL_VPN_SITE_INFO))
                           : nullptr;
                EXPECT_FALSE(router && !router->IsDeleted() && site && site->IsDeleted()) << "router " << i + 1;
            }
        },
        1000);
    EXPECT_GE(runs, 1u);
}

INSTANTIATE_TEST_SUITE_P(Victims, SampleMplsCreationVictimTest, VictimRows(s_creationVictims), VictimRowName);

} // namespace
} // namespace zel::host
