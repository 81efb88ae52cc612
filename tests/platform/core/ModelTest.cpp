/*
 * Tests the core object model: the metaclass registry entries with their names, parents and
 * creatability, type checks along the class chain, and the attribute and relation registrations.
 * They also check which way relations are walked between ports, physical ports, groups and
 * routers, the chassis/slot/port text form, per-stack reconfiguration estimates, protocol config
 * and MplsIf defaults, dirty tracking, VPN site dirty handlers and the scriptable locator. Most
 * tests build a fresh ProjectFixture, whose project holds routers, ports, a port group and
 * configurations. Objects are made through CScriptableCreator under a parent, and relations are
 * added with AddObject and walked with GetObject or GetObjects.
 */
#include <gtest/gtest.h>

#include "ProjectFixture.h"
#include "core/Attributes.h"
#include "core/Host.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/NetworkBlock.h"
#include "core/ScriptableLocator.h"
#include "core/VpnIdGroup.h"
#include "core/VpnSiteInfo.h"
#include "core/VpnSiteInfoForTest.h"
#include "core/WaitOnScriptablesCommand.h"
#include "framework/PlatformMeta.h"

namespace zel::core {
namespace {

using framework::RelationType;
using framework::ScriptableVec;

// Every class is registered under its id and name with the right parent, so
// that IsTypeOf and creation by id work; abstract bases refuse creation.
TEST(CoreMetaClasses, IdsNamesParentsAndCreatability)
{
    struct Row {
        framework::ClassId id;
        const char* name;
        framework::ClassId parent;
        bool creatable;
    };
    // Each row gives a class id, its registered name, its direct parent class and whether the
    // creator may make it.
    const Row rows[] = {
        {CORE_ProtocolConfig, "ProtocolConfig", framework::CScriptable::CLASS_ID, false},
        {CORE_Host, "Host", framework::CScriptable::CLASS_ID, true},
        {CORE_Router, "Router", framework::CScriptable::CLASS_ID, true},
        {CORE_NetworkEndpoint, "NetworkEndpoint", framework::CScriptable::CLASS_ID, false},
        {CORE_NetworkInterface, "NetworkInterface", CORE_NetworkEndpoint, true},
        {CORE_NetworkBlock, "NetworkBlock", CORE_NetworkEndpoint, true},
        {CORE_EmulatedIf, "EmulatedIf", CORE_NetworkInterface, true},
        {CORE_MplsIf, "MplsIf", CORE_EmulatedIf, true},
        {CORE_Ipv4If, "Ipv4If", CORE_EmulatedIf, true},
        {CORE_Ipv6If, "Ipv6If", CORE_EmulatedIf, true},
        {CORE_BindInfo, "BindInfo", framework::CScriptable::CLASS_ID, false},
        {CORE_MplsBindInfo, "MplsBindInfo", CORE_BindInfo, true},
        {CORE_VpnIdGroup, "VpnIdGroup", framework::CScriptable::CLASS_ID, true},
        {CORE_VpnSiteInfo, "VpnSiteInfo", framework::CScriptable::CLASS_ID, false},
        {CORE_Port, "Port", framework::CScriptable::CLASS_ID, true},
        {CORE_PhysicalPortGroup, "PhysicalPortGroup", framework::CScriptable::CLASS_ID, true},
        {CORE_PhysicalPort, "PhysicalPort", framework::CScriptable::CLASS_ID, true},
        {CORE_WaitCommand, "WaitCommand", framework::CCommand::CLASS_ID, false},
        {CORE_WaitOnScriptablesCommand, "WaitOnScriptablesCommand", CORE_WaitCommand, false},
    };
    test::ProjectFixture fx;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(row.id);
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->GetName(), row.name);
        EXPECT_EQ(framework::CMetaClassManager::Instance().GetClass(row.name), meta);
        ASSERT_NE(meta->GetParent(), nullptr);
        EXPECT_EQ(meta->GetParent()->GetClassId(), row.parent);
        // A class that cannot be created must make the creator throw CZelLogicError, not return an
        // object.
        if (!row.creatable) {
            EXPECT_THROW(framework::CScriptableCreator().Create(row.id, &fx.Project()), framework::CZelLogicError);
            continue;
        }
        // A created object is of its own class and of its parent class, and its parent is the
        // object passed to the creator.
        framework::CScriptable* object = framework::CScriptableCreator().Create(row.id, &fx.Project());
        EXPECT_TRUE(object->IsTypeOf(row.id));
        EXPECT_TRUE(object->IsTypeOf(row.parent));
        EXPECT_EQ(object->GetParent(), &fx.Project());
    }
}

