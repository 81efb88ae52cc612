// The four VPN site kinds and their two abstract bases: defaults, validators,
// and which test-object model handler a property change reaches.
#include "model/VpnSiteInfo6Pe.h"
#include "core/VpnSiteInfoForTest.h"
#include "framework/MetaClassForTest.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsBgp.h"
#include "model/VpnSiteInfoVplsLdp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <tuple>

#include "ModelTestSupport.h"

namespace zel::kelvane::test {

using namespace zel::framework;
using core::CVpnSiteInfo;
using core::CVpnSiteInfoForTest;
using common::CIpAddress;

namespace {

// Class ids of the four site kinds. The VPLS BGP and LDP kinds take their address and prefix
// length from the base at 0x06034000, and the other two take them from 0x06035000.
constexpr ClassId RFC2547 = 0x06036000;
constexpr ClassId SIX_PE = 0x06037000;
constexpr ClassId VPLS_BGP = 0x06038000;
constexpr ClassId VPLS_LDP = 0x06039000;
constexpr ClassId ALL_SITES[] = {RFC2547, SIX_PE, VPLS_BGP, VPLS_LDP};

// Exact validator texts, matched with StrEq, for the route distinguisher and route target
// properties.
const char* const RD_MESSAGE = "Route Distinguisher must be in the format of AS:Value or IPv4:Value";
const char* const RT_MESSAGE = "Route Target must be in the format of AS:Value or IPv4:Value";

using Call = std::tuple<ObjectHandle, PropId, bool>;

class VpnSiteInfoTest : public ModelTest {
protected:
    // The dirty-call record is shared static state, so it is cleared before each test to keep out
    // the calls of earlier tests.
    void SetUp() override { CVpnSiteInfoForTest::ClearDirtyCalls(); }

    /// The dirty-handler calls so far: site, property id, from the static handler.
    static std::vector<Call> Calls()
    {
        // Copies the recorded calls into tuples so a whole sequence, order included, compares with
        // one EXPECT_EQ.
        std::vector<Call> calls;
        for (const auto& c : CVpnSiteInfoForTest::GetDirtyCalls())
            calls.emplace_back(c.site, c.id, c.fromStaticHandler);
        return calls;
    }
};

// Catches a default missing from a kind's archetype (its base's included).
TEST_F(VpnSiteInfoTest, NewSitesReadTheDefaults)
{
    for (ClassId id : ALL_SITES) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        CScriptable* site = Make(id);
        // For example, a VPLS LDP site reads its address at 0x06034001 and its prefix length at
        // 0x06034002, while an RFC 2547 site reads 0x06035001 and 0x06035002.
        const bool layer2 = id == VPLS_BGP || id == VPLS_LDP;
        const PropId base = layer2 ? 0x06034000 : 0x06035000;
        EXPECT_EQ(site->GetIp(base + 1), CIpAddress(0xC0550101));
        EXPECT_EQ(site->GetU8(base + 2), 32);
        // Only the route-text properties the kind holds are checked, each against the shared
        // default "100:1".
        for (PropId p : {PropId{0x06036001}, PropId{0x06037001}, PropId{0x06038004}, PropId{0x06038005}}) {
            if (!site->HasProperty(p))
                continue;
            EXPECT_EQ(site->GetString(p), "100:1");
        }
        // Walks 0x06038001 to 0x06039003 but keeps only ids whose low twelve bits are at most 3
        // and that the kind holds. For example, 0x06038004 is skipped, while 0x06039002 is checked
        // on a VPLS LDP site.
        for (PropId p = 0x06038001; p <= 0x06039003; ++p) {
            if ((p & 0xFFF) > 3 || !site->HasProperty(p))
                continue;
            EXPECT_EQ(site->GetU32(p), 1u);
        }
    }
    auto* ldp = static_cast<CVpnSiteInfoVplsLdp*>(Make(VPLS_LDP));
    EXPECT_EQ(ldp->GetVcIdCount(), 1u);
    EXPECT_EQ(ldp->GetPeIpv4Addr(), CIpAddress(0xC0550101));
}

// Catches an expression that is not anchored, one that checks octets, a 6PE
// site that refuses the empty value, and a prefix bound put on the wrong base.
TEST_F(VpnSiteInfoTest, ValidatorsAcceptAndRejectWithTheirMessages)
{
    const struct {
        ClassId cls;
        PropId prop;
        const char* value;
        const char* message; ///< nullptr: accepted
    } rows[] = {
        {RFC2547, 0x06036001, "100:1", nullptr},        {RFC2547, 0x06036001, "65000:4294967295", nullptr},
        {RFC2547, 0x06036001, "10.1.1.1:7", nullptr},   {RFC2547, 0x06036001, "999.999.999.999:1", nullptr},
        {RFC2547, 0x06036001, "100", RD_MESSAGE},       {RFC2547, 0x06036001, "1.2.3:5", RD_MESSAGE},
        {RFC2547, 0x06036001, "1234.1.1.1:1", RD_MESSAGE}, {RFC2547, 0x06036001, "a:1", RD_MESSAGE},
        {RFC2547, 0x06036001, "", RD_MESSAGE},          {SIX_PE, 0x06037001, "", nullptr},
        {SIX_PE, 0x06037001, "10.1.1.1:7", nullptr},    {SIX_PE, 0x06037001, "a:1", RD_MESSAGE},
        {VPLS_BGP, 0x06038004, "100:1", nullptr},       {VPLS_BGP, 0x06038004, "", RD_MESSAGE},
        {VPLS_BGP, 0x06038004, "1.2.3:5", RD_MESSAGE},  {VPLS_BGP, 0x06038005, "10.1.1.1:7", nullptr},
        {VPLS_BGP, 0x06038005, "100", RT_MESSAGE},      {VPLS_BGP, 0x06038005, "", RT_MESSAGE},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.prop << " '" << r.value << "'");
        CScriptable* site = Make(r.cls);
        const auto set = [&] { site->Set(r.prop, std::string(r.value)); };
        if (r.message)
            EXPECT_THAT(set, testing::ThrowsMessage<CZelInvalidArgument>(testing::StrEq(r.message)));
        else
            EXPECT_NO_THROW(set());
        // A refused value must leave the default "100:1" in place, and an accepted one must read
        // back as written.
        EXPECT_EQ(site->GetString(r.prop), r.message ? "100:1" : r.value);
    }

