// The network-interface information helper: labels per generated instance
// (static, and from scripted ngc_1 label replies), the FEC record it builds
// from the bind info, and the summary texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MplsTestSupport.h"
#include "RowName.h"
#include "TestRouterConfig.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "framework/PlatformMeta.h"
#include "ilmsg/StatsNotifications.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "mpls/INetworkInterfaceInfoHelper.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane::test {

using ngc_1_bll::LspInfo_t;
using ngc_1_bll::LspType_t;
using testing::ElementsAre;
using Texts = std::vector<std::string>;

namespace {

/// The binder's side: FEC texts by label index, and the record it was handed.
struct CFecTexts {
    // Puts the label index into the FEC text and keeps both the address of the record it was
    // handed and a copy of it. Tests can then tell which record the helper used and what it held.
    bool PerLabel(std::string& fec, uint32_t labelIndex, LspInfo_t& info, core::CMplsIf*)
    {
        fec = "FEC" + std::to_string(labelIndex);
        seen = &info;
        seenCopy = info;
        return perLabelResult;
    }
    // Gives the fixed FEC text "F" and the configured resolver name, and captures the record the
    // same way PerLabel does.
    void Summary(std::string& fec, std::string& resolvedBy, LspInfo_t& info, core::CMplsIf*)
    {
        fec = "F";
        resolvedBy = resolver;
        seen = &info;
        seenCopy = info;
    }
    // Set to false to check that GetInfo reports failure while still adding the delegate's FEC
    // text.
    bool perLabelResult = true;
    std::string resolver;
    // Compared by address with the helper's bind-info record to tell whether that record or
    // another one was used.
    const LspInfo_t* seen = nullptr;
    LspInfo_t seenCopy;
};

constexpr uint32_t UNRESOLVED = 0x40000000;

/// A protocol's router configuration that, as it is marked deleted, asks
/// its helper which configuration the helper holds, as one that releases
/// its helpers there would.
class CAskingRouterConfig : public zel::test::CTestRouterConfig {
public:
    // Class id of this test-only meta class, which is built with the test router configuration
    // class as its base.
    static constexpr framework::ClassId CLASS_ID = 0x0FF0F000;
    static const framework::CMetaClass& GetMetaClassStatic()
    {
        // Built once, on the first call, as a function-local static.
        static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
            CLASS_ID, "AskingRouterConfig", &zel::test::CTestRouterConfig::GetMetaClassStatic(),
            &framework::CreatePlatformObject<CAskingRouterConfig>, &framework::DestroyPlatformObject, {});
        return meta;
    }
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
    // Records what the helper answers while the configuration is being marked deleted, before the
    // base class handles the mark.
    void OnMarkDelete() override
    {
        answered = helper->GetRouterConfig();
        zel::test::CTestRouterConfig::OnMarkDelete();
    }
    // Set by the test once the helper exists. OnMarkDelete dereferences it, so it must be set
    // before MarkDelete.
    const CINetworkInterfaceInfoHelper* helper = nullptr;
    const CRouterConfig* answered = nullptr;

protected:
    ZEL_PLATFORM_CREATABLE;
    CAskingRouterConfig() = default;
};

} // namespace

class InfoHelper : public MplsProjectTest {
protected:
    // Builds a helper for a new MPLS interface on router 0 with no router configuration, and
    // routes both delegates to m_fec.
    void SetUp() override
    {
        m_router = m_fx.Router(0);
        m_mplsIf = Make<core::CMplsIf>(m_router, "mpls");
        m_helper = std::make_unique<CINetworkInterfaceInfoHelper>(m_mplsIf, nullptr);
        const CINetworkInterfaceInfoHelper::GetInfoDelegate perLabel(&m_fec, &CFecTexts::PerLabel);
        const CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate summary(&m_fec, &CFecTexts::Summary);
        m_helper->RegisterGetInfoDelegate(&perLabel);
        m_helper->RegisterGetSummaryInfoDelegate(&summary);
    }
    void TearDown() override
    {
        m_helper.reset();
        // The interface-to-configuration map is a process-wide singleton, so this interface's
        // entry is erased to keep it out of later tests.
        CMplsInterfaceMapHandler::Instance().EraseInstanceMapEntry(m_mplsIf->GetObjectHandle());
    }

