// The static label handler and the binder helper: the "Static" binder's
// registration, binding a statically labelled interface into a stream, the
// requests it refuses without changing anything, protocol-bound interfaces
// and ForceUnbind.
#include "mpls/MplsStaticLabelHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MplsBindIfCreateTestSupport.h"
#include "MplsTestSupport.h"
#include "TestRouterConfig.h"
#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "plugin/init.h"
#include "mpls/IBinderHelper.h"
#include "mpls/INetworkInterfaceInfoHelper.h"
#include "mpls/MplsIpv4PrefixBindIfCreateCommand.h"
#include "mpls/MplsStaticBindIfCreateCommand.h"
#include "mpls/StaticHelperStore.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using ngc_1_bll::LspType_t;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr const char* START_LINE = "***************Start MplsStaticLabelHandler Bind()************";
constexpr const char* END_LINE = "***************End MplsStaticLabelHandler Bind()************";
constexpr const char* INVALID = "Invalid parameters for Bind method.";
constexpr const char* NOT_FOUND =
    "No corresponding MPLS Interface is found for unbind in CMplsStaticLabelHandler::ForceUnbind().";

/// A protocol's router configuration that, like a per-protocol plug-in,
/// releases its helper of an interface when asked to.
class CReleasingRouterConfig : public zel::test::CTestRouterConfig {
public:
    static constexpr ClassId CLASS_ID = 0x0FF0D000;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta = BuildPlatformMetaClass(
            CLASS_ID, "ReleasingRouterConfig", &zel::test::CTestRouterConfig::GetMetaClassStatic(),
            &CreatePlatformObject<CReleasingRouterConfig>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    void ForceUnbind(core::CNetworkEndpoint* endpoint) override
    {
        ++s_forceUnbinds;
        auto* mplsIf = dynamic_cast<core::CMplsIf*>(endpoint);
        m_unbound.push_back(mplsIf);
        m_infoWhenUnbound = mplsIf->GetINetworkInterfaceInfo();
        m_helper.reset();
        // A copy: the protocol's own code may free this configuration.
        if (const std::function<void()> hook = m_onForceUnbind)
            hook();
    }

    /// Every configuration's calls, counted where a freed one's call would still count.
    static inline int s_forceUnbinds = 0;
    std::unique_ptr<CINetworkInterfaceInfoHelper> m_helper;
    std::vector<core::CMplsIf*> m_unbound;
    core::INetworkInterfaceInfo* m_infoWhenUnbound = nullptr;
    /// Run after the helper is released, as a protocol's own code would.
    std::function<void()> m_onForceUnbind;

protected:
    ZEL_PLATFORM_CREATABLE;
    CReleasingRouterConfig() = default;
};

/// An MPLS interface of a host class whose bind-count setter runs code of
/// its own, which may delete objects.
class CHookedMplsIf : public core::CMplsIf {
public:
    static constexpr ClassId CLASS_ID = 0x0FF0D100;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta =
            BuildPlatformMetaClass(CLASS_ID, "HookedMplsIf", &core::CMplsIf::GetMetaClassStatic(),
                                   &CreatePlatformObject<CHookedMplsIf>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    void SetMplsBindCount(uint32_t count) override
    {
        core::CMplsIf::SetMplsBindCount(count);
        // A copy: the code may free this interface.
        if (const std::function<void()> hook = m_onBindCount)
            hook();
    }
    std::function<void()> m_onBindCount;

protected:
    ZEL_PLATFORM_CREATABLE;
    CHookedMplsIf() = default;
};

class StaticLabelHandlerTest : public MplsProjectTest {
protected:
    StaticLabelHandlerTest()
    {
        static const bool registered = (PluginRegister(), true);
        (void)registered;
        // The router: its primary IPv4 interface stacked on an Ethernet one.
        m_router = m_fx.Router(0);
        m_routerIpv4 = Make<core::CIpv4If>(m_router, "router ipv4");
        m_routerEth = Make<core::CEmulatedIf>(m_router, "router eth");
        Relate(*m_routerIpv4, *m_routerEth, core::REL_STACKED_ON);
        Relate(*m_router, *m_routerIpv4, core::REL_PRIMARY_IF);
        m_mplsIf = MakeStaticIf(m_router);
        // The stream: from a host's IPv4 over Ethernet to the other router's IPv4.
        m_srcIpv4 = Make<core::CIpv4If>(m_fx.Router(1), "src ipv4");
        m_srcEth = Make<core::CEmulatedIf>(m_fx.Router(1), "src eth");
        m_dstIpv4 = Make<core::CIpv4If>(m_fx.Router(1), "dst ipv4");
        m_src = {m_srcIpv4, m_srcEth};
        m_dst = {m_dstIpv4};
        ResetRequestOutputs();
        m_request = {&m_src,   &m_dst,           m_mplsIf,         &m_ifStack, &m_position,
                     &m_index, &m_endpointStack, &m_routerIfStack, true,       false};
    }
    ~StaticLabelHandlerTest() override
    {
        for (core::CMplsIf* mplsIf : MplsIfsOf(*m_router))
            Handler().ForceUnbind(mplsIf);
    }