    // The layer-3 base bounds the prefix length at 32, while the layer-2 base takes any 8-bit
    // value up to 255.
    const struct {
        ClassId cls;
        uint8_t length;
        bool accepted;
    } lengths[] = {{RFC2547, 33, false}, {SIX_PE, 33, false}, {VPLS_BGP, 33, true}, {VPLS_LDP, 255, true},
                   {RFC2547, 0, true},   {SIX_PE, 32, true},   {VPLS_LDP, 0, true}};
    for (const auto& r : lengths) {
        SCOPED_TRACE(testing::Message() << std::hex << r.cls << std::dec << " /" << int(r.length));
        CScriptable* site = Make(r.cls);
        // The prefix-length property sits on the kind's base: 0x06034002 for VPLS kinds and
        // 0x06035002 for the others.
        const PropId id = (r.cls == VPLS_BGP || r.cls == VPLS_LDP ? 0x06034002 : 0x06035002);
        if (r.accepted) {
            site->Set(id, r.length);
            EXPECT_EQ(site->GetU8(id), r.length);
        } else {
            EXPECT_THROW(site->Set(id, r.length), CZelInvalidArgument);
        }
    }
}

// Catches a handler registered on the class for every object, on the wrong
// ids, or not at all.
TEST_F(VpnSiteInfoTest, PerObjectSitesReachTheirOwnHandler)
{
    auto* ldp = static_cast<CVpnSiteInfoVplsLdp*>(Make(VPLS_LDP));
    auto* rfc = static_cast<CVpnSiteInfoRfc2547*>(Make(RFC2547));
    auto* other = static_cast<CVpnSiteInfoRfc2547*>(Make(RFC2547));
    auto* sixPe = static_cast<CVpnSiteInfo6Pe*>(Make(SIX_PE));
    // Drops the calls made while the four sites were created, so only the setters below are
    // recorded.
    CVpnSiteInfoForTest::ClearDirtyCalls();

    rfc->SetRouteDistinguisher("200:2");
    rfc->SetPeIpv4PrefixLength(24);
    sixPe->SetRouteDistinguisher("");
    ldp->SetVcIdCount(5);
    ldp->SetStartVcId(9);
    // Each setter reaches its own site's per-object handler once, in call order. The second RFC
    // 2547 site records nothing, which shows that the handler is bound per object.
    const std::vector<Call> expected = {
        {rfc->GetObjectHandle(), 0x06036001, false},
        {rfc->GetObjectHandle(), 0x06035002, false},
        {sixPe->GetObjectHandle(), 0x06037001, false},
        {ldp->GetObjectHandle(), 0x06039003, false},
        {ldp->GetObjectHandle(), 0x06039001, false},
    };
    EXPECT_EQ(Calls(), expected);
    (void)other;
}