    // A static bind-info record makes the labels come from the interface's own settings, with no
    // request sent to the daemon.
    void MakeStatic() { m_helper->GetBindInfo()->lspType = LspType_t::STATIC; }

    /// The label text of instances 0 to count - 1 after a Reset.
    Texts Labels(int count)
    {
        // Reset rewinds to instance 0, and for a resolved interface the labels are fetched there,
        // as the Reset failure text logged in UnusableLabelReplyShowsNoLabel shows.
        m_helper->Reset();
        Texts labels;
        for (int i = 0; i < count; ++i) {
            Texts info;
            m_helper->GetInfo(info);
            // Column 0 of each instance's info is the label text; at() throws if GetInfo gave no
            // column.
            labels.push_back(info.at(0));
            m_helper->Next();
        }
        return labels;
    }

    /// An IPv4 prefix interface that a router configuration resolves, whose
    /// bind-info record holds the element its bind info gives.
    CMplsIpv4PrefixBindInfo* MakeResolvedIpv4Prefix()
    {
        // The daemon is asked only when three things come together: a configuration named "Ldp 1",
        // the interface resolver "Ldp", and a map entry pointing at the configuration.
        // NoSessionAsksNoDaemon shows that the resolver alone is not enough.
        m_config = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(m_router, "Ldp 1");
        m_mplsIf->SetLabelResolver("Ldp");
        m_mplsIf->SetLabelRepeatCount(0);
        auto* bind = Make<CMplsIpv4PrefixBindInfo>(m_mplsIf);
        // From start 0x0A01014D, the matching record element expects network 0x0A010100 with
        // length 24, which is the start with its low byte cleared.
        bind->SetStartIpAddr(common::CIpAddress(0x0A01014D));
        bind->SetNetworkCount(5);
        bind->SetAddrIncrement(2);
        m_mplsIf->SetMplsBindCount(5);
        LspInfo_t& record = *m_helper->GetBindInfo();
        record.lspType = LspType_t::IPV4_PREFIX;
        // The element is filled by hand to equal what the helper builds from this bind info. The
        // record therefore matches the configuration until a test changes the bind info.
        record.lspInfoIpv4Prefix.push_back({0x0A010100, 24, 5, 2});
        EXPECT_TRUE(CMplsInterfaceMapHandler::Instance().InsertInstanceMapEntry(m_mplsIf->GetObjectHandle(), m_config));
        return bind;
    }

    // Encodes label entries as a REPLY message in the ngc_1 label-info form.
    molbus::Message LabelReply(std::vector<ngc_1_bll::LabelInfo_t> entries) const
    {
        molbus::Message reply;
        ngc_1_bll::EncodeLabelInfo(reply, molbus::Message::REPLY, entries);
        return reply;
    }
    void ReplyLabels(std::vector<uint32_t> labels)
    {
        // Queues one reply for the next GetInterfaceLabels request. It holds a single entry for
        // this interface whose label count equals the number of labels given.
        core::CRpcTransport::Instance().PushReplyForTest(
            "ngc_1.GetInterfaceLabels",
            LabelReply({{m_mplsIf->GetObjectHandle(), static_cast<uint32_t>(labels.size()), 0, true, labels}}));
    }

    Texts Summary(const core::CNetworkEndpoint* destination = nullptr)
    {
        Texts info;
        // No source interface is passed, only the optional destination endpoint.
        m_helper->GetSummaryInfo(info, nullptr, destination);
        return info;
    }

    core::CRouter* m_router = nullptr;
    core::CMplsIf* m_mplsIf = nullptr;
    zel::test::CTestRouterConfig* m_config = nullptr;
    CFecTexts m_fec;
    std::unique_ptr<CINetworkInterfaceInfoHelper> m_helper;
};

// One static-label case: the interface settings to apply and the label text expected for each
// instance in turn.
struct StaticCase {
    const char* name;
    bool isRange;
    uint32_t label;
    int32_t step;
    std::vector<uint32_t> list;
    uint16_t repeat;
    uint32_t ifCount;
    uint32_t recycle;
    Texts labels;
};

