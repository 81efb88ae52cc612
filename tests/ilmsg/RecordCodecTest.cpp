#include "ilmsg/StatsNotifications.h"

#include "ilmsg/ResultRecords.h"
#include "molbus/Exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using molbus::Message;
using molbus::Tm_array;
using molbus::Tm_struct;
using molbus::Tm_type;
using molbus::Tm_value;
using namespace zel::kelvane;
namespace k = kelvane_1_bll;

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};

/// Gives every field of a record a distinct value (arrays two elements), so
/// a member read into the wrong field or at the wrong width shows.
template <class F> void Fill(F& field, unsigned& seed)
{
    if constexpr (std::is_same_v<F, bool>) {
        field = (seed++ % 2) == 0;
    } else if constexpr (std::is_integral_v<F>) {
        field = static_cast<F>(seed++ * 0x01010101u + (sizeof(F) == 8 ? (std::uint64_t{1} << 40) : 0));
    } else if constexpr (IsStdArray<F>::value) {
        for (auto& b : field)
            b = static_cast<std::uint8_t>(seed++);
    } else if constexpr (IsVector<F>::value) {
        field.resize(2);
        for (auto& e : field)
            Fill(e, seed);
    } else {
        F::VisitMembers(field, [&seed](std::string_view, auto, auto& f) { Fill(f, seed); });
    }
}

template <class R> R Filled(unsigned seed = 1)
{
    R record;
    Fill(record, seed);
    return record;
}

template <class R> class RecordRoundTripTest : public ::testing::Test {};
using AllRecords = ::testing::Types<
    k::RoutingResult_t, k::DeletedObject_t, k::BgpResults_t, k::IsisResults_t, k::RsvpResults_t, k::RsvpLspResults_t,
    k::RipResults_t, k::Ospfv2Results_t, k::Ospfv3Results_t, k::LdpResults_t, k::LdpLspResults_t, k::LacpResults_t,
    k::MstpResults_t, k::PimResults_t, k::BfdRouterResults_t, k::BfdSessionResults_t, k::BfdIpv4SessionResults_t,
    k::BfdIpv6SessionResults_t, ngc_1_bll::LabelInfo_t, ngc_1_bll::NgcStatsNotification_t,
    ngs_1_bll::NgsStatsNotification_t, BFD_1_bll::BfdStatsNotification_t>;
TYPED_TEST_SUITE(RecordRoundTripTest, AllRecords);

// Writing a record and reading it back through its one declaration must give
// the same record, members in declaration order and never named twice.
TYPED_TEST(RecordRoundTripTest, WriteThenRead)
{
    const TypeParam original = Filled<TypeParam>();
    Tm_struct s;
    WriteRecord(original, s);
    TypeParam read;
    ReadRecord(s, read);
    EXPECT_EQ(read, original);
    const auto& names = MemberNames<TypeParam>();
    ASSERT_EQ(s.member_count(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(s.member_name(i), names[i]);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(names[i], names[j]);
    }
}

// The simulator fills a prenamed struct, by name or by index: either must
// read as the same record, every slot filled (a member written to the
// wrong slot reads into the wrong field).
TYPED_TEST(RecordRoundTripTest, PrenamedStructReads)
{
    const TypeParam original = Filled<TypeParam>(7);
    molbus::Tm_prenamed_struct byName;
    ClearForRecord<TypeParam>(byName);
    WriteRecord(original, byName);
    molbus::Tm_prenamed_struct byIndex;
    WritePrenamedRecord(original, byIndex);
    for (const molbus::Tm_prenamed_struct* s : {&byName, &byIndex}) {
        EXPECT_EQ(s->member_count(), MemberNames<TypeParam>().size());
        TypeParam read;
        ReadRecord(*s, read);
        EXPECT_EQ(read, original);
    }
    EXPECT_EQ(byIndex.to_string(), byName.to_string());
}

/// "name:type" per member, arrays with their element type.
std::string Schema(const Tm_struct& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.member_count(); ++i) {
        const Tm_value& v = s.member_value(i);
        out += (i ? "," : "") + s.member_name(i) + ":" + molbus::tm_type_name(v.type());
        if (v.type() == Tm_type::ARRAY)
            out += std::string("<") + molbus::tm_type_name(v.as_array().element_type()) + ">";
    }
    return out;
}

