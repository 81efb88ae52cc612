/*
 * Checks the request encoders of five interfaces against golden message trees. A static table
 * pairs each request name with a lambda that encodes into a Message and the exact to_string text
 * expected. Two macros expand the rows the interfaces share, and a parameterized test runs every
 * row over a message that already holds stale content. Further tests check that the table covers
 * each encoder once, that arrays are copied or left backed by the caller's vector, that empty
 * arrays are still sent, that enums travel as names, and that unnamed enum values are refused.
 */
#include "ilmsg/Requests.h"

#include "molbus/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using molbus::Message;
using namespace zel::kelvane;
using routingtypes_1_bll::ControlCommand_t;
using routingtypes_1_bll::ControlType_t;

// The one command every ControlStack row encodes; its trees expect ESTABLISH as text, ProtocolBits
// 1 and entity list [7,8].
const ControlCommand_t s_command{ControlType_t::ESTABLISH, 0x1, {7, 8}};
// Shared by the ResetStackCounters and ngc_1 interface-list rows, which all expect the array
// [5,6].
const std::vector<unsigned> s_ids{5, 6};

// request is both the expected request name and the source of the generated test name; tree is the
// whole expected to_string text.
struct GoldenRow {
    const char* request;
    std::function<void(Message&)> encode;
    const char* tree;
};

// gtest prints a failing parameter through this, so the report shows the request name rather than
// raw bytes of the lambda.
void PrintTo(const GoldenRow& row, std::ostream* os) { *os << row.request; }

// IFACE joins its neighbours by string-literal adjacency, so it must be a literal; BFD_1 is never
// given this row.
#define KELVANE_TEST_SCHEDULER_ROW(NS, IFACE)                                                                \
    {IFACE ".GetEventSchedulerState", [](Message& m) { NS::EncodeGetEventSchedulerState(m, 0x100, true); },  \
     IFACE ".GetEventSchedulerState/0 1{ProtocolBits:u32=256}"},
// Eight rows per interface, each ending in a comma so the macros can sit back to back in one
// initializer. 0xFFFFFFFF must print as 4294967295, so ProtocolBits has to stay an unsigned 32-bit
// member.
#define KELVANE_TEST_STACK_ROWS(NS, IFACE)                                                                   \
    {IFACE ".ReconfigureStack", [](Message& m) { NS::EncodeReconfigureStack(m, 0xFFFFFFFF, 4, true); },      \
     IFACE ".ReconfigureStack/0 1{ProtocolBits:u32=4294967295,ReconfigureCounter:u32=4}"},                   \
        {IFACE ".GetReconfigurationState", [](Message& m) { NS::EncodeGetReconfigurationState(m, 0x2, true); }, \
         IFACE ".GetReconfigurationState/0 1{ProtocolBits:u32=2}"},                                          \
        {IFACE ".ControlStack", [](Message& m) { NS::EncodeControlStack(m, s_command, true); },              \
         IFACE ".ControlStack/0 1{command:prenamed_struct{ControlType:string=\"ESTABLISH\","                 \
               "ProtocolBits:u32=1,EntityIdList:u32[]=[7,8]}}"},                                             \
        {IFACE ".RequestStatsNotification",                                                                  \
         [](Message& m) { NS::EncodeRequestStatsNotification(m, 11, 3, 0x20, true); },                      \
         IFACE ".RequestStatsNotification/0 1{registrantId:u32=11,updateInterval:u16=3,protocolList:u32=32}"}, \
        {IFACE ".RequestStateNotification",                                                                  \
         [](Message& m) { NS::EncodeRequestStateNotification(m, 12, 65535, 0x8, true); },                   \
         IFACE ".RequestStateNotification/0 1{registrantId:u32=12,updateInterval:u16=65535,protocolList:u32=8}"}, \
        {IFACE ".DeleteStatsNotification", [](Message& m) { NS::EncodeDeleteStatsNotification(m, 13, true); }, \
         IFACE ".DeleteStatsNotification/0 1{registrantId:u32=13}"},                                         \
        {IFACE ".DeleteStateNotification", [](Message& m) { NS::EncodeDeleteStateNotification(m, 14, true); }, \
         IFACE ".DeleteStateNotification/0 1{registrantId:u32=14}"},                                         \
        {IFACE ".ResetStackCounters", [](Message& m) { NS::EncodeResetStackCounters(m, 0x1, true, s_ids, false); }, \
         IFACE ".ResetStackCounters/0 1{ProtocolBits:u32=1,ResetEventLogs:bool=true,EntityIdList:u32[]=[5,6]}"},