// Names each case by its name field in test output.
void PrintTo(const StaticCase& r, std::ostream* os) { *os << r.name; }

class StaticLabels : public InfoHelper, public testing::WithParamInterface<StaticCase> {};

// Catches wrong static label arithmetic: the repeat and wrap of instances,
// the 20-bit mask, a negative step (unsigned wrap), the recycle count, and a
// repeat count of 65535 whose divisor must not wrap to zero.
TEST_P(StaticLabels, ReadPerInstance)
{
    const StaticCase& c = GetParam();
    MakeStatic();
    m_mplsIf->SetIsRange(c.isRange);
    m_mplsIf->SetLabel(c.label);
    m_mplsIf->SetLabelStep(c.step);
    for (uint32_t label : c.list)
        m_mplsIf->GetLabelList().Add(label);
    m_mplsIf->SetLabelRepeatCount(c.repeat);
    m_mplsIf->SetIfCountPerLowerIf(c.ifCount);
    m_mplsIf->SetIfRecycleCount(c.recycle);
    // The number of expected texts sets how many instances are read.
    EXPECT_EQ(Labels(static_cast<int>(c.labels.size())), c.labels);
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty()) << "a static interface asks no daemon";
}

// In "range", repeat 1 keeps each label for two instances and ifCount 6 wraps the seventh instance
// back to 16. In "mask", 1048575 + 1 wraps to 0 in 20 bits. In "below0", 16 - 20 becomes 1048572,
// which is 2^20 - 4. "recycle" 2 cycles the first two list entries. Repeat 65535 keeps 16 for both
// instances read.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticLabels,
    testing::Values(StaticCase{"range", true, 16, 2, {}, 1, 6, 0, {"16", "16", "18", "18", "20", "20", "16"}},
                    StaticCase{"mask", true, 1048575, 1, {}, 0, 2, 0, {"1048575", "0", "1048575"}},
                    StaticCase{"down", true, 16, -2, {}, 0, 3, 0, {"16", "14", "12", "16"}},
                    StaticCase{"below0", true, 16, -20, {}, 0, 2, 0, {"16", "1048572"}},
                    StaticCase{"list", false, 0, 1, {100, 200}, 0, 1, 0, {"100", "200", "100"}},
                    StaticCase{"recycle", false, 0, 1, {1, 2, 3, 4, 5}, 0, 1, 2, {"1", "2", "1", "2"}},
                    StaticCase{"repeat65535", true, 16, 1, {}, 65535, 6, 0, {"16", "16"}}),
    zel::test::RowName);

// Catches a label word read without clearing bit 30, or bit 31 cleared too.
TEST_F(InfoHelper, DaemonLabelWords)
{
    MakeResolvedIpv4Prefix();
    ReplyLabels({17 | UNRESOLVED, 0x80000000u + 17, 42});
    EXPECT_EQ(Labels(4), (Texts{"17??", "2147483665", "42", "NA"}));
    // Exactly one request, for this interface's handle, shows that the labels are fetched once per
    // Reset and not once per instance.
    const auto requests = core::CRpcManagerForTest::GetRequests(*m_fx.Port(0));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get_request_name(), "ngc_1.GetInterfaceLabels");
    const molbus::Tm_array& list = requests[0].get_member_array(molbus::Message::BODY, "interfaceList");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.get_uint32(0), m_mplsIf->GetObjectHandle());
    EXPECT_THAT(MplsLog(), testing::IsSupersetOf({"--Interface-- " + std::to_string(m_mplsIf->GetObjectHandle()),
                                                  std::string("    3 labels"), std::string("Retrieving 3 mpls labels for upload"),
                                                  std::string("Retrieving mpls labels for upload: done")}));
    m_mplsIf->SetInterfaceBound(true);
    // Bound with the resolve state left as it is reads as resolved; resolve state 3 with the
    // interface unbound reads as unresolved.
    EXPECT_THAT(Summary(), ElementsAre("Resolved/Bounded", "F"));
    m_mplsIf->SetLabelResolveState(3);
    m_mplsIf->SetInterfaceBound(false);
    EXPECT_THAT(Summary(), ElementsAre("Unresolved/Unbounded", "F"));
}

