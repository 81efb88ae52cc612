// The traffic-binding utility: route texts and their 8-byte form, bind info
// kinds, endpoint tracing, the bind insertion index and the source stack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "MplsTestSupport.h"
#include "RowName.h"
#include "core/Host.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/NetworkBlock.h"
#include "frame/ResourceIds.h"
#include "framework/Exceptions.h"
#include "TestRouterConfig.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "model/VpnSiteInfo6Pe.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsLdp.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsTrafficBindingUtility.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane::test {

using framework::CScriptable;
using ngc_1_bll::LspType_t;
using testing::ElementsAre;
using Parts = std::vector<CMplsTrafficBindingUtility::RoutePart>;

namespace {

CMplsTrafficBindingUtility& Utility()
{
    return CMplsTrafficBindingUtility::Instance();
}

Parts Parse(const std::string& text)
{
    Parts parts;
    Utility().ParseVPNRoute(parts, text);
    return parts;
}

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

/// An endpoint that is neither an interface nor a network block.
class COtherEndpoint : public core::CNetworkEndpoint {
public:
    static constexpr framework::ClassId CLASS_ID = 0x0FF0A000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "OtherEndpoint", &core::CNetworkEndpoint::GetMetaClassStatic(),
            &framework::CreatePlatformObject<COtherEndpoint>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    COtherEndpoint() = default;
};

} // namespace