// A type check holds for the class and every ancestor up to the root, and
// for no sibling, cousin or descendant class.
TEST(CoreMetaClasses, IsTypeOfFollowsTheWholeClassChainOnly)
{
    test::ProjectFixture fx;
    const framework::CMetaClass* emulated = framework::CMetaClassManager::Instance().GetClass(CORE_EmulatedIf);
    ASSERT_NE(emulated, nullptr);
    // Only EmulatedIf and its ancestors, up to CScriptable, answer true; classes derived from it
    // and classes in other branches answer false.
    const std::pair<framework::ClassId, bool> rows[] = {
        {CORE_EmulatedIf, true},
        {CORE_NetworkInterface, true},
        {CORE_NetworkEndpoint, true},
        {framework::CScriptable::CLASS_ID, true},
        {CORE_MplsIf, false},
        {CORE_Ipv4If, false},
        {CORE_NetworkBlock, false},
        {CORE_Router, false},
        {framework::CCommand::CLASS_ID, false},
    };
    for (const auto& [id, expected] : rows)
        EXPECT_EQ(emulated->IsTypeOf(id), expected) << std::hex << id;
}

TEST(CoreMetaClasses, AttributesCarryTheirTypeIds)
{
    // Each attribute reports a fixed type id and name; RequireApplyToIL gives "true" as its value
    // text.
    EXPECT_EQ(AttributeSequenceable().GetTypeId(), 0x0100001Bu);
    EXPECT_STREQ(AttributeSequenceable().GetName(), "Sequenceable");
    EXPECT_EQ(AttributeRequireApplyToIL().GetTypeId(), 0x01000019u);
    EXPECT_EQ(AttributeRequireApplyToIL().GetValueAsString(), "true");
}

TEST(CoreRelations, RegisteredWithTheFramework)
{
    for (uint32_t id : {REL_PHYSICAL_PORT, REL_AFFILIATED_PORT, REL_USES_IF, REL_VPN_SITE_INFO})
        EXPECT_NE(framework::CRelationManager::Instance().FindRelationType(id), nullptr) << id;
}

// The plug-in walks port -> physical port (direction 1), physical port ->
// port (0), group -> physical ports (children), router -> port (0) and
// port -> routers (1). A wrong direction finds nothing.
TEST(CoreRelations, DirectionsThePlugInFollows)
{
    test::ProjectFixture fx;
    CPort* port = fx.Port(0);
    // The port reaches its physical port only by walking REL_PHYSICAL_PORT backward; the forward
    // walk on the next line finds nothing.
    auto* physical = dynamic_cast<CPhysicalPort*>(
        port->GetObject(CPhysicalPort::CLASS_ID, RelationType(REL_PHYSICAL_PORT, RelationType::BACKWARD)));
    ASSERT_NE(physical, nullptr);
    EXPECT_EQ(port->GetObject(CPhysicalPort::CLASS_ID, RelationType(REL_PHYSICAL_PORT)), nullptr);
    EXPECT_EQ(physical->GetObject(CPort::CLASS_ID, RelationType(REL_PHYSICAL_PORT)), port);
    EXPECT_EQ(physical->GetPort(), port);
    EXPECT_EQ(physical->GetPortGroup(), &fx.Group());

    ScriptableVec groupPorts;
    fx.Group().GetObjects(groupPorts, CPhysicalPort::CLASS_ID);
    ASSERT_EQ(groupPorts.size(), 2u);
    EXPECT_EQ(static_cast<CPhysicalPort*>(groupPorts[1])->GetPort(), fx.Port(1));

    EXPECT_EQ(fx.Router(0)->GetObject(CPort::CLASS_ID, RelationType(REL_AFFILIATED_PORT)), port);
    EXPECT_EQ(fx.Router(0)->GetAffiliatedPort(), port);
    // A second router affiliated to the same port; the backward walk from the port returns both
    // routers in the order they were created.
    CRouter* second = fx.AddRouter(port, "Router 1b");
    ScriptableVec routers;
    port->GetObjects(routers, CRouter::CLASS_ID, RelationType(REL_AFFILIATED_PORT, RelationType::BACKWARD));
    EXPECT_EQ(routers, (ScriptableVec{fx.Router(0), second}));

    // Both a port and its physical port are messengers of that port.
    EXPECT_EQ(static_cast<Messenger*>(port)->GetMessengerPort(), port);
    // The physical port is reached through its CScriptable base and cross-cast to Messenger, and
    // it still reports the port as its messenger port.
    EXPECT_EQ(dynamic_cast<Messenger*>(static_cast<framework::CScriptable*>(physical))->GetMessengerPort(), port);
}