// Catches the bind-info record given up while it matches the configuration,
// or kept when the user changed the configuration.
TEST_F(InfoHelper, ConfiguredRecordTakesOverWhenTheConfigurationChanges)
{
    CMplsIpv4PrefixBindInfo* bind = MakeResolvedIpv4Prefix();
    m_mplsIf->SetLabelResolveState(0);
    m_mplsIf->SetInterfaceBound(true);
    ReplyLabels({100, 101, 102, 103, 104});
    // Five labels for five networks, so the sixth instance wraps to the first label. The delegate
    // gets the helper's own record because that record matches the configuration.
    EXPECT_EQ(Labels(6), (Texts{"100", "101", "102", "103", "104", "100"}));
    EXPECT_EQ(m_fec.seen, m_helper->GetBindInfo());

    // Six networks no longer match the record's count of five, so the delegate gets another record
    // that carries count 6, and every label reads NA.
    bind->SetNetworkCount(6);
    ReplyLabels({100, 101, 102, 103, 104});
    EXPECT_EQ(Labels(7), (Texts{"NA", "NA", "NA", "NA", "NA", "NA", "NA"}));
    ASSERT_EQ(m_fec.seenCopy.lspType, LspType_t::IPV4_PREFIX);
    EXPECT_NE(m_fec.seen, m_helper->GetBindInfo());
    ASSERT_EQ(m_fec.seenCopy.lspInfoIpv4Prefix.size(), 1u);
    EXPECT_EQ(m_fec.seenCopy.lspInfoIpv4Prefix[0].count, 6u);
    Texts info;
    // With the configured record in use, GetInfo reports failure.
    EXPECT_FALSE(m_helper->GetInfo(info));
    EXPECT_THAT(Summary(), ElementsAre("Unresolved/Unbounded", "F"));

    // Two elements in the bind-info record: it stays in use whatever the configuration says.
    m_helper->GetBindInfo()->lspInfoIpv4Prefix.push_back({1, 1, 1, 1});
    Summary();
    EXPECT_EQ(m_fec.seen, m_helper->GetBindInfo());
}

// Catches a failed, negative, mistyped, miscounted or foreign label reply
// that leaves the labels of an earlier reply shown as current.
TEST_F(InfoHelper, UnusableLabelReplyShowsNoLabel)
{
    MakeResolvedIpv4Prefix();
    const uint32_t handle = m_mplsIf->GetObjectHandle();
    core::CRpcTransport& transport = core::CRpcTransport::Instance();
    struct Row {
        const char* what;
        std::function<void()> script;
    };
    // Each row scripts one unusable outcome: a failed request, a reply retyped as REQUEST, a reply
    // with no entry, one with two entries, and one naming another interface.
    const Row rows[] = {
        {"failed", [&] { transport.FailRequestForTest("ngc_1.GetInterfaceLabels", core::CRpcManager::RPC_ERR_FAILED, 1); }},
        {"request type",
         [&] {
             molbus::Message request = LabelReply({{handle, 1, 0, true, {7}}});
             transport.SetReplyCallbackForTest("ngc_1.GetInterfaceLabels",
                                               [request](const core::CPort&, const molbus::Message&, molbus::Message& r) {
                                                   // Answers with the encoded labels retyped as a
                                                   // request, so only the message type is wrong.
                                                   r = request;
                                                   r.set_msg_type(molbus::Message::REQUEST);
                                                   return int16_t{0};
                                               });
         }},
        {"no entry", [&] { transport.PushReplyForTest("ngc_1.GetInterfaceLabels", LabelReply({})); }},
        {"two entries",
         [&] {
             transport.PushReplyForTest("ngc_1.GetInterfaceLabels",
                                        LabelReply({{handle, 1, 0, true, {7}}, {handle, 1, 0, true, {8}}}));
         }},
        {"other interface",
         [&] { transport.PushReplyForTest("ngc_1.GetInterfaceLabels", LabelReply({{handle + 1000, 1, 0, true, {7}}})); }},
    };
    for (const Row& row : rows) {
        // A good reply first puts 55 on show, so each row proves that the bad outcome clears it
        // rather than leaving it in place.
        ReplyLabels({55});
        EXPECT_EQ(Labels(1), (Texts{"55"})) << row.what;
        row.script();
        EXPECT_EQ(Labels(1), (Texts{"NA"})) << row.what;
        Texts info;
        EXPECT_FALSE(m_helper->GetInfo(info)) << row.what;
        // Clears the scripted reply or failure so it does not carry into the next row.
        transport.ResetForTest();
    }
    const Texts debug = MplsLog();
    // Two of the five rows log the Reset failure text, and the foreign-interface row logs which
    // interface was ignored.
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "Fail to retreive the labels in CINetworkInterfaceInfoHelper.Reset()"),
              2);
    EXPECT_THAT(debug, testing::Contains("Ignoring the labels of interface " + std::to_string(handle + 1000) +
                                         " in the reply for mpls interface " + std::to_string(handle)));
}