    static CMplsStaticLabelHandler& Handler() { return CMplsStaticLabelHandler::Instance(); }

    /// A static interface as the static command leaves it, TTL and bind count changed so the bind shows.
    template <class T = core::CMplsIf>
    T* MakeStaticIf(CScriptable* parent)
    {
        auto* mplsIf = Make<T>(parent, "static");
        mplsIf->SetLabelResolver("Static");
        mplsIf->SetTTL(1);
        mplsIf->SetMplsBindCount(5);
        return mplsIf;
    }

    CINetworkInterfaceInfoHelper* InfoOf(const core::CMplsIf* mplsIf) const
    {
        return dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf->GetINetworkInterfaceInfo());
    }

    /// The FEC text the helper's get-info delegate gives.
    static std::string FecText(CINetworkInterfaceInfoHelper& helper)
    {
        std::vector<std::string> info;
        helper.GetInfo(info);
        return info.size() == 2 ? info[1] : "<none>";
    }

    /// A helper of a protocol bound through `config`, attached to the interface.
    CINetworkInterfaceInfoHelper* ProtocolBind(CReleasingRouterConfig* config)
    {
        config->m_helper = std::make_unique<CINetworkInterfaceInfoHelper>(m_mplsIf, config);
        config->m_helper->GetBindInfo()->lspType = LspType_t::IPV4_PREFIX;
        m_mplsIf->SetINetworkInterfaceInfo(config->m_helper.get());
        return config->m_helper.get();
    }

    /// The request's stacks and outputs as the fixture makes them.
    void ResetRequestOutputs()
    {
        m_ifStack = {m_srcEth};
        m_endpointStack = {m_dstIpv4};
        m_routerIfStack = {m_dstIpv4};
        m_position = m_index = 99;
    }
    void ExpectRequestUnchanged() const
    {
        EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth));
        EXPECT_THAT(m_endpointStack, ElementsAre(m_dstIpv4));
        EXPECT_THAT(m_routerIfStack, ElementsAre(m_dstIpv4));
        EXPECT_EQ(m_position, 99);
        EXPECT_EQ(m_index, 99);
    }
    /// The request and the interface are as the fixture made them.
    void ExpectUnchanged() const
    {
        ExpectRequestUnchanged();
        EXPECT_EQ(m_mplsIf->GetTTL(), 1);
        EXPECT_EQ(m_mplsIf->GetMplsBindCount(), 5u);
        EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
    }

    core::CRouter* m_router = nullptr;
    core::CIpv4If* m_routerIpv4 = nullptr;
    core::CEmulatedIf* m_routerEth = nullptr;
    core::CMplsIf* m_mplsIf = nullptr;
    core::CIpv4If* m_srcIpv4 = nullptr;
    core::CEmulatedIf* m_srcEth = nullptr;
    core::CIpv4If* m_dstIpv4 = nullptr;
    core::CIBinder::EndpointVec m_src, m_dst, m_endpointStack;
    core::CIBinder::InterfaceVec m_ifStack, m_routerIfStack;
    uint8_t m_position = 99;
    uint8_t m_index = 99;
    core::CIBinder::BindInfo m_request;
};

} // namespace

// PluginRegister leaves one binder under "Static", for the MPLS interface
// class and its label-resolver property, which selects it.
TEST_F(StaticLabelHandlerTest, IsTheOneStaticBinderAfterPluginRegister)
{
    PluginRegister();
    size_t statics = 0;
    core::CIBinder* binder = nullptr;
    for (const core::CIfManager::Registration& r : core::CIfManager::Instance().GetRegistrations()) {
        if (r.resolverName != "Static")
            continue;
        ++statics;
        binder = r.binder;
        EXPECT_EQ(r.classId, 0x01011000u);
        EXPECT_EQ(r.selector, 0x01011002u);
    }
    EXPECT_EQ(statics, 1u);
    ASSERT_NE(binder, nullptr);
    EXPECT_EQ(core::CIfManager::Instance().FindBinder(*m_mplsIf), binder);
    EXPECT_EQ(Handler().GetResolverName(), "Static");
    core::CIBinder::InterfaceVec list = {m_mplsIf};
    EXPECT_FALSE(binder->ResolveNow(list));
    EXPECT_FALSE(binder->AbortResolve(list));
    EXPECT_FALSE(binder->DetachBinder(list));
    binder->UnBind(m_mplsIf->GetObjectHandle());
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
}