const std::vector<GoldenRow>& GoldenRows()
{
    // Built once on first call, so the instantiation and the coverage test see the same rows: 8
    // stack rows times 5 interfaces, 4 scheduler rows and 5 ngc_1-only rows make 49.
    static const std::vector<GoldenRow> rows = {
        KELVANE_TEST_STACK_ROWS(ngc_1_bll, "ngc_1") KELVANE_TEST_SCHEDULER_ROW(ngc_1_bll, "ngc_1")
        KELVANE_TEST_STACK_ROWS(STP_1_bll, "STP_1") KELVANE_TEST_SCHEDULER_ROW(STP_1_bll, "STP_1")
        KELVANE_TEST_STACK_ROWS(ngs_1_bll, "ngs_1") KELVANE_TEST_SCHEDULER_ROW(ngs_1_bll, "ngs_1")
        KELVANE_TEST_STACK_ROWS(PIM_1_bll, "PIM_1") KELVANE_TEST_SCHEDULER_ROW(PIM_1_bll, "PIM_1")
        KELVANE_TEST_STACK_ROWS(BFD_1_bll, "BFD_1")
        {"ngc_1.Echo", [](Message& m) { ngc_1_bll::EncodeEcho(m, "Echo", true); },
         "ngc_1.Echo/0 1{Command:string=\"Echo\"}"},
        {"ngc_1.RequestLabeledNiNotification",
         [](Message& m) { ngc_1_bll::EncodeRequestLabeledNiNotification(m, 9, 2, true); },
         "ngc_1.RequestLabeledNiNotification/0 1{id:u16=9,interval:u16=2}"},
        {"ngc_1.SetLabelResolutionMode",
         [](Message& m) {
             // PER_PORT must appear as its name, "PER_PORT", not as a number.
             ngc_1_bll::EncodeSetLabelResolutionMode(m, ngc_1_bll::LabelResolutionMode_t::PER_PORT, true);
         },
         "ngc_1.SetLabelResolutionMode/0 1{labelResolutionMode:string=\"PER_PORT\"}"},
        {"ngc_1.GetInterfaceLabels", [](Message& m) { ngc_1_bll::EncodeGetInterfaceLabels(m, s_ids, true); },
         "ngc_1.GetInterfaceLabels/0 1{interfaceList:u32[]=[5,6]}"},
        {"ngc_1.SendInterfaceToGenerator",
         [](Message& m) { ngc_1_bll::EncodeSendInterfaceToGenerator(m, s_ids, false, true); },
         "ngc_1.SendInterfaceToGenerator/0 1{interfaceList:u32[]=[5,6],sendPartiallyResolvedInterfaces:bool=false}"},
    };
    return rows;
}

class RequestGoldenTest : public ::testing::TestWithParam<GoldenRow> {};

// Each request must carry exactly its name, type 0 and members in wire order
// and width; encoding into a used message must leave nothing of the old one.
// A ControlStack command that is a plain struct, not the prenamed struct of
// its three names that the daemons read, fails its row.
TEST_P(RequestGoldenTest, MemberTree)
{
    // Type 1, a stale name and members at ids 1 and 2 are set first; the expected tree starts with
    // type 0 and has only the new id-1 member, so any leftover shows up.
    Message msg;
    msg.set_msg_type(1);
    msg.set_request_name("stale.Request");
    msg.add_member(1, "stale", std::uint32_t{1});
    msg.add_member(2, "staleHeader", std::uint32_t{1});
    GetParam().encode(msg);
    EXPECT_EQ(msg.to_string(), GetParam().tree);
    EXPECT_EQ(msg.get_request_name(), GetParam().request);
    // substr(6) drops the five-character prefix and its dot, e.g. "ngc_1.Echo" gives "Echo", so
    // the message set name must be exactly "ngc_1".
    EXPECT_EQ(msg.get_message_set_name() + "." + msg.get_request_name().substr(6), msg.get_request_name());
}