template <class R> std::string SchemaOf()
{
    Tm_struct s;
    WriteRecord(R{}, s);
    return Schema(s);
}

// The wire layout of the records whose widths and order are easy to get
// wrong: BGP has no RxWithdrawnUpdateCount, MSTP mixes widths, addresses are
// structs holding a u8 array.
TEST(RecordSchemaTest, WireLayout)
{
    EXPECT_EQ(SchemaOf<k::BgpResults_t>(),
              "RoutingResult:struct,TxAdvertisedRouteCount:u64,RxAdvertisedRouteCount:u64,TxWithdrawnRouteCount:u64,"
              "RxWithdrawnRouteCount:u64,TxNotificationCount:u64,RxNotificationCount:u64,TxAdvertisedUpdateCount:u64,"
              "RxAdvertisedUpdateCount:u64,TxWithdrawnUpdateCount:u64,TxKeepAliveCount:u64,RxKeepAliveCount:u64,"
              "TxOpenCount:u64,RxOpenCount:u64,TxRouteRefreshCount:u64,RxRouteRefreshCount:u64,"
              "OutstandingRouteCount:u64,LastRxUpdateRouteCount:u64,TxNotifyCode:u8,TxNotifySubCode:u8,"
              "RxNotifyCode:u8,RxNotifySubCode:u8");
    EXPECT_EQ(SchemaOf<k::RoutingResult_t>(), "BllHandle:u32,SecondaryHandle:u32,States:array<u16>");
    EXPECT_EQ(SchemaOf<k::RsvpLspResults_t>(),
              "RoutingResult:struct,TxReservationMsg:u64,RxReservationMsg:u64,RxPathMsg:u64,TxPathMsg:u64,"
              "DstIpAddr:struct,SrcIpAddr:struct,Label:u32,Direction:u8,LspId:u16,TunnelId:u16,"
              "ExtendedTunnelId:struct,TunnelState:u8,Timestamp:u64");
    EXPECT_EQ(SchemaOf<k::MstpResults_t>(),
              "RoutingResult:struct,InstanceNum:u16,TxBpdus:u32,RxBpdus:u32,TxTcBitSet:u32,RxTcBitSet:u32,"
              "TxTcAck:u32,RxTcAck:u32,TxTcn:u64,RxTcn:u64,TxProposals:u64,RxProposals:u64,TxAgree:u32,RxAgree:u32,"
              "PortId:u16,BridgeId:array<u8>,RootId:array<u8>,RegionalRootId:array<u8>,DesignatedId:array<u8>,"
              "VlanId:array<u8>,TxPortState:u8,RxPortState:u8,TxBpduFlag:u8,RxBpduFlag:u8,TxPortRole:u8,"
              "RxPortRole:u8");
    EXPECT_EQ(SchemaOf<ngc_1_bll::NgcStatsNotification_t>(),
              "bgpResults:array<struct>,isisResults:array<struct>,rsvpResults:array<struct>,"
              "rsvpLspResults:array<struct>,ripResults:array<struct>,ospfv2Results:array<struct>,"
              "ospfv3Results:array<struct>,ldpResults:array<struct>,ldpLspResults:array<struct>,"
              "deletedObjects:array<struct>");
    EXPECT_EQ(SchemaOf<ngc_1_bll::LabelInfo_t>(),
              "interfaceId:u32,totalNumLabels:u32,numUnresolvedLabels:u32,interfaceBound:bool,labels:array<u32>");
    Tm_struct v6;
    WriteRecord(k::BfdIpv6SessionResults_t{}, v6);
    EXPECT_EQ(v6.get_member_struct("ipv6SrcAddr").to_string(), "{address:u8[]=[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}");
}