// The stream's binding through the interface manager: the interface gets the
// static helper and goes on the interface stack; the endpoint and router
// interface stacks are rebuilt.
TEST_F(StaticLabelHandlerTest, BindsABareStaticInterfaceIntoTheStream)
{
    EXPECT_TRUE(core::CIfManager::Instance().Bind(m_request));
    EXPECT_EQ(m_mplsIf->GetTTL(), 64);
    EXPECT_EQ(m_mplsIf->GetMplsBindCount(), 0u);
    CINetworkInterfaceInfoHelper* helper = InfoOf(m_mplsIf);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetBindInfo()->lspType, LspType_t::STATIC);
    EXPECT_EQ(helper->GetRouterConfig(), nullptr);
    EXPECT_EQ(FecText(*helper), "Static Label");

    EXPECT_EQ(m_position, 1);
    EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth, m_mplsIf));
    EXPECT_EQ(m_index, 1); // after the source's IPv4 interface
    EXPECT_THAT(m_endpointStack, ElementsAre(m_srcIpv4, m_routerEth));
    EXPECT_THAT(m_routerIfStack, ElementsAre(m_routerIpv4, m_routerEth));
    EXPECT_THAT(MplsLog(), ::testing::Contains(START_LINE));
    EXPECT_EQ(MplsLog().back(), END_LINE);
}

// A second bind keeps the helper and makes no second entry: one ForceUnbind
// releases it, the next finds nothing.
TEST_F(StaticLabelHandlerTest, ASecondBindKeepsTheHelper)
{
    ASSERT_TRUE(Handler().Bind(m_request));
    CINetworkInterfaceInfoHelper* helper = InfoOf(m_mplsIf);
    m_mplsIf->SetTTL(3);
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_EQ(InfoOf(m_mplsIf), helper);
    EXPECT_EQ(m_mplsIf->GetTTL(), 64);
    EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth, m_mplsIf, m_mplsIf));

    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(MplsLog().back(), NOT_FOUND);
}

TEST_F(StaticLabelHandlerTest, WithoutRebuildTheStacksBelowStayAsTheyWere)
{
    m_request.rebuild = false;
    m_request.routerIfStack = nullptr;
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth, m_mplsIf));
    EXPECT_THAT(m_endpointStack, ElementsAre(m_dstIpv4));
}

// A router with only an IPv6 interface reports that interface's stack.
TEST_F(StaticLabelHandlerTest, RebuildReportsTheIpv6StackWithoutIpv4)
{
    m_routerIpv4->MarkDelete();
    auto* ipv6 = Make<core::CIpv6If>(m_router, "router ipv6");
    Relate(*ipv6, *m_routerEth, core::REL_STACKED_ON);
    Relate(*m_router, *ipv6, core::REL_PRIMARY_IF);
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_THAT(m_routerIfStack, ElementsAre(ipv6, m_routerEth));
}