// Catches a request sent for an interface that no router configuration resolves.
TEST_F(InfoHelper, NoSessionAsksNoDaemon)
{
    m_mplsIf->SetLabelResolver("Ldp");
    // An IPv4 prefix record with the "Ldp" resolver but no map entry for the interface: no request
    // is sent, the label is NA, and the log says the interface is not applied.
    m_helper->GetBindInfo()->lspType = LspType_t::IPV4_PREFIX;
    EXPECT_EQ(Labels(1), (Texts{"NA"}));
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
    EXPECT_THAT(MplsLog(), testing::Contains("mpls interface " + std::to_string(m_mplsIf->GetObjectHandle()) +
                                             " not apply to IL for binding."));
    EXPECT_THAT(Summary(), ElementsAre("Unresolved/Unbounded", "F"));
}

// Catches a broken configuration-router-port chain that is not reported with its assertion.
TEST_F(InfoHelper, SessionWithoutRouterOrPortIsAnInternalError)
{
    m_helper->GetBindInfo()->lspType = LspType_t::RSVP;
    // A configuration placed under the project rather than under a router. Mapped to this
    // interface, it makes Reset throw the router assertion.
    auto* loose = m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(&m_fx.Project(), "loose");
    const uint32_t handle = m_mplsIf->GetObjectHandle();
    CMplsInterfaceMapHandler::Instance().InsertInstanceMapEntry(handle, loose);
    EXPECT_THAT([&] { m_helper->Reset(); },
                testing::ThrowsMessage<framework::CZelLogicError>(testing::HasSubstr(
                    "Assertion Failed: Parent router not found Expression: rtr->IsTypeOf(CORE_Router)")));
    CMplsInterfaceMapHandler::Instance().EraseInstanceMapEntry(handle);
    // A router made without a port; a configuration under it fails the port assertion instead.
    auto* portless = m_fx.AddRouter(nullptr, "portless");
    CMplsInterfaceMapHandler::Instance().InsertInstanceMapEntry(
        handle, m_fx.AddProtocolConfig<zel::test::CTestRouterConfig>(portless, "cfg"));
    EXPECT_THAT([&] { m_helper->Reset(); }, testing::ThrowsMessage<framework::CZelLogicError>(testing::HasSubstr(
                                                "Affiliated port not found Expression: port")));
}

// Catches a missing delegate that throws or leaves a column out.
TEST_F(InfoHelper, MissingDelegatesGiveNa)
{
    MakeStatic();
    // With both delegates removed, every column reads NA and GetInfo reports failure.
    m_helper->UnregisterGetInfoDelegate();
    m_helper->UnregisterGetSummaryInfoDelegate();
    m_helper->Reset();
    Texts info;
    EXPECT_FALSE(m_helper->GetInfo(info));
    EXPECT_THAT(info, ElementsAre("NA", "NA"));
    EXPECT_THAT(Summary(), ElementsAre("NA", "NA"));
    // A delegate returning false still supplies its FEC text, but the label column stays NA and
    // GetInfo reports failure.
    m_fec.perLabelResult = false;
    const CINetworkInterfaceInfoHelper::GetInfoDelegate perLabel(&m_fec, &CFecTexts::PerLabel);
    m_helper->RegisterGetInfoDelegate(&perLabel);
    info.clear();
    EXPECT_FALSE(m_helper->GetInfo(info));
    EXPECT_THAT(info, ElementsAre("NA", "FEC0"));
}