INSTANTIATE_TEST_SUITE_P(AllEncoders, RequestGoldenTest, ::testing::ValuesIn(GoldenRows()),
                         [](const auto& info) {
                             // gtest test names take only letters, digits and underscores, so
                             // "ngc_1.Echo" becomes "ngc_1_Echo"; two rows with one request would
                             // give clashing names.
                             std::string name = info.param.request;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

// The table must cover all 49 encoders, each request once.
TEST(RequestGoldenTableTest, CoversEveryEncoder)
{
    // The set holds distinct names, and comparing its size with the vector's catches a row listed
    // twice.
    std::set<std::string> names;
    for (const GoldenRow& row : GoldenRows())
        names.insert(row.request);
    EXPECT_EQ(names.size(), 49u);
    EXPECT_EQ(GoldenRows().size(), 49u);
    // BFD_1 has no scheduler row, so the count of 49 must not include one.
    EXPECT_EQ(names.count("BFD_1.GetEventSchedulerState"), 0u);
}

// copyArrays false must send what the caller's vector holds when the message
// is read; copyArrays true must keep the elements of encoding time.
TEST(RequestArraysTest, CopyArraysTrueAndFalse)
{
    std::vector<unsigned> ids{1, 2};
    Message backed;
    Message copied;
    // Only this call passes copyArrays false, so after ids[1] becomes 42 the backed message reads
    // 42 while the copied one still reads 2.
    PIM_1_bll::EncodeResetStackCounters(backed, 0x100, false, ids, false);
    ngc_1_bll::EncodeGetInterfaceLabels(copied, ids, true);
    ids[1] = 42;
    EXPECT_EQ(backed.get_member_array(1, "EntityIdList").get_uint32(1), 42u);
    EXPECT_EQ(copied.get_member_array(1, "interfaceList").get_uint32(1), 2u);

    // The same backing rule checked through an array nested in the command struct.
    ControlCommand_t cmd{ControlType_t::STOP, 0x2, {3}};
    Message control;
    STP_1_bll::EncodeControlStack(control, cmd, false);
    cmd.EntityIdList[0] = 4;
    EXPECT_EQ(control.get_member_struct(1, "command").get_member_array("EntityIdList").get_uint32(0), 4u);
}

// An empty entity list must still travel as an (empty) array, and the
// command type as its name: START is "START", not 0.
TEST(RequestArraysTest, EmptyEntityListAndEnumAsText)
{
    Message msg;
    // 0x40000 must print as 262144, and the empty list as [].
    ngs_1_bll::EncodeControlStack(msg, ControlCommand_t{ControlType_t::START, 0x40000, {}}, true);
    EXPECT_EQ(msg.to_string(), "ngs_1.ControlStack/0 1{command:prenamed_struct{ControlType:string=\"START\","
                               "ProtocolBits:u32=262144,EntityIdList:u32[]=[]}}");
}

// A value outside an enumeration's names must not be sent as some text.
TEST(RequestArraysTest, UnnamedEnumValueRefused)
{
    Message msg;
    // 2 is cast in as a value outside LabelResolutionMode_t's names; Max plays the same part for
    // ControlType_t.
    EXPECT_THROW(ngc_1_bll::EncodeSetLabelResolutionMode(msg, static_cast<ngc_1_bll::LabelResolutionMode_t>(2), true),
                 molbus::Tm_out_of_range_exception);
    EXPECT_THROW(ngc_1_bll::EncodeControlStack(msg, ControlCommand_t{ControlType_t::Max, 0, {}}, true),
                 molbus::Tm_out_of_range_exception);
}

} // namespace