// Each row leaves out or spoils one thing the bind needs. The call must
// fail before it changes the interface or any of the request's stacks.
TEST_F(StaticLabelHandlerTest, RefusesAnIncompleteRequestWithoutChangingAnything)
{
    struct Row {
        const char* what;
        void (*spoil)(core::CIBinder::BindInfo&);
        const char* log;
    };
    const Row rows[] = {
        {"source stack", [](core::CIBinder::BindInfo& r) { r.srcStack = nullptr; }, INVALID},
        {"destinations", [](core::CIBinder::BindInfo& r) { r.dstEndpoints = nullptr; }, INVALID},
        {"encapsulator", [](core::CIBinder::BindInfo& r) { r.encapsulator = nullptr; }, INVALID},
        {"interface stack", [](core::CIBinder::BindInfo& r) { r.ifStack = nullptr; }, INVALID},
        {"stack position", [](core::CIBinder::BindInfo& r) { r.stackPosition = nullptr; }, INVALID},
        {"insertion index", [](core::CIBinder::BindInfo& r) { r.insertionIndex = nullptr; }, INVALID},
        {"endpoint stack", [](core::CIBinder::BindInfo& r) { r.endpointStack = nullptr; }, INVALID},
        {"router interface stack with rebuild", [](core::CIBinder::BindInfo& r) { r.routerIfStack = nullptr; },
         INVALID},
        {"no destination", [](core::CIBinder::BindInfo& r) { r.dstEndpoints->clear(); }, INVALID},
        {"an IPv4 encapsulator",
         [](core::CIBinder::BindInfo& r) {
             r.encapsulator = dynamic_cast<core::CNetworkInterface*>(r.srcStack->at(0));
         },
         "Encapsulator is not an Mpls Interface."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        core::CIBinder::EndpointVec dst = m_dst;
        core::CIBinder::BindInfo request = m_request;
        request.dstEndpoints = &dst;
        row.spoil(request);
        BLLLoggerFactoryForTest::ClearCaptured();
        EXPECT_FALSE(Handler().Bind(request));
        EXPECT_THAT(MplsLog(), ElementsAre(START_LINE, row.log));
        ExpectUnchanged();
    }
}

// Failures found after the request checks throw, still before any change.
TEST_F(StaticLabelHandlerTest, ThrowsBeforeChangingAnything)
{
    core::CMplsIf* orphan = MakeStaticIf(nullptr);
    m_request.encapsulator = orphan;
    EXPECT_THAT([&] { Handler().Bind(m_request); },
                ::testing::ThrowsMessage<CZelLogicError>(
                    HasSubstr("Unable to find parent router for the MplsIf for static Label. Expression: router")));
    EXPECT_EQ(orphan->GetTTL(), 1);
    EXPECT_EQ(orphan->GetINetworkInterfaceInfo(), nullptr);

    m_request.encapsulator = m_mplsIf;
    m_router->RemoveObject(*m_routerIpv4, RelationType(core::REL_PRIMARY_IF));
    EXPECT_THROW(Handler().Bind(m_request), CZelRunTimeError);
    ExpectUnchanged();
}

// Catches a bind of an interface marked deleted (it has left its router)
// that fails the router assertion or changes the request, instead of being
// refused as a request it cannot serve; a helper it was given before goes
// with the refusal, as it would with the next sweep.
TEST_F(StaticLabelHandlerTest, RefusesADeletedInterfaceWithoutChangingAnything)
{
    m_mplsIf->MarkDelete();
    BLLLoggerFactoryForTest::ClearCaptured();
    EXPECT_FALSE(Handler().Bind(m_request));
    EXPECT_THAT(MplsLog(), ElementsAre(START_LINE, "Encapsulator is a deleted Mpls Interface."));
    ExpectUnchanged();

    core::CMplsIf* bound = MakeStaticIf(m_router);
    m_request.encapsulator = bound;
    ASSERT_TRUE(Handler().Bind(m_request));
    ResetRequestOutputs();
    bound->MarkDelete();
    EXPECT_FALSE(Handler().Bind(m_request));
    EXPECT_EQ(bound->GetINetworkInterfaceInfo(), nullptr);
    ExpectRequestUnchanged();
    CScriptable::PurgeDeleted();
}

// Without force, a protocol's helper stays and only takes the static FEC
// texts; the handler does not take it over.
TEST_F(StaticLabelHandlerTest, ANonForcedBindKeepsTheProtocolsHelper)
{
    auto* config = m_fx.AddProtocolConfig<CReleasingRouterConfig>(m_router);
    CINetworkInterfaceInfoHelper* protocolHelper = ProtocolBind(config);
    EXPECT_EQ(FecText(*protocolHelper), "NA");
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_EQ(InfoOf(m_mplsIf), protocolHelper);
    EXPECT_EQ(FecText(*protocolHelper), "Static Label");
    EXPECT_EQ(m_mplsIf->GetTTL(), 64);
    EXPECT_TRUE(config->m_unbound.empty());
    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(MplsLog().back(), NOT_FOUND);
    EXPECT_EQ(InfoOf(m_mplsIf), protocolHelper);
}

// Catches the static FEC texts given to a protocol's helper before the
// interface's TTL is set, and a bind that keeps to the helper it saw before
// the TTL's change delegates ran: one they released leaves the interface
// with none, and the bind gives it the static helper.
TEST_F(StaticLabelHandlerTest, TheTtlComesFirstAndTheHelperIsTakenAfterIt)
{
    auto* config = m_fx.AddProtocolConfig<CReleasingRouterConfig>(m_router);
    CINetworkInterfaceInfoHelper* protocolHelper = ProtocolBind(config);
    std::string fecTextAtTheTtl;
    struct OnTtl {
        void OnModified(CScriptable*, PropId) { run(); }
        std::function<void()> run;
    } onTtl{[&] {
        fecTextAtTheTtl = FecText(*protocolHelper);
        config->m_helper.reset();
    }};
    m_mplsIf->RegisterPropertyChangeDelegate(core::CMplsIf::PROP_TTL,
                                             OnModifiedDelegate(fastdelegate::MakeDelegate(&onTtl, &OnTtl::OnModified)));
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_EQ(fecTextAtTheTtl, "NA");
    CINetworkInterfaceInfoHelper* helper = InfoOf(m_mplsIf);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetBindInfo()->lspType, LspType_t::STATIC);
    EXPECT_EQ(FecText(*helper), "Static Label");
}