// Each decoder must read the notification its interface's encoder builds,
// in element order; STP_1 and ngs_1 yield the same MSTP layout.
TEST(NotificationTest, EveryDecoderReadsItsNotification)
{
    Message msg;
    const std::vector<k::RoutingResult_t> states{Filled<k::RoutingResult_t>(1), Filled<k::RoutingResult_t>(9)};
    k::EncodeStateNotification(msg, "PIM_1", states);
    EXPECT_EQ(msg.get_message_set_name(), "PIM_1");
    EXPECT_EQ(msg.get_msg_type(), 0);
    std::vector<k::RoutingResult_t> statesOut;
    k::DecodeStateNotification(msg, statesOut);
    EXPECT_EQ(statesOut, states);

    const std::vector<k::PimResults_t> pim{Filled<k::PimResults_t>(1), Filled<k::PimResults_t>(50),
                                           Filled<k::PimResults_t>(99)};
    PIM_1_bll::EncodeStatsNotification(msg, pim);
    ProtocolResultVecStruct bundle;
    PIM_1_bll::DecodeStatsNotification(msg, bundle.PimResultVec);
    EXPECT_EQ(bundle.PimResultVec, pim);

    const auto ngs = Filled<ngs_1_bll::NgsStatsNotification_t>(3);
    ngs_1_bll::EncodeStatsNotification(msg, {ngs});
    ngs_1_bll::DecodeStatsNotification(msg, bundle.NgsResultVec);
    STP_1_bll::EncodeStatsNotification(msg, ngs.mstpResults);
    EXPECT_EQ(msg.get_request_name(), "STP_1.StatsNotification");
    STP_1_bll::DecodeStatsNotification(msg, bundle.StpResultVec);
    ASSERT_EQ(bundle.NgsResultVec.size(), 1u);
    EXPECT_EQ(bundle.NgsResultVec[0].mstpResults, bundle.StpResultVec);

    const auto ngc = Filled<ngc_1_bll::NgcStatsNotification_t>(5);
    ngc_1_bll::EncodeStatsNotification(msg, {ngc, ngc_1_bll::NgcStatsNotification_t{}});
    ngc_1_bll::DecodeStatsNotification(msg, bundle.NgcResultVec);
    EXPECT_EQ(bundle.NgcResultVec, (std::vector{ngc, ngc_1_bll::NgcStatsNotification_t{}}));

    const auto bfd = Filled<BFD_1_bll::BfdStatsNotification_t>(8);
    BFD_1_bll::EncodeStatsNotification(msg, {bfd});
    BFD_1_bll::DecodeStatsNotification(msg, bundle.BfdResultVec);
    EXPECT_EQ(bundle.BfdResultVec, std::vector{bfd});

    const ProtocolResultVecStruct copy = bundle;
    bundle.BfdResultVec[0].bfdIpv6SessionResults[0].ipv6SrcAddr[0] ^= 0xFF;
    EXPECT_NE(copy, bundle);

    const std::vector<ngc_1_bll::LabelInfo_t> labels{Filled<ngc_1_bll::LabelInfo_t>(4)};
    ngc_1_bll::EncodeLabelInfo(msg, 1, labels);
    EXPECT_EQ(msg.get_request_name(), "ngc_1.GetInterfaceLabels");
    std::vector<ngc_1_bll::LabelInfo_t> labelsOut;
    ngc_1_bll::DecodeLabelInfo(msg, labelsOut);
    EXPECT_EQ(labelsOut, labels);
}