// Catches wrong column titles per bind-info kind.
TEST_F(InfoHelper, Categories)
{
    Texts titles;
    m_helper->GetInfoCategory(titles);
    EXPECT_THAT(titles, ElementsAre("MPLS Label", "MPLS FEC"));
    const std::pair<LspType_t, const char*> rows[] = {
        {LspType_t::RSVP, "MPLS FEC"},         {LspType_t::IPV4_PREFIX, "MPLS FEC"}, {LspType_t::STATIC, "MPLS FEC"},
        {LspType_t::IPV6_PREFIX, "VPN MPLS FEC"}, {LspType_t::VC, "VPN MPLS FEC"},   {LspType_t::VPN_IPV4, "VPN MPLS FEC"}};
    for (const auto& [kind, fecTitle] : rows) {
        m_helper->GetBindInfo()->lspType = kind;
        titles.clear();
        m_helper->GetSummaryInfoCategory(titles, nullptr, nullptr);
        EXPECT_THAT(titles, ElementsAre("MPLS Status", fecTitle));
    }
}

// Catches a summary that drops the resolver or the destination's VPN site, or adds the site for a plain kind.
TEST_F(InfoHelper, SummaryNamesResolverAndDestinationSite)
{
    auto* destRouter = m_fx.Router(1);
    auto* destIf = Make<core::CIpv4If>(destRouter, "dest");
    auto* site = Make<CVpnSiteInfoRfc2547>(nullptr, "site1");
    // Relates the destination router to a VPN site named "site1", which the summary names when
    // asked about an interface of that router.
    Relate(*destRouter, *site, core::REL_VPN_SITE_INFO);
    m_fec.resolver = "LDP";
    m_mplsIf->SetLabelResolver("Bgp");
    // A VPN IPv4 record appends the delegate's resolver and the destination's site. RSVP drops the
    // site, and a static record reads as resolved and bound.
    m_helper->GetBindInfo()->lspType = LspType_t::VPN_IPV4;
    EXPECT_THAT(Summary(destIf),
                ElementsAre("Unresolved/Unbounded", "F, Resolved By = LDP, Destination VpnSiteInfo = site1"));
    m_helper->GetBindInfo()->lspType = LspType_t::RSVP;
    EXPECT_THAT(Summary(destIf), ElementsAre("Unresolved/Unbounded", "F, Resolved By = LDP"));
    MakeStatic();
    EXPECT_THAT(Summary(destIf), ElementsAre("Resolved/Bounded", "F, Resolved By = LDP"));
}

// Catches a copy that shares the configured record with its original, or
// comes without it: each describes its interface from a record of its own.
TEST_F(InfoHelper, CopiesKeepAConfiguredRecordOfTheirOwn)
{
    CMplsIpv4PrefixBindInfo* bind = MakeResolvedIpv4Prefix();
    // Six networks make the helper use a record other than its bind-info record, so "original"
    // below is that other record.
    bind->SetNetworkCount(6);
    Summary();
    const LspInfo_t* original = m_fec.seen;
    ASSERT_NE(original, m_helper->GetBindInfo());
    // Copy construction and assignment are both checked. The source helper is destroyed before
    // either is used, so a shared record would not survive.
    CINetworkInterfaceInfoHelper copy(*m_helper);
    CINetworkInterfaceInfoHelper assigned(m_mplsIf, nullptr);
    assigned = copy;
    m_helper.reset();
    for (CINetworkInterfaceInfoHelper* helper : {&copy, &assigned}) {
        m_fec.seen = nullptr;
        Texts info;
        // Each copy must hand the delegate a record other than the original's and other than its
        // own bind-info record, and that record must still hold count 6.
        helper->GetInfo(info);
        EXPECT_NE(m_fec.seen, original);
        EXPECT_NE(m_fec.seen, helper->GetBindInfo()) << "the configured record is the one in use";
        ASSERT_EQ(m_fec.seenCopy.lspInfoIpv4Prefix.size(), 1u);
        EXPECT_EQ(m_fec.seenCopy.lspInfoIpv4Prefix[0].count, 6u);
    }
}