TEST(CoreModel, ChassisSlotPortText)
{
    struct Row {
        const char* text;
        const char* chassis;
        int slot;
        int port;
    };
    // Only "//chassis/slot/port" with numeric slot and port is parsed. Text without the leading
    // "//", or with a slot that is not a number, is kept whole as the chassis, with slot and port
    // set to 0.
    const Row rows[] = {
        {"//10.0.0.1/1/2", "10.0.0.1", 1, 2},
        {"//chassis-a/12/34", "chassis-a", 12, 34},
        {"10.0.0.1/1/2", "10.0.0.1/1/2", 0, 0},
        {"//10.0.0.1/x/2", "//10.0.0.1/x/2", 0, 0},
    };
    for (const Row& row : rows) {
        const CChassisSlotPort csp = CChassisSlotPort::FromString(row.text);
        EXPECT_EQ(csp.GetChassis(), row.chassis) << row.text;
        EXPECT_EQ(csp.GetSlot(), row.slot) << row.text;
        EXPECT_EQ(csp.GetPort(), row.port) << row.text;
    }
    test::ProjectFixture fx;
    EXPECT_EQ(fx.Port(1)->GetLocation().ToString(), "//10.0.0.1/1/2");
}

TEST(CoreModel, PortGroupKeepsAnEstimatePerStack)
{
    test::ProjectFixture fx;
    // A stack with no estimate reads 0 and reports none; setting stacks 0 and 3 leaves stack 1 at
    // 0.
    EXPECT_EQ(fx.Group().GetEstimatedReconfigTime(0), 0u);
    EXPECT_FALSE(fx.Group().HasEstimatedReconfigTime(0));
    fx.Group().SetEstimatedReconfigTime(0, 12);
    fx.Group().SetEstimatedReconfigTime(3, 4);
    EXPECT_EQ(fx.Group().GetEstimatedReconfigTime(0), 12u);
    EXPECT_EQ(fx.Group().GetEstimatedReconfigTime(3), 4u);
    EXPECT_EQ(fx.Group().GetEstimatedReconfigTime(1), 0u);
}

TEST(CoreModel, ProtocolConfigDefaultsAndRouterStatusHook)
{
    test::ProjectFixture fx;
    test::CTestProtocolConfig* config = fx.Config(0);
    EXPECT_TRUE(config->IsTypeOf(CProtocolConfig::CLASS_ID));
    EXPECT_FALSE(config->m_started);
    EXPECT_TRUE(config->EstablishProtocol());
    EXPECT_EQ(config->m_establishCount, 1);
    // Passing true makes the last start/stop status read 1.
    config->SetCommandStatusOnStartStopProtocol(true);
    EXPECT_EQ(config->GetLastStartStopStatus(), 1);
    EXPECT_TRUE(fx.Router(0)->OnProtocolCommandStatusChange());
    EXPECT_EQ(fx.Router(0)->GetProtocolCommandStatusChangeCount(), 1);

    auto* netIf = framework::CScriptableCreator().CreateT<CIpv4If>(fx.Router(0));
    // A configuration's associated endpoints are the interfaces it uses through REL_USES_IF.
    config->AddObject(*netIf, RelationType(REL_USES_IF));
    ScriptableVec endpoints;
    config->GetAssociatedEndpoints(endpoints);
    EXPECT_EQ(endpoints, ScriptableVec{netIf});
}