// A writer fed one record at a time, past the room it was made with (and
// from none), must build what WriteRecordArray builds from the same records:
// a record reused between adds, or element memory outgrown, would show.
TEST(NotificationTest, RecordArrayWriterMatchesWriteRecordArray)
{
    const std::vector<k::BgpResults_t> records{Filled<k::BgpResults_t>(1), Filled<k::BgpResults_t>(40),
                                               Filled<k::BgpResults_t>(80)};
    for (std::size_t expected : {0u, 1u, 3u}) {
        RecordArrayWriter<k::BgpResults_t> writer(expected);
        k::BgpResults_t reused;
        for (const k::BgpResults_t& record : records) {
            reused = record;
            writer.Add(reused);
        }
        reused.RoutingResult.States.assign(5, 7);
        const std::unique_ptr<Tm_array> written = writer.Release();
        EXPECT_EQ(detail::ReadRecordArray<k::BgpResults_t>(*written), records) << expected;
        EXPECT_EQ(written->to_string(), WriteRecordArray(records)->to_string()) << expected;
    }
}

// IPv6 addresses must be copied byte for byte in array order.
TEST(NotificationTest, Ipv6AddressBytesInOrder)
{
    k::BfdIpv6SessionResults_t rec = Filled<k::BfdIpv6SessionResults_t>();
    for (std::uint8_t i = 0; i < 16; ++i)
        rec.ipv6SrcAddr[i] = static_cast<std::uint8_t>(0xF0 + i);
    Tm_struct s;
    WriteRecord(rec, s);
    EXPECT_EQ(s.get_member_struct("ipv6SrcAddr").get_member_array("address").get_uint8(15), 0xFF);
    k::BfdIpv6SessionResults_t out;
    k::ReadBfdIpv6SessionResults(s, out);
    EXPECT_EQ(out.ipv6SrcAddr, rec.ipv6SrcAddr);
}

// An empty array must empty a vector that held records; a missing label
// array (no interface to report) yields no labels.
TEST(NotificationTest, EmptyArraysEmptyTheOutput)
{
    Message msg;
    PIM_1_bll::EncodeStatsNotification(msg, {});
    std::vector<k::PimResults_t> out{Filled<k::PimResults_t>()};
    PIM_1_bll::DecodeStatsNotification(msg, out);
    EXPECT_TRUE(out.empty());
    std::vector<ngc_1_bll::LabelInfo_t> labels{Filled<ngc_1_bll::LabelInfo_t>()};
    ngc_1_bll::DecodeLabelInfo(Message(), labels);
    EXPECT_TRUE(labels.empty());
}

// A member outside the declaration (the BGP record's RxWithdrawnUpdateCount)
// must be ignored, not rejected.
TEST(NotificationTest, UndeclaredMemberIgnored)
{
    const auto bgp = Filled<k::BgpResults_t>();
    Tm_struct s;
    WriteRecord(bgp, s);
    s.add_member("RxWithdrawnUpdateCount", std::uint64_t{77});
    k::BgpResults_t out;
    k::ReadBgpResults(s, out);
    EXPECT_EQ(out, bgp);
}

// A reader that takes a later duplicate of a member name, because its lookup
// goes on from the previous hit, disagrees with the struct's own lookup.
TEST(NotificationTest, FirstMemberOfANameWins)
{
    Tm_struct s;
    s.add_member("SecondaryHandle", std::uint32_t{2});
    s.add_member("BllHandle", std::uint32_t{1});
    s.add_member("SecondaryHandle", std::uint32_t{8});
    Tm_array states(Tm_type::U16);
    states.add_uint16(5);
    s.add_member("States", Tm_value(states));
    k::RoutingResult_t out;
    k::ReadRoutingResult(s, out);
    EXPECT_EQ(out.SecondaryHandle, s.get_member_uint32("SecondaryHandle"));
    EXPECT_EQ(out, (k::RoutingResult_t{1, 2, {5}}));
}

/// A copy of s with member name replaced by value, or dropped without one.
Tm_struct With(const Tm_struct& s, const std::string& name, std::optional<Tm_value> value)
{
    Tm_struct out;
    for (std::size_t i = 0; i < s.member_count(); ++i) {
        if (s.member_name(i) != name)
            out.add_member(s.member_name(i), s.member_value(i));
        else if (value)
            out.add_member(name, *value);
    }
    return out;
}

