// The traffic endpoint helper: the outbound interface it names for the
// network blocks of its endpoint, and the delegate it installs on them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "AddressText.h"
#include "MplsTestSupport.h"
#include "TestRouterConfig.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/NetworkBlock.h"
#include "mpls/TrafficEndpointHelper.h"

namespace zel::kelvane::test {

using zel::test::Ip6;

/// Router 1's router configuration is the endpoint; its child "block" is a
/// network block it serves.
class EndpointHelper : public MplsProjectTest {
protected:
    void SetUp() override
    {
        m_router = m_fx.Router(0);
        m_config = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_router, "cfg");
        m_block = Make<core::CIpv4NetworkBlock>(m_config, "block");
        m_helper.SetEndpoint(m_config);
    }

    core::CIpv4If* Ipv4(core::CRouter* router, const char* name)
    {
        auto* ipIf = Make<core::CIpv4If>(router, name);
        Relate(*router, *ipIf, core::REL_PRIMARY_IF);
        return ipIf;
    }
    core::CIpv6If* Ipv6(core::CRouter* router, const char* name, const char* address)
    {
        auto* ipIf = Make<core::CIpv6If>(router, name);
        ipIf->SetAddress(Ip6(address));
        Relate(*router, *ipIf, core::REL_PRIMARY_IF);
        return ipIf;
    }
    std::vector<std::string> Log() const { return m_log.Texts("vorsand.routing.ephlpr", framework::LOG_DEBUG); }

    core::CRouter* m_router = nullptr;
    zel::test::CTestRouterConfig* m_config = nullptr;
    core::CIpv4NetworkBlock* m_block = nullptr;
    CTrafficEndpointHelper m_helper;
};

// Catches an IPv6 interface preferred to the IPv4 one.
TEST_F(EndpointHelper, Ipv4InterfaceFirst)
{
    Ipv6(m_router, "v6", "2001:db8::1");
    core::CIpv4If* ipv4 = Ipv4(m_router, "v4");
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(m_block), ipv4);
}

// Catches a link-local IPv6 interface taken as the source.
TEST_F(EndpointHelper, FirstGlobalIpv6Interface)
{
    Ipv6(m_router, "v6a", "fe80::1");
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(m_block), nullptr);
    EXPECT_THAT(Log(), testing::Contains("returning outbound: 0 for endpoint: block"));
    core::CIpv6If* global = Ipv6(m_router, "v6b", "2001:db8::2");
    Ipv6(m_router, "v6c", "2001:db8::3");
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(m_block), global);
    EXPECT_THAT(Log(), testing::Contains("outboundIf is ipv6 of this router: v6b"));
}

// Catches the router's own interfaces used when it is affiliated with another router.
TEST_F(EndpointHelper, AffiliatedRouterAnswersAlone)
{
    Ipv4(m_router, "own");
    core::CRouter* other = m_fx.Router(1);
    Relate(*m_router, *other, core::REL_AFFILIATED_ROUTER);
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(m_block), nullptr);
    core::CIpv4If* theirs = Ipv4(other, "theirs");
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(m_block), theirs);
    EXPECT_THAT(Log(), testing::Contains("outboundIf is ipv4 of affiliated router: theirs"));
}

// Catches an answer for a block that is not the endpoint's, or without an endpoint or configuration.
TEST_F(EndpointHelper, NoAnswerOutsideTheEndpoint)
{
    Ipv4(m_router, "v4");
    auto* stranger = Make<core::CIpv4NetworkBlock>(m_router, "stranger");
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(stranger), nullptr);
    EXPECT_EQ(m_helper.GetUpperMostOutboundInterface(nullptr), nullptr);
    CTrafficEndpointHelper unset;
    EXPECT_EQ(unset.GetUpperMostOutboundInterface(m_block), nullptr);
    CTrafficEndpointHelper noConfig;
    noConfig.SetEndpoint(m_router);
    EXPECT_EQ(noConfig.GetUpperMostOutboundInterface(Make<core::CIpv4NetworkBlock>(m_router)), nullptr);
}

// Catches a delegate not installed on a related block, not cleared from an
// unrelated one, or a change for another kind of object.
TEST_F(EndpointHelper, RelationChangesInstallAndClearTheDelegate)
{
    core::CIpv4If* ipv4 = Ipv4(m_router, "v4");
    m_helper.OnRelationModified(framework::RelationType::ParentChild(), *m_block, true);
    EXPECT_EQ(m_block->GetUpperMostOutboundInterface(), ipv4);
    m_helper.OnRelationModified(framework::RelationType::ParentChild(), *ipv4, false);
    EXPECT_EQ(m_block->GetUpperMostOutboundInterface(), ipv4);
    m_helper.OnRelationModified(framework::RelationType(0x01000004), *m_block, false);
    EXPECT_EQ(m_block->GetUpperMostOutboundInterface(), nullptr);
    EXPECT_THAT(Log(), testing::Contains("EPHelper:OnRelationModified: cfg"));
}

// Catches a block left holding a delegate bound to a helper that is gone,
// and a copy whose delegate still calls the original.
TEST_F(EndpointHelper, DestroyedHelperClearsWhatItInstalled)
{
    core::CIpv4If* ipv4 = Ipv4(m_router, "v4");
    auto* second = Make<core::CIpv4NetworkBlock>(m_config, "second");
    auto* gone = Make<core::CIpv4NetworkBlock>(m_config, "gone");
    auto original = std::make_unique<CTrafficEndpointHelper>();
    original->SetEndpoint(m_config);
    original->OnRelationModified({}, *m_block, true);
    original->OnRelationModified({}, *gone, true);
    CTrafficEndpointHelper copy(*original);
    copy.OnRelationModified({}, *second, true);
    gone->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    original.reset();
    EXPECT_EQ(m_block->GetUpperMostOutboundInterface(), nullptr);
    EXPECT_EQ(second->GetUpperMostOutboundInterface(), ipv4) << "the copy answers for itself";

    // A block whose delegate another helper replaced keeps that one.
    {
        CTrafficEndpointHelper first;
        first.SetEndpoint(m_config);
        first.OnRelationModified({}, *m_block, true);
        m_helper.OnRelationModified({}, *m_block, true);
    }
    EXPECT_EQ(m_block->GetUpperMostOutboundInterface(), ipv4);
}

} // namespace zel::kelvane::test