// With force, the protocol is asked to release the interface first, then the
// static helper replaces its helper.
TEST_F(StaticLabelHandlerTest, AForcedBindTakesTheInterfaceFromTheProtocol)
{
    auto* config = m_fx.AddProtocolConfig<CReleasingRouterConfig>(m_router);
    CINetworkInterfaceInfoHelper* protocolHelper = ProtocolBind(config);
    m_request.force = true;
    ASSERT_TRUE(Handler().Bind(m_request));
    EXPECT_THAT(config->m_unbound, ElementsAre(m_mplsIf));
    EXPECT_EQ(config->m_infoWhenUnbound, protocolHelper);
    CINetworkInterfaceInfoHelper* helper = InfoOf(m_mplsIf);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetBindInfo()->lspType, LspType_t::STATIC);
    EXPECT_EQ(config->m_helper, nullptr);
}

// A helper without a router configuration cannot be released: the forced
// bind fails with the interface untouched.
TEST_F(StaticLabelHandlerTest, AForcedBindOfAHelperWithoutConfigurationFails)
{
    CINetworkInterfaceInfoHelper foreign(m_mplsIf, nullptr);
    foreign.GetBindInfo()->lspType = LspType_t::VC;
    m_mplsIf->SetINetworkInterfaceInfo(&foreign);
    m_request.force = true;
    EXPECT_THAT([&] { Handler().Bind(m_request); }, ::testing::ThrowsMessage<CZelLogicError>(HasSubstr(
                                                        "routerConfig has not been set by Ldp, Rsvp, or BGP.")));
    EXPECT_EQ(m_mplsIf->GetTTL(), 1);
    EXPECT_EQ(InfoOf(m_mplsIf), &foreign);
    EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth));
    m_mplsIf->SetINetworkInterfaceInfo(nullptr);
}

// Catches a forced bind that asks the helper's router configuration to
// release the interface after that configuration was deleted (and freed:
// the call reaches freed memory): the bind goes on as for an interface that
// no protocol holds.
TEST_F(StaticLabelHandlerTest, AForcedBindAfterItsConfigurationWentTakesTheInterfaceAsUnheld)
{
    for (const bool purge : {false, true}) {
        SCOPED_TRACE(purge ? "freed" : "marked deleted");
        auto* config = m_fx.AddProtocolConfig<CReleasingRouterConfig>(m_router);
        // The protocol's binder holds the helper, as the guide's does: it outlives the configuration.
        CINetworkInterfaceInfoHelper protocolHelper(m_mplsIf, config);
        protocolHelper.GetBindInfo()->lspType = LspType_t::IPV4_PREFIX;
        m_mplsIf->SetINetworkInterfaceInfo(&protocolHelper);
        config->MarkDelete();
        if (purge)
            CScriptable::PurgeDeleted();
        // Marked deleted, it is still the helper's: only the bind leaves it alone.
        if (purge)
            EXPECT_EQ(protocolHelper.GetRouterConfig(), nullptr);
        else
            EXPECT_EQ(protocolHelper.GetRouterConfig(), config);
        EXPECT_NE(protocolHelper.GetRouterConfigHandle(), 0u);

        const int unbindsBefore = CReleasingRouterConfig::s_forceUnbinds;
        m_request.force = true;
        ASSERT_TRUE(Handler().Bind(m_request));
        EXPECT_EQ(CReleasingRouterConfig::s_forceUnbinds, unbindsBefore);
        CINetworkInterfaceInfoHelper* helper = InfoOf(m_mplsIf);
        ASSERT_NE(helper, nullptr);
        EXPECT_NE(helper, &protocolHelper);
        EXPECT_EQ(helper->GetBindInfo()->lspType, LspType_t::STATIC);
        EXPECT_EQ(m_mplsIf->GetTTL(), 64);
        EXPECT_EQ(m_mplsIf->GetMplsBindCount(), 0u);
        EXPECT_THAT(MplsLog(), testing::Contains(HasSubstr("is gone; nothing releases the interface")));

        Handler().ForceUnbind(m_mplsIf);
        EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
        ResetRequestOutputs();
        CScriptable::PurgeDeleted();
    }
}

