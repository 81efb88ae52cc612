/*
 * Tests how the wizard's route-generation parameters act on routers, ports, interfaces and network
 * blocks. Each test gets a fresh test wizard from the fixture, which can also relate new routers
 * to it as selected routers and attach interfaces to those routers. Two local meta classes stand
 * in for parameters of neither address family and for a protocol's route-block object. The
 * deletion tests watch the progress statuses and, during their yields, free or mark deleted the
 * very objects the call is walking.
 */
#include "routegen/ProtocolRouteGenParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RouteGenTestSupport.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/NetworkBlock.h"
#include "core/Phy.h"
#include "core/Port.h"
#include "core/Host.h"
#include "core/Router.h"
#include "frame/CommandStatusUpdater.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/LoggerForTest.h"
#include "framework/TaskManager.h"
#include "model/RouteParams.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/RouteGenSetDefaultsCommand.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizRouteAssignmentIpv4.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// Route-generation parameters of neither family.
class COtherRouteGenParams : public CRouteGenParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FF9000, OtherRouteGenParams)
    std::string GetRouteAddrClassDescription() override { return "Other"; }
    uint8_t GetPrefixLengthStart() const override { return 24; }
    uint8_t GetPrefixLengthEnd() const override { return 24; }
    uint8_t GetMaxAllowedPrefixLength() const override { return 32; }
    // Throws, so any test using these parameters must stay on paths that never read the
    // distribution; the family checks below only look at the type.
    CollectionProperty<double>& GetPrefixLengthDist() override { throw CZelLogicError("none"); }

protected:
    // The constructor is protected, so the tests get instances through Make rather than
    // constructing them directly.
    COtherRouteGenParams() = default;
};