TEST(CoreModel, MplsIfKeepsWhatWasLastSet)
{
    test::ProjectFixture fx;
    auto* mplsIf = framework::CScriptableCreator().CreateT<CMplsIf>(fx.Router(0));
    // A new MplsIf is a range with one interface per lower interface.
    EXPECT_TRUE(mplsIf->GetIsRange());
    EXPECT_EQ(mplsIf->GetIfCountPerLowerIf(), 1u);
    mplsIf->SetLabelResolver("Ldp");
    // A negative step and a label added to the list are kept as given.
    mplsIf->SetLabelStep(-1);
    mplsIf->GetLabelList().Add(1048576);
    mplsIf->SetMplsBindCount(7);
    mplsIf->SetInterfaceBound(true);
    EXPECT_EQ(mplsIf->GetLabelResolver(), "Ldp");
    EXPECT_EQ(mplsIf->GetLabelStep(), -1);
    EXPECT_EQ(mplsIf->GetLabelList().Count(), 1u);
    EXPECT_EQ(mplsIf->GetMplsBindCount(), 7u);
    EXPECT_TRUE(mplsIf->GetInterfaceBound());
    // The property found by this id on the class is named LabelResolver.
    EXPECT_EQ(mplsIf->GetMetaClass().FindProperty(0x01011002)->GetName(), "LabelResolver");
}

// A new object counts as dirty until applied; a change makes it dirty
// again, and with checkChildren a dirty child counts.
TEST(CoreModel, ObjectDirtyFollowsCreationAndChanges)
{
    test::ProjectFixture fx;
    CRouter* router = fx.Router(0);
    EXPECT_TRUE(router->IsObjectDirty());
    // The router counts as dirty until both its dirty flag and its object state are cleared, and
    // the same holds for its configuration; only then is the router clean with children checked.
    router->SetDirty(false);
    router->SetObjectState(framework::STATE_CLEAN);
    fx.Config(0)->SetDirty(false);
    fx.Config(0)->SetObjectState(framework::STATE_CLEAN);
    EXPECT_FALSE(router->IsObjectDirty(true));
    // Renaming the child makes only the child dirty, so the router is clean on its own but dirty
    // once checkChildren is passed.
    fx.Config(0)->SetName("changed");
    EXPECT_FALSE(router->IsObjectDirty());
    EXPECT_TRUE(router->IsObjectDirty(true));
}

// A test subclass of CVpnSiteInfo, registered with one U32 property, Key, so that a property
// change can be made to reach the site's dirty handlers.
class CTestVpnSite : public CVpnSiteInfo {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF02000;
    static constexpr framework::PropId PROP_KEY = 0x0FF02001;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        // The static local builds and registers the metaclass once, on the first call.
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "TestVpnSite", &CVpnSiteInfo::GetMetaClassStatic(), &framework::CreatePlatformObject<CTestVpnSite>,
            &framework::DestroyPlatformObject,
            {framework::PlatformProp::Value<uint32_t>(PROP_KEY, "Key", framework::TYPE_U32, 1)});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CTestVpnSite() = default;
};