// Catches a VPLS BGP site registering per object (or again per site), and a
// static registration that does not serve the layer-2 base's properties.
TEST_F(VpnSiteInfoTest, VplsBgpRegistersOnceForAnySite)
{
    auto* first = static_cast<CVpnSiteInfoVplsBgp*>(Make(VPLS_BGP));
    auto* second = static_cast<CVpnSiteInfoVplsBgp*>(Make(VPLS_BGP));
    // Each of the five VPLS BGP properties has exactly one registration even though two sites were
    // made.
    const CMetaClass& meta = CVpnSiteInfoVplsBgp::GetMetaClassStatic();
    for (PropId id = 0x06038001; id <= 0x06038005; ++id)
        EXPECT_EQ(CMetaPropertyForTest::RegistrationCount(*meta.FindProperty(id)), 1u) << std::hex << id;

    auto* ldp = static_cast<CVpnSiteInfoVplsLdp*>(Make(VPLS_LDP));
    CVpnSiteInfoForTest::ClearDirtyCalls();
    second->SetRouteTarget("10.1.1.1:7");
    ldp->SetPeIpv4Addr(CIpAddress(0x0A000001));
    ldp->SetVcIdStep(3);
    first->SetStartVeId(4);
    // The VPLS BGP change reaches only the static handler. The LDP site's address, a layer-2 base
    // property, reaches both its own handler and the static one, while an LDP-only property
    // reaches only its own handler.
    const std::vector<Call> expected = {
        {second->GetObjectHandle(), 0x06038005, true},
        {ldp->GetObjectHandle(), 0x06034001, false},
        {ldp->GetObjectHandle(), 0x06034001, true},
        {ldp->GetObjectHandle(), 0x06039002, false},
        {first->GetObjectHandle(), 0x06038001, true},
    };
    EXPECT_EQ(Calls(), expected);
}

// Catches a registration made twice when sites are initialised on several
// threads at once.
TEST_F(VpnSiteInfoTest, VplsBgpRegistrationIsSafeAcrossThreads)
{
    std::vector<CScriptable*> sites;
    // Four sites are each initialised on their own thread, so they race on the one-time static
    // registration.
    for (int i = 0; i < 4; ++i)
        sites.push_back(Make(VPLS_BGP));
    std::vector<std::thread> threads;
    for (CScriptable* site : sites)
        threads.emplace_back([site] { site->OnInit(); });
    for (std::thread& t : threads)
        t.join();
    const CMetaClass& meta = CVpnSiteInfoVplsBgp::GetMetaClassStatic();
    // A single registration on the route-target property shows that the four concurrent OnInit
    // calls registered only once.
    EXPECT_EQ(CMetaPropertyForTest::RegistrationCount(*meta.FindProperty(0x06038005)), 1u);
}

// Catches an abstract base the framework could create.
TEST(VpnSiteInfoBases, AreAbstract)
{
    // Both abstract site bases must refuse creation with the framework's abstract-class text.
    const std::pair<ClassId, const char*> rows[] = {
        {0x06034000, "Trying to create an abstract class : CL2VpnSiteInfo"},
        {0x06035000, "Trying to create an abstract class : CL3VpnSiteInfo"}};
    for (const auto& [id, text] : rows)
        EXPECT_EQ(CreateErrorText(id), text);
}

} // namespace
} // namespace zel::kelvane::test