// Catches a bind that goes on with the interface after the code it calls
// deleted the interface or its router (the protocol's ForceUnbind of a
// forced bind, the change delegates of the interface's TTL, the interface's
// own bind-count setter): a static helper given to a freed interface, the
// freed interface handed back in the request's interface stack.
TEST_F(StaticLabelHandlerTest, InterfaceDeletedByTheCodeTheBindCallsIsNotBound)
{
    enum class Trigger { FORCE_UNBIND, TTL, TTL_BOUND_ALREADY, BIND_COUNT };
    const struct {
        const char* name;
        Trigger trigger;
        bool router; ///< else the interface is deleted
        bool free;   ///< else only marked deleted
    } rows[] = {
        {"ForceUnbind marks the interface deleted", Trigger::FORCE_UNBIND, false, false},
        {"ForceUnbind frees the interface", Trigger::FORCE_UNBIND, false, true},
        {"ForceUnbind marks the router deleted", Trigger::FORCE_UNBIND, true, false},
        {"ForceUnbind frees the router", Trigger::FORCE_UNBIND, true, true},
        {"the TTL frees the interface", Trigger::TTL, false, true},
        {"the TTL marks the router deleted", Trigger::TTL, true, false},
        {"the TTL of a bound interface frees its router", Trigger::TTL_BOUND_ALREADY, true, true},
        {"the bind count's setter frees the interface", Trigger::BIND_COUNT, false, true},
        {"the bind count's setter marks the router deleted", Trigger::BIND_COUNT, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A router of its own, whose deletion leaves the fixture's alone.
        core::CRouter* router = m_fx.AddRouter(m_fx.Port(1), "Doomed router");
        auto* routerIpv4 = Make<core::CIpv4If>(router, "ipv4");
        Relate(*router, *routerIpv4, core::REL_PRIMARY_IF);
        core::CMplsIf* mplsIf = row.trigger == Trigger::BIND_COUNT ? MakeStaticIf<CHookedMplsIf>(router)
                                                                   : MakeStaticIf(router);
        const ObjectHandle handle = mplsIf->GetObjectHandle();
        const ObjectHandle victim = row.router ? router->GetObjectHandle() : handle;
        const auto deleteVictim = [victim, free = row.free] {
            framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
        };
        if (row.trigger == Trigger::BIND_COUNT)
            static_cast<CHookedMplsIf*>(mplsIf)->m_onBindCount = deleteVictim;
        ResetRequestOutputs();
        m_request.encapsulator = mplsIf;
        if (row.trigger == Trigger::FORCE_UNBIND) {
            auto* config = m_fx.AddProtocolConfig<CReleasingRouterConfig>(router);
            config->m_helper = std::make_unique<CINetworkInterfaceInfoHelper>(mplsIf, config);
            config->m_helper->GetBindInfo()->lspType = LspType_t::IPV4_PREFIX;
            mplsIf->SetINetworkInterfaceInfo(config->m_helper.get());
            config->m_onForceUnbind = deleteVictim;
        }
        if (row.trigger == Trigger::TTL_BOUND_ALREADY) {
            ASSERT_TRUE(Handler().Bind(m_request));
            ResetRequestOutputs();
            mplsIf->SetTTL(1);
        }
        struct OnTtl {
            void OnModified(CScriptable*, PropId) { run(); }
            std::function<void()> run;
        } onTtl{deleteVictim};
        if (row.trigger == Trigger::TTL || row.trigger == Trigger::TTL_BOUND_ALREADY)
            mplsIf->RegisterPropertyChangeDelegate(core::CMplsIf::PROP_TTL,
                                                   OnModifiedDelegate(fastdelegate::MakeDelegate(&onTtl, &OnTtl::OnModified)));

        m_request.force = row.trigger == Trigger::FORCE_UNBIND;
        BLLLoggerFactoryForTest::ClearCaptured();
        EXPECT_FALSE(Handler().Bind(m_request));
        ExpectRequestUnchanged();
        const std::string by = row.trigger == Trigger::FORCE_UNBIND ? "the ForceUnbind of its router configuration"
                               : row.trigger == Trigger::BIND_COUNT ? "its bind count's setter"
                                                                    : "its TTL's change delegates";
        EXPECT_EQ(MplsLog().back(), "Mpls interface " + std::to_string(handle) + " was deleted by " + by +
                                        "; it is not bound");
        if (!row.free && row.trigger != Trigger::TTL_BOUND_ALREADY) {
            EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr) << "no static helper for a deleted interface";
        }
        CScriptable::PurgeDeleted();
    }
    m_request.encapsulator = m_mplsIf;
}

TEST_F(StaticLabelHandlerTest, ForceUnbindReleasesOnlyStaticallyBoundMplsInterfaces)
{
    ASSERT_TRUE(Handler().Bind(m_request));
    BLLLoggerFactoryForTest::ClearCaptured();
    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
    EXPECT_THAT(MplsLog(), ElementsAre("***************Start CMplsStaticLabelHandler Unbind()************"));
    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(MplsLog().back(), NOT_FOUND);
    EXPECT_THAT([&] { Handler().ForceUnbind(m_srcIpv4); },
                ::testing::ThrowsMessage<CZelLogicError>(
                    HasSubstr("Internal Error: Non Mpls If is pass in CMplsStaticLabelHandler::ForceUnbind()")));
}