// Catches a helper that stops answering its router configuration once the
// configuration is marked deleted (inside the configuration's own
// OnMarkDelete too) rather than once it is gone.
TEST_F(InfoHelper, AnswersItsRouterConfigurationUntilItIsGone)
{
    auto* config = m_fx.AddProtocolConfig<CAskingRouterConfig>(m_router, "Ldp 1");
    // The helper answers this configuration from construction on.
    CINetworkInterfaceInfoHelper helper(m_mplsIf, config);
    config->helper = &helper;
    EXPECT_EQ(helper.GetRouterConfig(), config);
    // Inside the configuration's OnMarkDelete, the helper still answers the configuration.
    config->MarkDelete();
    EXPECT_EQ(config->answered, config);
    EXPECT_EQ(helper.GetRouterConfig(), config);
    // Only after the purge does the helper answer null, while its stored handle stays nonzero.
    framework::CScriptable::PurgeDeleted();
    EXPECT_EQ(helper.GetRouterConfig(), nullptr);
    EXPECT_NE(helper.GetRouterConfigHandle(), 0u);
}

// Catches a helper that stays attached to its interface after it is destroyed.
TEST_F(InfoHelper, DestroyedHelperDetachesItself)
{
    // Attaches the fixture's helper. The copy made from it is never attached, so destroying the
    // copy leaves the interface's pointer alone.
    m_mplsIf->SetINetworkInterfaceInfo(m_helper.get());
    auto other = std::make_unique<CINetworkInterfaceInfoHelper>(*m_helper);
    other.reset();
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), m_helper.get()) << "a copy was never attached";
    m_helper.reset();
    EXPECT_EQ(m_mplsIf->GetINetworkInterfaceInfo(), nullptr);

    // An interface gone before its helper: the destructor must not reach it.
    auto* gone = Make<core::CMplsIf>(m_router, "gone");
    auto late = std::make_unique<CINetworkInterfaceInfoHelper>(gone, nullptr);
    gone->SetINetworkInterfaceInfo(late.get());
    // The interface is purged while the helper still refers to it, and destroying the helper
    // afterwards must not reach it.
    gone->MarkDelete();
    framework::CScriptable::PurgeDeleted();
    late.reset();
}

/// What the configured record holds after a bind info of each kind is read.
class ConfiguredRecord : public InfoHelper {
protected:
    /// The record handed to the summary delegate, built from the bind info.
    LspInfo_t Built()
    {
        // The "Ldp" resolver with an IPV4_HOST record, which no bind info below produces, makes
        // the summary hand the delegate a record built from the bind info. The copy the delegate
        // saw is returned.
        m_mplsIf->SetLabelResolver("Ldp");
        m_helper->GetBindInfo()->lspType = LspType_t::IPV4_HOST;
        Summary();
        return m_fec.seenCopy;
    }
};