// The base class named here matches the CRouteGenParams base given to the definition macro below.
constexpr ClassDef s_otherDef{
    .cls = {.baseClass = "RouteGenParams"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(COtherRouteGenParams, CRouteGenParams, s_otherDef)

namespace {

class ProtocolRouteGenParamsTest : public ObjectTest {
protected:
    // A new wizard per test, so selections and children never carry over between tests.
    void SetUp() override { m_wizard = Make<CTestWizard>(); }
    core::CRouter* SelectRouter()
    {
        auto* router = Make<core::CRouter>();
        // Only routers under this relation count as selected; two calls give the "2 routers" in
        // the deletion statuses.
        m_wizard->AddObject(*router, RelationType(REL_SELECTED_ROUTER));
        return router;
    }
    template <class If>
    If* AddInterface(core::CRouter* router)
    {
        If* netIf = Make<If>();
        // The interface look-ups and the family support checks read interfaces through this
        // relation.
        router->AddObject(*netIf, RelationType(core::REL_ROUTER_INTERFACE));
        return netIf;
    }

    CTestWizard* m_wizard = nullptr;
};

} // namespace

// SetDefaults removes every child and restores exactly the properties that
// have a non-empty default, a subclass's own ones included.
TEST_F(ProtocolRouteGenParamsTest, SetDefaults)
{
    m_wizard->SetLabel("xyz");
    m_wizard->SetLevel(99);
    // This property has no default, so SetDefaults must leave it at 5 while the label and level go
    // back to "abc" and 7.
    m_wizard->SetNoDefault(5);
    Make<CTreeTopologyGenParams>(m_wizard);
    Make<CIpv4RouteGenParams>(m_wizard);
    m_wizard->SetDefaults();
    EXPECT_EQ(m_wizard->GetLabel(), "abc");
    EXPECT_EQ(m_wizard->GetLevel(), 7u);
    EXPECT_EQ(m_wizard->GetNoDefault(), 5u);
    ScriptableVec children;
    m_wizard->GetObjects(children);
    EXPECT_TRUE(children.empty());

    m_wizard->CreateDefaultTopology();
    // A second call checks replacement: afterwards there is still exactly one child, of the class
    // ID checked next.
    m_wizard->CreateDefaultTopology();
    m_wizard->GetObjects(children);
    ASSERT_EQ(children.size(), 1u) << "the tree replaces the old topology";
    EXPECT_TRUE(children[0]->IsTypeOf(0x0602C000));
    m_wizard->DeleteTopology();
    EXPECT_EQ(m_wizard->GetObject(0x06026000), nullptr);
}

// The port speed that weights BYSPEED, with the 100.0 fallback for a missing
// port, PHY or speed.
TEST_F(ProtocolRouteGenParamsTest, BitsPerSec)
{
    // Each step removes one fallback case: a null port, a port without a PHY and a PHY without a
    // speed all give 100.0, and only the set 1e9 is passed through.
    EXPECT_EQ(m_wizard->GetBitsPerSec(nullptr), 100.0);
    auto* port = Make<core::CPort>();
    EXPECT_EQ(m_wizard->GetBitsPerSec(port), 100.0);
    auto* phy = Make<core::CPhy>();
    port->AddObject(*phy, RelationType(core::REL_PORT_PHY));
    EXPECT_EQ(m_wizard->GetBitsPerSec(port), 100.0);
    phy->SetSpeedInBitsPerSec(1e9);
    EXPECT_EQ(m_wizard->GetBitsPerSec(port), 1e9);
    // The returned port data is owned by the caller, hence the unique_ptr; it carries the same
    // speed and no generation data.
    std::unique_ptr<CWizRouteGenPortDataRouterList> data(m_wizard->CreateWizRouteGenPortData(port));
    EXPECT_EQ(data->GetBitsPerSec(), 1e9);
    EXPECT_EQ(data->GetGenData(), nullptr);
}

// Interface look-ups by address kind, and the family support they decide.
TEST_F(ProtocolRouteGenParamsTest, InterfacesAndSupportedRouteType)
{
    // Not children of the wizard; only their type decides family support.
    auto* v4 = Make<CIpv4RouteGenParams>();
    auto* v6 = Make<CIpv6RouteGenParams>();
    auto* other = Make<COtherRouteGenParams>();
    core::CRouter* router = SelectRouter();
    EXPECT_EQ(GetRouterIpv4If(router), nullptr);
    EXPECT_FALSE(m_wizard->IsSupportedRouteType(router, v4));
    EXPECT_FALSE(m_wizard->IsSupportedRouteType(router, v6));

    auto* linkLocal = AddInterface<core::CIpv6If>(router);
    common::CIpv6Address address;
    ASSERT_TRUE(address.CopyFromString("fe80::1"));
    linkLocal->SetAddress(address);
    EXPECT_TRUE(m_wizard->IsSupportedRouteType(router, v6)) << "a link-local interface is enough";
    // The link-local address alone makes IPv6 supported, yet the global look-up skips it until
    // 2001::1 is added.
    EXPECT_EQ(GetRouterIpv6If(router), nullptr);
    auto* global = AddInterface<core::CIpv6If>(router);
    ASSERT_TRUE(address.CopyFromString("2001::1"));
    global->SetAddress(address);
    EXPECT_EQ(GetRouterIpv6If(router), global);
    EXPECT_EQ(GetRouterIpv6LinkLocalIf(router), linkLocal);

    auto* ipv4 = AddInterface<core::CIpv4If>(router);
    EXPECT_EQ(GetRouterIpv4If(router), ipv4);
    // An IPv4 interface with no address set is already enough for IPv4 support.
    EXPECT_TRUE(m_wizard->IsSupportedRouteType(router, v4));
    EXPECT_FALSE(m_wizard->IsSupportedRouteType(router, other));
}

// Objects of earlier runs: found and deleted only under the routers' child of
// the parent class, never elsewhere.
TEST_F(ProtocolRouteGenParamsTest, DeleteObjectsAndObjectsExist)
{
    const std::vector<uint32_t> classes = {core::CORE_Ipv4NetworkBlock, core::CORE_Ipv6NetworkBlock};
    // No routers are selected yet and the logger is null; the call must simply do nothing.
    m_wizard->DeleteObjects("blocks", core::CORE_Host, classes, nullptr);
    core::CRouter* a = SelectRouter();
    core::CRouter* b = SelectRouter();
    // Placed directly under the router, not under a host, so ObjectsExist ignores it and it
    // survives the deletion.
    Make<core::CIpv4NetworkBlock>(a); // not under the parent object
    EXPECT_FALSE(m_wizard->ObjectsExist(core::CORE_Host, classes));
    auto* configA = Make<core::CHost>(a);
    Make<core::CHost>(b);
    // Hosts without any block of the listed classes do not count as existing objects.
    EXPECT_FALSE(m_wizard->ObjectsExist(core::CORE_Host, classes));
    Make<core::CIpv4NetworkBlock>(configA);
    Make<core::CIpv6NetworkBlock>(configA);
    EXPECT_TRUE(m_wizard->ObjectsExist(core::CORE_Host, classes));
    auto* command = Make<CRouteGenSetDefaultsCommand>();
    RecordCommandStatuses(*command);
    {
        // The scope ends the updater before the recorded statuses are compared; the list expected
        // ends with an empty status.
        CCommandStatusUpdater updater(command);
        m_wizard->GetStatusUpdater()->SetStatusUpdater(&updater);
        LogCaptureForTest capture;
        BLLLogger* logger = BLLLoggerFactory::GetInstance()->GetLogger("test.routegen");
        // Debug must be enabled for this logger, or the summary line would not be captured.
        BLLLoggerFactoryForTest::SetEnabled("test.routegen", LOG_DEBUG, true);
        m_wizard->DeleteObjects("blocks", core::CORE_Host, classes, logger);
        EXPECT_EQ(capture.Texts("test.routegen", LOG_DEBUG), std::vector<std::string>{"Deleting blocks for 2 routers."});
    }
    // One percentage per router: with 2 routers the first gives 50 % and the second 100 %.
    EXPECT_EQ(RecordedStatuses(), (std::vector<std::string>{"Deleting blocks for 2 routers.", "Deleting blocks (50 %)",
                                                    "Deleting blocks (100 %)", ""}));
    EXPECT_FALSE(m_wizard->ObjectsExist(core::CORE_Host, classes));
    EXPECT_NE(a->GetObject(core::CORE_Ipv4NetworkBlock), nullptr) << "the router's own block stays";
}

// Catches an object of the list read after another task freed it during the
// yield of a progress status (a use after free under the sanitizer).
TEST_F(ProtocolRouteGenParamsTest, DeleteObjectsSkipsObjectsFreedDuringAStatus)
{
    /// Schedules, at its first status with a percentage, a task that frees the object.
    class CFreeingUpdater : public CStatusUpdater {
    public:
        explicit CFreeingUpdater(CScriptable* victim) : m_victim(victim) {}
        std::vector<std::string> m_texts;

    protected:
        void SetStatusImpl() override
        {
            m_texts.push_back(StatusToString());
            // The second status is the first one with a percentage, so the freeing task is
            // scheduled only then.
            if (m_texts.size() != 2)
                return;
            CScriptable* victim = m_victim;
            // The pointer is copied into the task so that it does not depend on the updater; the
            // task runs during the status's yield, before the call reaches the second router.
            CTaskManager::Instance().Schedule(0, [victim] {
                victim->MarkDelete();
                CScriptable::PurgeDeleted();
            });
        }

    private:
        CScriptable* m_victim;
    };
    const std::vector<uint32_t> classes = {core::CORE_Ipv4NetworkBlock};
    Make<core::CIpv4NetworkBlock>(Make<core::CHost>(SelectRouter()));
    // The second router's block is the victim, so the first router's block is deleted normally
    // before the freeing task runs.
    CScriptable* second = Make<core::CIpv4NetworkBlock>(Make<core::CHost>(SelectRouter()));
    CFreeingUpdater updater(second);
    m_wizard->GetStatusUpdater()->SetStatusUpdater(&updater);
    m_wizard->DeleteObjects("blocks", core::CORE_Host, classes, nullptr);
    // Detaches the local updater before it leaves scope.
    m_wizard->GetStatusUpdater()->SetStatusUpdater(nullptr);
    EXPECT_EQ(updater.m_texts, (std::vector<std::string>{"Deleting blocks for 2 routers.", "Deleting blocks (50 %)",
                                                         "Deleting blocks (100 %)"}));
    EXPECT_FALSE(m_wizard->ObjectsExist(core::CORE_Host, classes));
}

// Catches the routers or the wizard read after a task deleted them during
// a status's yield (freed: a use after free under the sanitizer; marked
// deleted: objects still deleted for a wizard that is gone). Two routers with
// two blocks each; the yields are the first status, then one per block.
TEST_F(ProtocolRouteGenParamsTest, DeleteObjectsSurvivesDeletionsDuringAStatus)
{
    struct Row {
        const char* name;
        // With false the first router is deleted instead.
        bool wizardIsVictim; // else the first router
        uint64_t atYield;
        bool purge;
        size_t firstLeft;  // live blocks of the first router after the call
        size_t secondLeft; // and of the second
    };
    const std::vector<Row> rows = {
        {"router freed at the first status", false, 1, true, 0, 0},
        {"router marked deleted at the first status", false, 1, false, 0, 0},
        {"wizard freed at the first status", true, 1, true, 2, 2},
        {"wizard marked deleted at the first status", true, 1, false, 2, 2},
        {"wizard freed at the second block's status", true, 3, true, 0, 2},
        {"wizard marked deleted at the second block's status", true, 3, false, 0, 2},
    };
    const std::vector<uint32_t> classes = {core::CORE_Ipv4NetworkBlock};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A wizard of its own per row, since some rows delete it.
        auto* wizard = Make<CTestWizard>();
        // Handles, not pointers, so objects freed during the call can be checked without reading
        // freed memory.
        std::vector<ObjectHandle> routers;
        std::vector<std::vector<ObjectHandle>> blocks;
        for (int r = 0; r < 2; ++r) {
            auto* router = Make<core::CRouter>();
            wizard->AddObject(*router, RelationType(REL_SELECTED_ROUTER));
            auto* host = Make<core::CHost>(router);
            routers.push_back(router->GetObjectHandle());
            blocks.push_back({Make<core::CIpv4NetworkBlock>(host)->GetObjectHandle(),
                              Make<core::CIpv4NetworkBlock>(host)->GetObjectHandle()});
        }
        auto* command = Make<CRouteGenSetDefaultsCommand>();
        CCommandStatusUpdater updater(command);
        wizard->GetStatusUpdater()->SetStatusUpdater(&updater);
        {
            // Armed only for this call: at yield row.atYield the chosen object is freed or, with
            // purge false, only marked deleted; Reached shows that yield came.
            const framework::FreeAtYieldForTest deletion(row.atYield,
                                                         row.wizardIsVictim ? wizard->GetObjectHandle() : routers[0],
                                                         framework::RemovalOfForTest(row.purge));
            wizard->DeleteObjects("blocks", core::CORE_Host, classes, nullptr);
            EXPECT_TRUE(deletion.Reached());
        }
        // Counts the handles that still find a live object, e.g. 2 when neither block of a router
        // was deleted.
        const auto left = [](const std::vector<ObjectHandle>& handles) {
            return static_cast<size_t>(std::count_if(handles.begin(), handles.end(), [](ObjectHandle handle) {
                return FindLiveObject<CScriptable>(handle) != nullptr;
            }));
        };
        EXPECT_EQ(left(blocks[0]), row.firstLeft);
        // Worked case atYield 3: both blocks of the first router are gone and both of the second
        // router remain.
        EXPECT_EQ(left(blocks[1]), row.secondLeft);
    }
}

// The assignment follows the parameters' family and becomes the generator's;
// parameters of neither family leave the generator as it was.
TEST_F(ProtocolRouteGenParamsTest, CreateRouteAssignment)
{
    auto* v4 = Make<CIpv4RouteGenParams>(m_wizard);
    auto* other = Make<COtherRouteGenParams>(m_wizard);
    CWizRouteGenerator generator;
    // Neither family: no assignment is made, and the generator keeps its null assignment and
    // parameters.
    EXPECT_EQ(m_wizard->CreateRouteAssignment(&generator, other), nullptr);
    EXPECT_EQ(generator.GetRouteAssignment(), nullptr);
    EXPECT_EQ(generator.GetRouteParams(), nullptr);

    v4->InitWizRouteGeneratorParams(&generator);
    // The caller owns the assignment here, while the generator only reports it as its own.
    std::unique_ptr<CWizRouteAssignment> assignment(m_wizard->CreateRouteAssignment(&generator, v4));
    auto* ipv4 = dynamic_cast<CWizRouteAssignmentIpv4*>(assignment.get());
    ASSERT_NE(ipv4, nullptr);
    EXPECT_EQ(generator.GetRouteAssignment(), assignment.get());
    EXPECT_EQ(generator.GetRouteParams(), v4);
    std::vector<std::string> starts;
    for (const auto& r : ipv4->GetSkipRanges())
        starts.push_back(r.m_start.ToString());
    // The skip ranges come in this order, each checked by its start address.
    EXPECT_EQ(starts, (std::vector<std::string>{"0.0.0.0", "127.0.0.0", "224.0.0.0"}));
}

// Progress of parameters outside a wizard is dropped.
TEST_F(ProtocolRouteGenParamsTest, StatusWithoutWizard)
{
    auto* orphan = Make<CIpv4RouteGenParams>();
    // Without a wizard there is no proxy, so no time for status is ever reported and SetStatus
    // must not fail.
    EXPECT_FALSE(orphan->IsTimeForStatus(50.0));
    orphan->SetStatus("Generating", 50.0);
    auto* child = Make<CIpv4RouteGenParams>(m_wizard);
    EXPECT_FALSE(child->IsTimeForStatus(50.0)) << "nothing attached to the wizard's proxy";
}

namespace {

/// A protocol's route-block object.
class CTestRouteBlock : public CRouteParams {
    // The route-block object into whose network block SetRouteParams writes.
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FF7000, TestRouteBlock)

protected:
    CTestRouteBlock() = default;
};

constexpr ClassDef s_blockDef{
    .cls = {.baseClass = "RouteParams"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTestRouteBlock, CRouteParams, s_blockDef)

// A generated block lands in the route-block object's network block of its
// family with its category; a missing or foreign network block is logged and
// changes nothing.
TEST_F(ProtocolRouteGenParamsTest, SetRouteParamsFillsTheNetworkBlock)
{
    using U = CWizRouteGenRouteData;
    auto* routeBlock = Make<CTestRouteBlock>();
    // Traced from the checks below: prefix 24, increment 2, count 5, and SECONDARY usage, which
    // sets category 2.
    const CWizRouteGenIpv4RouteData v4(common::CIpAddress(0x0A000000), 24, 2, 5, U::SECONDARY);
    LogCaptureForTest capture;
    m_wizard->SetRouteParams(&v4, routeBlock);
    // No network block is under the route block yet: an error is logged and the category stays 0.
    EXPECT_EQ(capture.Texts("vorsand.routing.kelvane", LOG_ERROR), std::vector<std::string>{"Error getting Network Block"});
    EXPECT_EQ(routeBlock->GetRouteCategory(), 0);

    auto* network = Make<core::CIpv4NetworkBlock>(routeBlock);
    m_wizard->SetRouteParams(&v4, routeBlock);
    EXPECT_EQ(routeBlock->GetRouteCategory(), 2);
    EXPECT_EQ(network->GetPrefixLength(), 24);
    EXPECT_EQ(network->GetNetworkCount(), 5u);
    EXPECT_EQ(network->GetAddrIncrement(), 2u);
    EXPECT_EQ(network->GetStartIpList().GetValues(), std::vector<common::CIpAddress>{common::CIpAddress(0x0A000000)});

    const CWizRouteGenIpv6RouteData v6(common::CIpv6Address(1, 0), 48, 1, 9, U::PRIMARY);
    // The route block has only an IPv4 network block, so the IPv6 data is refused and the count
    // stays 5, yet the category becomes 1 from PRIMARY.
    m_wizard->SetRouteParams(&v6, routeBlock);
    EXPECT_EQ(capture.Texts("vorsand.routing.kelvane", LOG_ERROR).back(), "Error getting IPv6 Network Block");
    EXPECT_EQ(network->GetNetworkCount(), 5u);
    EXPECT_EQ(routeBlock->GetRouteCategory(), 1) << "the category follows the usage even so";

    auto* network6 = Make<core::CIpv6NetworkBlock>();
    // Writes straight into a standalone IPv6 block, which needs no route-block object.
    m_wizard->SetNetworkBlock(&v6, network6);
    EXPECT_EQ(network6->GetPrefixLength(), 48);
    EXPECT_EQ(network6->GetStartIpList().GetValues(), std::vector<common::CIpv6Address>{common::CIpv6Address(1, 0)});
    // Default-constructed data gives category 3.
    const CWizRouteGenIpv4RouteData unique;
    m_wizard->SetRouteParams(&unique, routeBlock);
    EXPECT_EQ(routeBlock->GetRouteCategory(), 3);
}

} // namespace zel::kelvane::test