// The handler's entry of a deleted interface must go with it: a new interface
// (which may reuse the freed memory) binds as a bare one.
TEST_F(StaticLabelHandlerTest, ADeletedInterfaceLeavesNoEntryBehind)
{
    ASSERT_TRUE(Handler().Bind(m_request));
    m_mplsIf->MarkDelete();
    CScriptable::PurgeDeleted();
    m_mplsIf = MakeStaticIf(m_router);
    m_request.encapsulator = m_mplsIf;
    ASSERT_TRUE(Handler().Bind(m_request));
    ASSERT_NE(InfoOf(m_mplsIf), nullptr);
    EXPECT_EQ(InfoOf(m_mplsIf)->GetBindInfo()->lspType, LspType_t::STATIC);
}

// Helpers of deleted interfaces must still be freed although no call looks
// at all of them: within a few calls per helper held, whatever those calls are.
// A deleted interface that still exists loses its helper pointer with the
// helper; the helper of one already freed never touches it (the sanitizer
// build catches a use after free). The live interfaces keep theirs.
TEST_F(StaticLabelHandlerTest, HelpersOfDeletedInterfacesAreFreedWithinAFewCalls)
{
    std::vector<core::CMplsIf*> live;
    std::vector<core::CMplsIf*> freed;
    std::vector<core::CMplsIf*> marked;
    auto bind = [&](std::vector<core::CMplsIf*>& into) {
        into.push_back(MakeStaticIf(m_router));
        m_request.encapsulator = into.back();
        ASSERT_TRUE(Handler().Bind(m_request));
    };
    for (int i = 0; i < 12; ++i)
        bind(i % 3 == 0 ? freed : live);
    for (core::CMplsIf* mplsIf : freed)
        mplsIf->MarkDelete();
    CScriptable::PurgeDeleted();
    for (int i = 0; i < 4; ++i)
        bind(marked);
    for (core::CMplsIf* mplsIf : marked)
        mplsIf->MarkDelete();

    core::CMplsIf* stranger = MakeStaticIf(m_router);
    const size_t held = live.size() + freed.size() + marked.size();
    for (size_t call = 0; call <= CStaticHelperStore::CALLS_PER_HELPER * held; ++call)
        Handler().ForceUnbind(stranger);
    for (core::CMplsIf* mplsIf : marked)
        EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
    for (core::CMplsIf* mplsIf : live) {
        ASSERT_NE(InfoOf(mplsIf), nullptr);
        EXPECT_EQ(InfoOf(mplsIf)->GetBindInfo()->lspType, LspType_t::STATIC);
        Handler().ForceUnbind(mplsIf);
        EXPECT_EQ(mplsIf->GetINetworkInterfaceInfo(), nullptr);
    }
    CScriptable::PurgeDeleted();
}

// A deleted interface's own call frees its helper at once, wherever the
// sweep stands: a forced unbind finds nothing left to unbind.
TEST_F(StaticLabelHandlerTest, ADeletedInterfaceAtHandLosesItsHelperAtOnce)
{
    for (int i = 0; i < 4; ++i) {
        m_request.encapsulator = MakeStaticIf(m_router);
        ASSERT_TRUE(Handler().Bind(m_request));
    }
    m_request.encapsulator = m_mplsIf;
    ASSERT_TRUE(Handler().Bind(m_request));
    m_mplsIf->MarkDelete();
    BLLLoggerFactoryForTest::ClearCaptured();
    Handler().ForceUnbind(m_mplsIf);
    EXPECT_EQ(MplsLog().back(), NOT_FOUND);
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);
    CScriptable::PurgeDeleted();
}

TEST_F(StaticLabelHandlerTest, FecTextsAndBindCount)
{
    ngc_1_bll::LspInfo_t info;
    std::string fec = "old", resolver = "LDP";
    EXPECT_TRUE(Handler().GetPerStreamFecInfo(fec, 12345, info, m_mplsIf));
    EXPECT_EQ(fec, "Static Label");
    fec = "old";
    Handler().GetSummaryFecInfo(fec, resolver, info, nullptr);
    EXPECT_EQ(fec, "Static Label");
    EXPECT_EQ(resolver, "");
    Handler().SetMplsBindCount(m_mplsIf);
    EXPECT_EQ(m_mplsIf->GetMplsBindCount(), 0u);
    Handler().SetMplsBindCount(nullptr);
    Handler().UnBind(m_mplsIf->GetObjectHandle());
}