struct ParseCase {
    const char* name;
    const char* text;
    Parts parts;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseVpnRoute : public testing::TestWithParam<ParseCase> {};

// Catches a wrong reading of the two forms, of junk, of over-long numbers
// (which must saturate instead of overflowing) and of route-target lists.
TEST_P(ParseVpnRoute, GivesTheParts)
{
    EXPECT_EQ(Parse(GetParam().text), GetParam().parts) << GetParam().text;
}

const ParseCase PARSE_CASES[] = {
    {"AsAndNumber", "65000:100", {{65000, true}, {100, true}}},
    {"AddressAndNumber", "192.168.1.1:7", {{Ip(192, 168, 1, 1), false}, {7, false}}},
    {"Empty", "", {}},
    {"NoDigits", "no digits", {}},
    {"NumberAlone", "100", {{100, true}}},
    {"LeadingColon", ":5", {{5, true}}},
    {"ThreeNumbers", "1:2:3", {{1, true}, {2, true}, {3, true}}},
    // The fourth octet of five is dropped; the fifth takes the lowest byte.
    {"FiveOctets", "1.2.3.4.5:7", {{Ip(1, 2, 3, 5), false}, {7, false}}},
    {"OctetAbove255", "300.1.1.1:2", {{Ip(44, 1, 1, 1), false}, {2, false}}},
    // The text's end adds no accumulated address.
    {"AddressAtTheEnd", "100:1.2.3.4", {{100, true}, {4, false}}},
    {"LettersAmongDigits", "a1b0c0:x5", {{100, true}, {5, true}}},
    {"LargestNumber", "4294967295:1", {{4294967295u, true}, {1, true}}},
    {"NumberPastTheLargestSaturates", "4294967296:1", {{4294967295u, true}, {1, true}}},
    {"LongNumberSaturates", "123456789012345678901234567890:77", {{4294967295u, true}, {77, true}}},
    {"EveryPartOverlong", "999.999.999.999:99999999999", {{Ip(231, 231, 231, 231), false}, {4294967295u, false}}},
    // Each route target of a list starts afresh.
    {"RouteTargetList", "100:1, 10.1.1.1:7,200:3",
     {{100, true}, {1, true}, {Ip(10, 1, 1, 1), false}, {7, false}, {200, true}, {3, true}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseVpnRoute, testing::ValuesIn(PARSE_CASES), zel::test::RowName);

// Catches a parser that empties the caller's list.
TEST(MplsTrafficBindingUtility, ParseAppendsToTheParts)
{
    Parts parts{{9, false}};
    Utility().ParseVPNRoute(parts, "1:2");
    EXPECT_EQ(parts, (Parts{{9, false}, {1, true}, {2, true}}));
}

struct PackCase {
    const char* name;
    const char* text;
    uint16_t type;
    /// -1: the byte is not written.
    std::array<int, 8> bytes;
};

void PrintTo(const PackCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class WriteVpnInfo : public testing::TestWithParam<PackCase> {};

// Catches a packer that writes past the 8 bytes of its field, whatever the
// text holds, or returns a type that does not match the bytes written.
TEST_P(WriteVpnInfo, PacksAtMostEightBytes)
{
    const PackCase& c = GetParam();
    std::array<uint8_t, 16> buffer;
    buffer.fill(0xEE);
    Parts parts = Parse(c.text);
    EXPECT_EQ(Utility().WriteVpnInfo(buffer.data(), parts), c.type) << c.text;
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(buffer[i], c.bytes[i] < 0 ? 0xEE : c.bytes[i]) << c.text << " byte " << i;
    for (size_t i = 8; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE) << c.text << " wrote byte " << i;
}

const PackCase PACK_CASES[] = {
    {"AsAndNumber", "65000:100", 0, {0x00, 0x00, 0xFD, 0xE8, 0x00, 0x00, 0x00, 0x64}},
    {"AddressAndNumber", "192.168.1.1:7", 1, {0x00, 0x01, 0xC0, 0xA8, 0x01, 0x01, 0x00, 0x07}},
    {"EmptyWritesNothing", "", 255, {-1, -1, -1, -1, -1, -1, -1, -1}},
    // Only the low 16 bits of a long AS number, and of an IPv4-form assigned number.
    {"LongAsKeepsItsLow16Bits", "70000:5", 0, {0x00, 0x00, 0x11, 0x70, 0x00, 0x00, 0x00, 0x05}},
    {"LongAssignedNumberKeepsItsLow16Bits", "1.2.3.4:70000", 1, {0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x11, 0x70}},
    {"ThreeNumbers", "1:2:3", 0, {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}},
    // A list packs its first route target; the others are dropped.
    {"ListPacksItsFirstTarget", "100:1, 10.1.1.1:7,200:3", 0, {0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01}},
    {"ListStartingWithAnAddress", "10.0.0.1:9,100:1", 1, {0x00, 0x01, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x09}},
    // Parts of both forms: the first form's bytes only.
    {"BothFormsPackTheFirst", "100:1.2.3.4", 0, {0x00, 0x00, 0x00, 0x64, -1, -1, -1, -1}},
    {"NumberAlone", "5", 0, {0x00, 0x00, 0x00, 0x05, -1, -1, -1, -1}},
    {"SaturatedNumbers", "4294967296:4294967296", 0, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(Texts, WriteVpnInfo, testing::ValuesIn(PACK_CASES), zel::test::RowName);

// Catches a wrong mapping of a bind info class to its LSP kind, and an unknown bind info that is not refused.
TEST_F(MplsProjectTest, LspTypeOfEachBindInfo)
{
    const std::pair<core::CMplsBindInfo*, LspType_t> rows[] = {
        {Make<CMplsIpv4PrefixBindInfo>(), LspType_t::IPV4_PREFIX},
        {Make<CMplsIpv6PrefixBindInfo>(), LspType_t::IPV6_PREFIX},
        {Make<CMplsVcBindInfo>(), LspType_t::VC},
        {Make<CMplsRsvpTunnelBindInfo>(), LspType_t::RSVP},
        {Make<CMplsVplsBindInfo>(), LspType_t::VPLS},
        {Make<CMplsIpv4VpnBindInfo>(), LspType_t::VPN_IPV4},
        {Make<CMplsIpv6VpnBindInfo>(), LspType_t::VPN_IPV6},
    };
    for (const auto& [bindInfo, type] : rows)
        EXPECT_EQ(Utility().GetLspTypeFromBindInfo(bindInfo), type) << bindInfo->GetMetaClass().GetName();
    EXPECT_THAT([&] { Utility().GetLspTypeFromBindInfo(Make<core::CMplsBindInfo>()); },
                testing::ThrowsMessage<framework::CZelLogicError>(
                    testing::HasSubstr("Assertion Failed: Unknown Mpls Bind Info Type Expression: false")));
    EXPECT_THROW(Utility().GetLspTypeFromBindInfo(nullptr), framework::CZelLogicError);
}

/// Router 1 with a router configuration holding a network block, an IPv4
/// interface and the VPN site "site1"; a host with an interface.
class EndpointTrace : public MplsProjectTest {
protected:
    void SetUp() override
    {
        m_router = m_fx.Router(0);
        m_config = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_router, "Config 1");
        m_block = Make<core::CIpv4NetworkBlock>(m_config, "block");
        m_routerIf = Make<core::CIpv4If>(m_router, "ipv4");
        m_site = Make<CVpnSiteInfoRfc2547>(nullptr, "site1");
        Relate(*m_router, *m_site, core::REL_VPN_SITE_INFO);
        m_host = Make<core::CHost>(nullptr, "host");
        Relate(*m_host, *m_fx.Port(1), core::REL_AFFILIATED_PORT);
        m_hostIf = Make<core::CIpv4If>(m_host, "host ipv4");
    }

    core::CRouter* m_router = nullptr;
    zel::test::CTestRouterConfig* m_config = nullptr;
    core::CIpv4NetworkBlock* m_block = nullptr;
    core::CIpv4If* m_routerIf = nullptr;
    CVpnSiteInfoRfc2547* m_site = nullptr;
    core::CHost* m_host = nullptr;
    core::CIpv4If* m_hostIf = nullptr;
};

// Catches a trace that misses the router, configuration, port or VPN site of an interface or network block.
TEST_F(EndpointTrace, FindsTheOwnersOfInterfacesAndBlocks)
{
    EXPECT_EQ(Utility().GetVpnInfo(m_block), m_site);
    EXPECT_EQ(Utility().GetVpnInfo(m_routerIf), m_site);
    EXPECT_EQ(Utility().GetVpnInfo(m_hostIf), nullptr);
    EXPECT_EQ(Utility().GetVpnInfo(nullptr), nullptr);
    EXPECT_EQ(Utility().GetEndpointRouter(m_block), m_router);
    EXPECT_EQ(Utility().GetEndpointRouter(m_routerIf), m_router);
    EXPECT_EQ(Utility().GetEndpointRouterConfig(m_block), m_config);
    EXPECT_EQ(Utility().GetEndpointPort(m_block), m_fx.Port(0));
    EXPECT_EQ(Utility().GetEndpointPort(m_routerIf), m_fx.Port(0));
    EXPECT_EQ(Utility().GetEndpointPort(m_hostIf), m_fx.Port(1));
}

// Catches an endpoint's own VPN site info that loses to its router's.
TEST_F(EndpointTrace, OwnVpnSiteInfoComesFirst)
{
    auto* own = Make<CVpnSiteInfo6Pe>(nullptr, "own");
    Relate(*m_routerIf, *own, core::REL_VPN_SITE_INFO);
    EXPECT_EQ(Utility().GetVpnInfo(m_routerIf), own);
}

// Catches lookups that do not give null, with their log line and end trace, for endpoints they do not serve.
TEST_F(EndpointTrace, UnservedEndpointsGiveNullWithTheirReason)
{
    auto* other = Make<COtherEndpoint>();
    auto* orphan = Make<core::CIpv4If>();
    orphan->GetParent()->RemoveObject(*orphan);
    auto* portIf = Make<core::CIpv4If>(m_fx.Port(0));

    const std::string end = "***************End MplsTrafficBindingUtility GetEndpointRouter()************";
    struct Row {
        core::CNetworkEndpoint* endpoint;
        const char* reason;
    };
    const Row rows[] = {{m_hostIf, "Endpoint is a host."},
                        {orphan, "Interface Endpoint does not have parent"},
                        {portIf, "Unexpected parent for the Network interface endpoint"},
                        {other, "Unexpected endpoint type is selected."}};
    for (const Row& row : rows) {
        framework::BLLLoggerFactoryForTest::ClearCaptured();
        EXPECT_EQ(Utility().GetEndpointRouter(row.endpoint), nullptr);
        EXPECT_THAT(MplsLog(), ElementsAre("***************Start MplsTrafficBindingUtility GetEndpointRouter()************",
                                           row.reason, end));
    }
    EXPECT_EQ(Utility().GetEndpointRouterConfig(m_routerIf), nullptr);
    EXPECT_EQ(Utility().GetEndpointPort(other), nullptr);
    framework::BLLLoggerFactoryForTest::ClearCaptured();
    EXPECT_EQ(Utility().GetVpnInfo(other), nullptr);
    EXPECT_THAT(MplsLog(), ElementsAre("***************Start MplsTrafficBindingUtility GetVpnInfo()************",
                                       "Unable to Get VPN from Network Endpoint which are not NetworkInterface or "
                                       "NetworkBlock",
                                       "***************End MplsTrafficBindingUtility GetVpnInfo()************"));
    orphan->MarkDelete();
}

// Catches a walk from a network block that stops early or goes past the parent and ten further ancestors.
TEST_F(EndpointTrace, WalkUpExaminesElevenAncestors)
{
    for (const int between : {10, 11}) {
        CScriptable* parent = m_router;
        for (int i = 0; i < between; ++i)
            parent = Make<core::CNetworkInterface>(parent);
        auto* deep = Make<core::CIpv4NetworkBlock>(parent);
        EXPECT_EQ(Utility().GetEndpointRouter(deep), between == 10 ? m_router : nullptr) << between;
    }
}

// Catches a dummy encapsulation that has a bind info, or a null object that is not refused.
TEST_F(EndpointTrace, DummyEncapIsTheFirstInterfaceWithoutBindInfo)
{
    auto* bound = Make<core::CMplsIf>(m_router, "bound");
    Make<CMplsIpv4PrefixBindInfo>(bound);
    auto* plain = Make<core::CMplsIf>(m_router, "plain");
    Relate(*m_config, *bound, REL_RESOLVES_INTERFACE);
    EXPECT_EQ(Utility().GetDummyEncap(m_config), nullptr);
    Relate(*m_config, *plain, REL_RESOLVES_INTERFACE);
    EXPECT_EQ(Utility().GetDummyEncap(m_config), plain);
    EXPECT_THAT([] { Utility().GetDummyEncap(nullptr); },
                testing::ThrowsMessage<framework::CZelLogicError>(testing::HasSubstr(
                    "Internal Error: invalid scriptable is passed in CMplsTrafficBindingUtility::GetEncapsulator "
                    "Expression: s")));
}

/// A source stack IPv4 interface, VLAN interface, Ethernet interface (upper
/// layer first), and a top interface T stacked on V stacked on E.
class SourceStack : public MplsProjectTest {
protected:
    void SetUp() override
    {
        m_router = m_fx.Router(0);
        m_ipv4 = Make<core::CIpv4If>(m_router, "ipv4");
        m_vlan = Make<core::CNetworkInterface>(m_router, "vlan");
        m_eth = Make<core::CNetworkInterface>(m_router, "eth");
        m_source = {m_ipv4, m_vlan, m_eth};
        m_top = Make<core::CIpv4If>(m_router, "T");
        m_v = Make<core::CNetworkInterface>(m_router, "V");
        m_e = Make<core::CNetworkInterface>(m_router, "E");
        Relate(*m_top, *m_v, core::REL_STACKED_ON);
        Relate(*m_v, *m_e, core::REL_STACKED_ON);
    }

    core::CRouter* m_router = nullptr;
    core::CIpv4If* m_ipv4 = nullptr;
    core::CNetworkInterface* m_vlan = nullptr;
    core::CNetworkInterface* m_eth = nullptr;
    CMplsTrafficBindingUtility::EndpointVec m_source;
    core::CIpv4If* m_top = nullptr;
    core::CNetworkInterface* m_v = nullptr;
    core::CNetworkInterface* m_e = nullptr;
    CMplsTrafficBindingUtility::InterfaceVec m_interfaces;
    CMplsTrafficBindingUtility::EndpointVec m_endpoints;
};

// Catches a header position that ignores the VPN kind's IP layer.
TEST_F(SourceStack, BindInsertionIndexByVpnKind)
{
    auto* rfc2547 = Make<CVpnSiteInfoRfc2547>();
    auto* pe6 = Make<CVpnSiteInfo6Pe>();
    auto* vplsLdp = Make<CVpnSiteInfoVplsLdp>();
    EXPECT_EQ(Utility().GetBindInsertionIndex(m_source, {}, nullptr), 1);
    EXPECT_EQ(Utility().GetBindInsertionIndex(m_source, {}, rfc2547), 1);
    EXPECT_EQ(Utility().GetBindInsertionIndex(m_source, {}, pe6), 255);
    EXPECT_EQ(Utility().GetBindInsertionIndex(m_source, {}, vplsLdp), 255);
    const CMplsTrafficBindingUtility::EndpointVec withIpv6{m_vlan, Make<core::CIpv6If>(m_router), m_eth};
    EXPECT_EQ(Utility().GetBindInsertionIndex(withIpv6, {}, pe6), 2);
    EXPECT_EQ(Utility().GetBindInsertionIndex(withIpv6, {}, rfc2547), 255);
}

// Catches positions 255 and 256 read as "none" (255) or wrapped to 0.
TEST_F(SourceStack, BindInsertionIndexNeverNamesNoneByPosition)
{
    CMplsTrafficBindingUtility::EndpointVec deep(253, m_vlan);
    deep.push_back(m_ipv4);
    EXPECT_EQ(Utility().GetBindInsertionIndex(deep, {}, nullptr), 254);
    deep.insert(deep.begin(), m_vlan);
    EXPECT_THROW(Utility().GetBindInsertionIndex(deep, {}, nullptr), framework::CZelRunTimeError);
    deep.insert(deep.begin(), m_vlan);
    EXPECT_THROW(Utility().GetBindInsertionIndex(deep, {}, nullptr), framework::CZelRunTimeError);
}

// Catches the lower interfaces put into the wrong stack, or at the wrong place.
TEST_F(SourceStack, RebuildPutsTheLowerInterfacesBehindTheIndex)
{
    uint8_t index = 1;
    m_endpoints = {m_eth};
    Utility().UpdateSrcStack(m_source, m_top, m_interfaces, index, m_endpoints, true);
    EXPECT_THAT(m_endpoints, ElementsAre(m_ipv4, m_v, m_e));
    EXPECT_TRUE(m_interfaces.empty());

    for (uint8_t noPlace : {uint8_t{3}, uint8_t{255}}) {
        m_interfaces = {m_eth};
        m_endpoints = {m_vlan};
        Utility().UpdateSrcStack(m_source, m_top, m_interfaces, noPlace, m_endpoints, true);
        EXPECT_THAT(m_interfaces, ElementsAre(m_eth, m_v, m_e));
        EXPECT_THAT(m_endpoints, ElementsAre(m_vlan));
    }

    Utility().UpdateSrcStack(m_source, m_top, m_interfaces, index, m_endpoints, false);
    EXPECT_THAT(m_endpoints, ElementsAre(m_vlan));
}

// Catches index 255 ("none") taken as a position in a long source stack.
TEST_F(SourceStack, IndexNoneIsNoPositionInALongStack)
{
    const CMplsTrafficBindingUtility::EndpointVec longStack(300, m_vlan);
    uint8_t none = CMplsTrafficBindingUtility::NO_BIND_INSERTION_INDEX;
    Utility().UpdateSrcStack(longStack, m_top, m_interfaces, none, m_endpoints, true);
    EXPECT_THAT(m_interfaces, ElementsAre(m_v, m_e));
    EXPECT_TRUE(m_endpoints.empty());
}

// Catches a stacked-on walk that loops forever on a cycle.
TEST_F(SourceStack, StackedOnCycleEndsTheWalk)
{
    Relate(*m_e, *m_v, core::REL_STACKED_ON);
    uint8_t none = 255;
    Utility().UpdateSrcStack(m_source, m_top, m_interfaces, none, m_endpoints, true);
    EXPECT_THAT(m_interfaces, ElementsAre(m_v, m_e));
}

// Catches a missing top interface, UsesIf or PrimaryIf that is not raised with its text and Error line.
TEST_F(SourceStack, MissingTopInterfaceIsARunTimeError)
{
    uint8_t index = 1;
    auto* config = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_router, "Config");
    const std::string usesIf = "Failed to find UsesIf for hnd(" + std::to_string(config->GetObjectHandle()) + ")";
    const std::string primaryIf = "Failed to find PrimaryIf for hnd(" + std::to_string(m_router->GetObjectHandle()) + ")";
    EXPECT_THAT([&] { Utility().UpdateSrcStack(m_source, nullptr, m_interfaces, index, m_endpoints, true); },
                testing::ThrowsMessage<framework::CZelRunTimeError>(
                    testing::StrEq("Invalid Top Most Interface pass in UpdateSrcStack.")));
    EXPECT_THAT([&] { Utility().UpdateSrcStackByRtrCfg(m_source, *config, m_interfaces, index, m_endpoints, true); },
                testing::ThrowsMessage<framework::CZelRunTimeError>(testing::StrEq(usesIf)));
    EXPECT_THAT([&] { Utility().UpdateSrcStackByRtr(m_source, *m_router, m_interfaces, index, m_endpoints, true); },
                testing::ThrowsMessage<framework::CZelRunTimeError>(testing::StrEq(primaryIf)));
    EXPECT_THAT(MplsLog(framework::LOG_ERROR),
                ElementsAre("Invalid Top Most Interface pass in UpdateSrcStack.", usesIf, primaryIf));
    EXPECT_TRUE(m_endpoints.empty());

    Relate(*config, *m_top, core::REL_USES_IF);
    Utility().UpdateSrcStackByRtrCfg(m_source, *config, m_interfaces, index, m_endpoints, true);
    EXPECT_THAT(m_endpoints, ElementsAre(m_ipv4, m_v, m_e));
    Relate(*m_router, *m_top, core::REL_PRIMARY_IF);
    m_endpoints.clear();
    Utility().UpdateSrcStackByRtr(m_source, *m_router, m_interfaces, index, m_endpoints, true);
    EXPECT_THAT(m_endpoints, ElementsAre(m_ipv4, m_v, m_e));
}

} // namespace zel::kelvane::test