// Catches a field of an element filled from the wrong property, or not masked.
TEST_F(ConfiguredRecord, ElementOfEachBindInfoKind)
{
    {
        auto* bind = Make<CMplsIpv4PrefixBindInfo>(m_mplsIf);
        bind->SetStartIpAddr(common::CIpAddress(0x0A01014D));
        bind->SetNetworkCount(5);
        bind->SetAddrIncrement(2);
        const LspInfo_t info = Built();
        EXPECT_EQ(info.lspType, LspType_t::IPV4_PREFIX);
        ASSERT_EQ(info.lspInfoIpv4Prefix.size(), 1u);
        EXPECT_EQ(info.lspInfoIpv4Prefix[0], (ngc_1_bll::LspInfoIpv4Prefix_t{0x0A010100, 24, 5, 2}));
        EXPECT_TRUE(info.lspInfoVc.empty() && info.lspInfoRsvp.empty());
        bind->MarkDelete();
    }
    {
        auto* bind = Make<CMplsRsvpTunnelBindInfo>(m_mplsIf);
        bind->SetTunnelId(65535);
        const LspInfo_t info = Built();
        ASSERT_EQ(info.lspInfoRsvp.size(), 1u);
        EXPECT_EQ(info.lspInfoRsvp[0], (ngc_1_bll::LspInfoRsvp_t{65535, 1}));
        bind->MarkDelete();
    }
    {
        auto* bind = Make<CMplsVcBindInfo>(m_mplsIf);
        bind->SetStartVcId(7);
        bind->SetVcIdCount(3);
        bind->SetVcIdIncrement(2);
        const LspInfo_t info = Built();
        ASSERT_EQ(info.lspInfoVc.size(), 1u);
        EXPECT_EQ(info.lspInfoVc[0], (ngc_1_bll::LspInfoVc_t{7, 3, 2}));
        bind->MarkDelete();
    }
    {
        auto* bind = Make<CMplsVplsBindInfo>(m_mplsIf);
        bind->SetFarEndVeId(3);
        bind->SetNearEndVeId(7);
        bind->SetRouteDistinguisher("100:5");
        bind->SetRouteTarget("10.0.0.1:9");
        const LspInfo_t info = Built();
        ASSERT_EQ(info.lspInfoVpls.size(), 1u);
        const ngc_1_bll::LspInfoVpls_t& e = info.lspInfoVpls[0];
        EXPECT_EQ(e.farEndVeId, 3);
        EXPECT_EQ(e.nearEndVeId, 7);
        // Only the sum of the count and the two skips is fixed at 3; how it splits is left to the
        // builder.
        EXPECT_EQ(e.count + e.farEndVeIdSkip + e.nearEndVeIdSkip, 3);
        EXPECT_EQ(e.routeDistinguisherType, 0);
        EXPECT_EQ(e.routeDistinguisherData, (ngc_1_bll::RouteBytes_t{0, 0, 0, 0x64, 0, 0, 0, 5}));
        EXPECT_EQ(e.routeTargetData, (ngc_1_bll::RouteBytes_t{0, 1, 0x0A, 0, 0, 1, 0, 9}));
        bind->MarkDelete();
    }
    {
        auto* bind = Make<CMplsIpv6VpnBindInfo>(m_mplsIf);
        bind->SetRouteDistinguisher("1.2.3.4:7");
        const LspInfo_t info = Built();
        ASSERT_EQ(info.lspInfoVpnIpv6.size(), 1u);
        const ngc_1_bll::LspInfoVpnIpv6_t& e = info.lspInfoVpnIpv6[0];
        common::CIpv6Address network;
        network.CopyFromString("2000::");
        EXPECT_EQ(e.address, network.GetBytes());
        EXPECT_EQ(e.prefixLength, 64);
        EXPECT_EQ(e.skip, bind->GetNativeIncrementValue().GetBytes());
        EXPECT_EQ(e.routeDistinguisherType, 1);
        EXPECT_EQ(e.routeDistinguisherData, (ngc_1_bll::RouteBytes_t{0, 1, 1, 2, 3, 4, 0, 7}));
        bind->MarkDelete();
    }
}

// Catches two builds from one bind info that differ (an element field left
// unset), which would make the helper give up a matching bind-info record.
TEST_F(ConfiguredRecord, TwoBuildsCompareEqualAndAMatchingRecordIsKept)
{
    auto* bind = Make<CMplsIpv4VpnBindInfo>(m_mplsIf);
    bind->SetRouteDistinguisher("65000:100");
    const LspInfo_t first = Built();
    const LspInfo_t second = Built();
    ASSERT_EQ(first.lspInfoVpnIpv4.size(), 1u);
    // Two builds from one bind info must compare equal field by field. In the route distinguisher,
    // 65000 and 100 land as 0xFDE8 and 0x64.
    EXPECT_EQ(first.lspInfoVpnIpv4, second.lspInfoVpnIpv4);
    EXPECT_EQ(first.lspInfoVpnIpv4[0].routeDistinguisherData, (ngc_1_bll::RouteBytes_t{0, 0, 0xFD, 0xE8, 0, 0, 0, 0x64}));

    *m_helper->GetBindInfo() = first;
    // With the helper's record set to the built value, the summary keeps that record in use.
    Summary();
    EXPECT_EQ(m_fec.seen, m_helper->GetBindInfo());
}

} // namespace zel::kelvane::test