// End to end: the commands create a static and a manual interface under the
// router, and traffic binds through the static one by its resolver name.
TEST_F(StaticLabelHandlerTest, CommandsCreateInterfacesThatBindIntoAStream)
{
    auto* ldp = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_router, "ldp");
    ldp->SetProtocolNameForTest("Ldp");
    CommandObject manual(CMplsIpv4PrefixBindIfCreateCommand::CLASS_ID);
    manual.Set("Protocol", std::to_string(ldp->GetObjectHandle()));
    manual->Execute();
    CommandObject statics(CMplsStaticBindIfCreateCommand::CLASS_ID);
    statics.Set("Router", std::to_string(m_router->GetObjectHandle()));
    statics.Set("LabelCount", "3");
    statics->Execute();

    auto* manualIf = CHandleRegistry::Instance().FindT<core::CMplsIf>(manual->GetReturnList().GetAt(0));
    auto* staticIf = CHandleRegistry::Instance().FindT<core::CMplsIf>(statics->GetReturnList().GetAt(0));
    ASSERT_NE(manualIf, nullptr);
    ASSERT_NE(staticIf, nullptr);
    EXPECT_EQ(core::CIfManager::Instance().FindBinder(*manualIf), nullptr);
    m_request.encapsulator = manualIf;
    EXPECT_FALSE(core::CIfManager::Instance().Bind(m_request));

    m_request.encapsulator = staticIf;
    ASSERT_TRUE(core::CIfManager::Instance().Bind(m_request));
    EXPECT_THAT(m_ifStack, ElementsAre(m_srcEth, staticIf));
    CINetworkInterfaceInfoHelper* helper = InfoOf(staticIf);
    ASSERT_NE(helper, nullptr);
    helper->Reset();
    std::vector<std::string> labels;
    for (int i = 0; i < 4; ++i, helper->Next())
        helper->GetInfo(labels);
    EXPECT_THAT(labels,
                ElementsAre("16", "Static Label", "17", "Static Label", "18", "Static Label", "16", "Static Label"));
}

TEST(IBinderHelper, AnswersThroughItsDelegates)
{
    CIBinderHelper empty(nullptr, nullptr, nullptr, nullptr, nullptr);
    core::CIBinder::InterfaceVec list;
    core::CIBinder::BindInfo request;
    EXPECT_FALSE(empty.ResolveNow(list));
    EXPECT_FALSE(empty.AbortResolve(list));
    EXPECT_FALSE(empty.DetachBinder(list));
    EXPECT_FALSE(empty.Bind(request));
    EXPECT_FALSE(empty.IsBindable(1, 2, 3, 4));
    empty.UnBind(7);

    struct Target {
        bool Bind(core::CIBinder::BindInfo& r) { return r.force; }
        bool Resolve(core::CIBinder::InterfaceVec& l) { return l.empty(); }
        void Unbind(uint32_t handle) { unbound = handle; }
        uint32_t unbound = 0;
    } target;
    const CIBinderHelper::BindDelegate bind(&target, &Target::Bind);
    const CIBinderHelper::InterfaceListDelegate resolve(&target, &Target::Resolve);
    const CIBinderHelper::UnbindDelegate unbind(&target, &Target::Unbind);
    CIBinderHelper helper;
    EXPECT_TRUE(helper.RegisterBindDelegate(&bind));
    EXPECT_TRUE(helper.RegisterResolveNowDelegate(&resolve));
    EXPECT_TRUE(helper.RegisterAbortResolveDelegate(&resolve));
    EXPECT_TRUE(helper.RegisterDetachBinderDelegate(&resolve));
    EXPECT_TRUE(helper.RegisterUnbindDelegate(&unbind));
    request.force = true;
    EXPECT_TRUE(helper.Bind(request));
    EXPECT_TRUE(helper.ResolveNow(list));
    EXPECT_TRUE(helper.AbortResolve(list));
    EXPECT_TRUE(helper.DetachBinder(list));
    helper.UnBind(42);
    EXPECT_EQ(target.unbound, 42u);

    const CIBinderHelper copy = helper;
    EXPECT_TRUE(CIBinderHelper(copy).Bind(request));
    EXPECT_TRUE(helper.UnregisterBindDelegate());
    EXPECT_TRUE(helper.UnregisterResolveNowDelegate());
    EXPECT_TRUE(helper.UnregisterAbortResolveDelegate());
    EXPECT_TRUE(helper.UnregisterDetachBinderDelegate());
    EXPECT_TRUE(helper.UnregisterUnbindDelegate());
    EXPECT_FALSE(helper.Bind(request));
    EXPECT_FALSE(helper.ResolveNow(list));
    helper.UnBind(43);
    EXPECT_EQ(target.unbound, 42u);
}

} // namespace zel::kelvane::test