Tm_array StructArray(const Tm_struct& element)
{
    Tm_array array(Tm_type::STRUCT);
    array.add_struct(element);
    return array;
}

Tm_struct Address(std::size_t width)
{
    Tm_array bytes(Tm_type::U8);
    for (std::size_t i = 0; i < width; ++i)
        bytes.add_uint8(static_cast<std::uint8_t>(i));
    Tm_struct s;
    s.add_member("address", bytes);
    return s;
}

class BadNotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteRecord(Filled<ngc_1_bll::NgcStatsNotification_t>(), m_element);
        m_bgp = m_element.get_member_array("bgpResults").get_struct(0);
        m_lsp = m_element.get_member_array("rsvpLspResults").get_struct(0);
    }

    /// The element with its first BGP or RSVP LSP record replaced.
    Tm_struct WithBgp(const Tm_struct& bgp) const { return With(m_element, "bgpResults", StructArray(bgp)); }
    Tm_struct WithLsp(const Tm_struct& lsp) const { return With(m_element, "rsvpLspResults", StructArray(lsp)); }

    Tm_struct m_element;
    Tm_struct m_bgp;
    Tm_struct m_lsp;
};

// A daemon's faulty notification must raise the message library's error,
// and the caller's vector must be left empty, never half-filled or stale.
TEST_F(BadNotificationTest, FaultRaisesAndLeavesNothing)
{
    Tm_array states32(Tm_type::U32);
    states32.add_uint32(1);
    const std::pair<const char*, Tm_struct> rows[] = {
        {"missing section", With(m_element, "ldpResults", std::nullopt)},
        {"missing counter", WithBgp(With(m_bgp, "TxOpenCount", std::nullopt))},
        {"counter of another width", WithBgp(With(m_bgp, "TxOpenCount", std::uint32_t{1}))},
        {"missing head", WithBgp(With(m_bgp, "RoutingResult", std::nullopt))},
        {"states at another width",
         WithBgp(With(m_bgp, "RoutingResult", With(m_bgp.get_member_struct("RoutingResult"), "States", states32)))},
        {"section of numbers", With(m_element, "ripResults", states32)},
        {"address of 3 bytes", WithLsp(With(m_lsp, "DstIpAddr", Address(3)))},
        {"address of 5 bytes", WithLsp(With(m_lsp, "SrcIpAddr", Address(5)))},
        {"address not a struct", WithLsp(With(m_lsp, "ExtendedTunnelId", std::uint32_t{0}))},
        {"address without bytes", WithLsp(With(m_lsp, "DstIpAddr", Tm_struct()))},
    };
    for (const auto& [what, element] : rows) {
        Message msg;
        msg.set_request_name("ngc_1.StatsNotification");
        Tm_array body(Tm_type::STRUCT);
        body.add_struct(m_element);
        body.add_struct(element);
        msg.add_member(1, "StatsNotification", body);
        std::vector<ngc_1_bll::NgcStatsNotification_t> out{ngc_1_bll::NgcStatsNotification_t{}};
        EXPECT_THROW(ngc_1_bll::DecodeStatsNotification(msg, out), molbus::Tm_exception) << what;
        EXPECT_TRUE(out.empty()) << what;
    }
}

// A body without the notification array, or with one of another kind, must
// raise for every decoder.
TEST_F(BadNotificationTest, BadBodyRaises)
{
    Message missing;
    Message numbers;
    Tm_array u32s(Tm_type::U32);
    u32s.add_uint32(1);
    numbers.add_member(1, "StatsNotification", u32s);
    numbers.add_member(1, "StateNotification", std::uint32_t{1});
    numbers.add_member(1, "labelInfo", u32s);
    for (const Message* msg : {&missing, &numbers}) {
        std::vector<k::RoutingResult_t> states;
        std::vector<k::MstpResults_t> stp;
        std::vector<BFD_1_bll::BfdStatsNotification_t> bfd;
        std::vector<ngc_1_bll::LabelInfo_t> labels{ngc_1_bll::LabelInfo_t{}};
        EXPECT_THROW(k::DecodeStateNotification(*msg, states), molbus::Tm_exception);
        EXPECT_THROW(STP_1_bll::DecodeStatsNotification(*msg, stp), molbus::Tm_exception);
        EXPECT_THROW(BFD_1_bll::DecodeStatsNotification(*msg, bfd), molbus::Tm_exception);
        if (msg == &numbers) {
            EXPECT_THROW(ngc_1_bll::DecodeLabelInfo(*msg, labels), molbus::Tm_type_mismatch_exception);
            EXPECT_TRUE(labels.empty());
        }
    }
}