// The dirty handlers reach the changed site and make its endpoints dirty;
// a member registration serves only its own site.
TEST(CoreModel, VpnSiteDirtyHandlersMarkEndpoints)
{
    test::ProjectFixture fx;
    // Called before creation, so the class is registered before the creator is asked to make it by
    // type.
    CTestVpnSite::GetMetaClassStatic();
    auto* site = framework::CScriptableCreator().CreateT<CTestVpnSite>(&fx.Project());
    auto* other = framework::CScriptableCreator().CreateT<CTestVpnSite>(&fx.Project());
    auto* endpoint = framework::CScriptableCreator().CreateT<CIpv4If>(fx.Router(0));
    endpoint->AddObject(*site, RelationType(REL_VPN_SITE_INFO));
    endpoint->SetDirty(false);

    const framework::CMetaProperty* key = site->GetMetaClass().FindProperty(CTestVpnSite::PROP_KEY);
    // FindProperty gives a const property, hence the cast. The handler is registered for this site
    // instance only, so the change to other just below records no call.
    const_cast<framework::CMetaProperty*>(key)->RegisterOnModified(
        site, framework::OnModifiedDelegate(fastdelegate::MakeDelegate(site, &CVpnSiteInfo::EndpointDirtyHandler)));
    other->Set(CTestVpnSite::PROP_KEY, uint32_t{5});
    EXPECT_TRUE(CVpnSiteInfoForTest::GetDirtyCalls().empty());
    // Changing the site's key calls its member handler once, with the site's handle and the
    // property id. The handler makes the related endpoint dirty again, after it was cleared above.
    site->Set(CTestVpnSite::PROP_KEY, uint32_t{5});
    ASSERT_EQ(CVpnSiteInfoForTest::GetDirtyCalls().size(), 1u);
    EXPECT_EQ(CVpnSiteInfoForTest::GetDirtyCalls()[0].site, site->GetObjectHandle());
    EXPECT_EQ(CVpnSiteInfoForTest::GetDirtyCalls()[0].id, CTestVpnSite::PROP_KEY);
    EXPECT_FALSE(CVpnSiteInfoForTest::GetDirtyCalls()[0].fromStaticHandler);
    EXPECT_TRUE(endpoint->IsDirty());

    // The static entry point can be called directly for any site, and the call is recorded as
    // coming from the static handler.
    CVpnSiteInfo::OnEndpointDirty(other, CTestVpnSite::PROP_KEY);
    EXPECT_TRUE(CVpnSiteInfoForTest::GetDirtyCalls().back().fromStaticHandler);
    EXPECT_EQ(CVpnSiteInfoForTest::GetDirtyCalls().back().site, other->GetObjectHandle());
}

// The locator follows the relation as seen from the located objects: the
// port's own children, and the configurations of the routers affiliated to it.
TEST(CoreLocator, FindsObjectsUnderAndRelatedToTheRoot)
{
    test::ProjectFixture fx;
    auto* portLevel = fx.AddProtocolConfig(fx.Port(0), "Port level");
    ScriptableVec found;
    CScriptableLocator& locator = CScriptableLocator::Instance();
    // Walking parent-child backward from the port finds the configurations that are the port's own
    // children.
    EXPECT_TRUE(locator.GetObjects(found, CProtocolConfig::CLASS_ID, fx.Port(0),
                                   RelationType(RelationType::PARENT_CHILD, RelationType::BACKWARD)));
    EXPECT_EQ(found, ScriptableVec{portLevel});
    // found is not cleared, so this call appends: the configuration of the router affiliated to
    // the port follows the earlier result.
    EXPECT_TRUE(locator.GetObjects(found, CProtocolConfig::CLASS_ID, fx.Port(0), RelationType(REL_AFFILIATED_PORT)));
    EXPECT_EQ(found, (ScriptableVec{portLevel, fx.Config(0)}));

    found.clear();
    // With no relation given, the search from the project finds all three configurations; a null
    // root finds nothing and returns false.
    EXPECT_TRUE(locator.GetObjects(found, CProtocolConfig::CLASS_ID, &fx.Project()));
    EXPECT_EQ(found, (ScriptableVec{portLevel, fx.Config(0), fx.Config(1)}));
    EXPECT_FALSE(locator.GetObjects(found, CProtocolConfig::CLASS_ID, nullptr));
}

} // namespace
} // namespace zel::core