// A reader that fails must leave the caller's record as it was.
TEST_F(BadNotificationTest, ReaderLeavesRecordOnError)
{
    k::RsvpLspResults_t rec = Filled<k::RsvpLspResults_t>(3);
    const k::RsvpLspResults_t before = rec;
    EXPECT_THROW(k::ReadRsvpLspResults(With(m_lsp, "SrcIpAddr", Address(16)), rec), molbus::Tm_out_of_range_exception);
    EXPECT_EQ(rec, before);
}

// A decode into a vector that held records must give what a decode into an
// empty one gives, fewer records or more, longer label lists or shorter:
// nothing of a held record may stay in the one that replaces it.
TEST(NotificationTest, DecodeOverHeldRecordsKeepsNothingOfThem)
{
    auto records = [](std::size_t count, std::size_t labels) {
        std::vector<ngc_1_bll::LabelInfo_t> made(count);
        for (std::size_t i = 0; i < count; ++i) {
            made[i] = Filled<ngc_1_bll::LabelInfo_t>(static_cast<unsigned>(i + labels));
            made[i].labels.assign(labels + i % 2, static_cast<std::uint32_t>(100 * labels + i));
        }
        return made;
    };
    std::vector<ngc_1_bll::LabelInfo_t> held = records(4, 6);
    for (const auto& [count, labels] : {std::pair{2u, 1u}, {5u, 0u}, {5u, 9u}, {1u, 3u}}) {
        const std::vector<ngc_1_bll::LabelInfo_t> sent = records(count, labels);
        Message msg;
        ngc_1_bll::EncodeLabelInfo(msg, 0, sent);
        ngc_1_bll::DecodeLabelInfo(msg, held);
        EXPECT_EQ(held, sent) << count << " records of " << labels << " labels";
    }
    // Nested records too: a statistics element keeps nothing of the one it replaces.
    auto bgpElement = [](std::size_t count, std::uint16_t state) {
        ngc_1_bll::NgcStatsNotification_t element;
        element.bgpResults.assign(count, Filled<k::BgpResults_t>(state));
        for (k::BgpResults_t& bgp : element.bgpResults)
            bgp.RoutingResult.States.assign(state, state);
        return element;
    };
    std::vector<ngc_1_bll::NgcStatsNotification_t> heldStats{bgpElement(4, 3), bgpElement(2, 1)};
    heldStats[0].ripResults.resize(2);
    const std::vector<ngc_1_bll::NgcStatsNotification_t> sentStats{bgpElement(1, 2)};
    Message statsMsg;
    ngc_1_bll::EncodeStatsNotification(statsMsg, sentStats);
    ngc_1_bll::DecodeStatsNotification(statsMsg, heldStats);
    EXPECT_EQ(heldStats, sentStats);

    // A record that cannot be read, after one that could, leaves nothing.
    Message bad;
    bad.set_request_name("ngc_1.InterfaceLabelNotification");
    Tm_array body(Tm_type::STRUCT);
    Tm_struct good;
    WriteRecord(records(1, 2)[0], good);
    body.add_struct(good);
    body.add_struct(With(good, "labels", std::uint32_t{1}));
    bad.add_member(1, "labelInfo", body);
    EXPECT_THROW(ngc_1_bll::DecodeLabelInfo(bad, held), molbus::Tm_exception);
    EXPECT_TRUE(held.empty());
}

} // namespace
