// The two views of MPLS bindings: the summary of the map and the labels of
// one interface, texts exactly.
#include "mpls/ViewMplsBindingsCommand.h"

#include <gtest/gtest.h>

#include <functional>

#include "MplsTestSupport.h"
#include "RowName.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "core/RpcTransport.h"
#include "framework/Exceptions.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

constexpr const char* GET_LABELS = "ngc_1.GetInterfaceLabels";
constexpr const char* SEPARATOR = "\n---------------------------------------------------\n";

using SummaryTest = MplsTest;

// Catches rows out of handle order, a report with the wrong counts, a
// no-label interface not counted as resolved, a second run that appends, and
// a resolved flag read by index through a dangling reference.
TEST_F(SummaryTest, OneRowPerInterfaceAfreshOnEachRun)
{
    CommandGuard<CViewMplsBindingsSummaryCommand> command;
    command->Execute();
    EXPECT_TRUE(command->GetConstInterfaceList().IsEmpty());
    EXPECT_TRUE(command->GetConstReportList().IsEmpty());
    EXPECT_EQ(command->GetStatus(), "View Mpls Bindings Summary command is successful");

    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t b = AddMplsIf(Rc(1))->GetObjectHandle();
    Map().UpdateInterfaceStats(a, 4, 1, false);
    for (int run = 0; run < 2; ++run) {
        command->Execute();
        EXPECT_EQ(command->GetConstProtocolList().GetValues(),
                  (std::vector<uint32_t>{Rc(0)->GetObjectHandle(), Rc(1)->GetObjectHandle()}));
        EXPECT_EQ(command->GetConstInterfaceList().GetValues(), (std::vector<uint32_t>{a, b}));
        EXPECT_EQ(command->GetConstResolvedList().GetValues(), (std::vector<bool>{false, true}));
        // Read one by one: each value, not a reference into a temporary.
        EXPECT_FALSE(command->GetConstResolvedList().GetAt(0));
        EXPECT_TRUE(command->GetConstResolvedList().GetAt(1));
        EXPECT_EQ(command->GetConstReportList().GetValues(),
                  (std::vector<std::string>{"FEC " + std::to_string(a) + "\t4\t3\tNo",
                                            "FEC " + std::to_string(b) + "\t0\t0\tNo"}));
    }
}

/// Through the scripted transport, which answers GetInterfaceLabels.
class ViewBindingsTest : public MplsTest {
protected:
    ViewBindingsTest() : MplsTest(Options())
    {
        m_mplsIf = AddMplsIf(Rc(0));
        m_handle = m_mplsIf->GetObjectHandle();
        Map().UpdateInterfaceStats(m_handle, 3, 1, true);
    }
    static ProjectFixture::Options Options()
    {
        ProjectFixture::Options o;
        o.simulation = false;
        return o;
    }
    void Reply(const std::vector<ngc_1_bll::LabelInfo_t>& records)
    {
        core::CRpcTransport::Instance().SetReplyForTest(GET_LABELS, LabelMessage(records, molbus::Message::REPLY));
    }
    std::string Summary() const
    {
        std::string text;
        Map().RetrieveMplsInterfaceInfo(m_handle, text);
        return text;
    }
    CommandGuard<CViewMplsBindingsCommand> m_command;
    core::CMplsIf* m_mplsIf;
    uint32_t m_handle;
};

struct LabelRow {
    const char* name;
    std::vector<uint32_t> words;
    std::string text;
};

void PrintTo(const LabelRow& r, std::ostream* os) { *os << r.name; }

const LabelRow s_labelRows[] = {
    {"None", {}, ""},
    {"MarkedLabel", {16 | 0x40000000}, "16? "},
    {"PlainLabel", {17}, "17  "},
    // Bits 24 to 29 and 31 are not shown.
    {"HighBitsDropped", {0x81000005}, "5  "},
    {"TenThenOne", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "1  2  3  4  5  6  7  8  9  10  \n11  "},
    {"ExactlyTen", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1  2  3  4  5  6  7  8  9  10  \n"},
};

class ViewLabelsTest : public ViewBindingsTest, public ::testing::WithParamInterface<LabelRow> {};

// Catches a label word shown with its mark bits, a mark of the wrong bit, and
// lines that do not break after every tenth label.
TEST_P(ViewLabelsTest, SummarySeparatorAndLabelsTenToALine)
{
    Reply({LabelRecord(m_handle, 3, 1, true, GetParam().words)});
    m_command->SetProtocol(m_handle);
    m_command->Execute();
    EXPECT_EQ(m_command->GetLabels(), Summary() + SEPARATOR + GetParam().text);
    EXPECT_EQ(m_command->GetStatus(), "View Mpls Bindings command is successful");
    const auto sent = core::CRpcManagerForTest::GetRequests(*m_fx.Port(0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to_string(), "ngc_1.GetInterfaceLabels/0 1{interfaceList:u32[]=[" + std::to_string(m_handle) + "]}");
}

INSTANTIATE_TEST_SUITE_P(Words, ViewLabelsTest, ::testing::ValuesIn(s_labelRows), zel::test::RowName);

// Catches a failure that keeps a success status, writes Labels, or names the
// wrong number, another interface's labels shown as the asked one's, and a
// deleted interface viewed as if it were still bound.
TEST_F(ViewBindingsTest, FailuresSetTheirStatusAndKeepLabels)
{
    core::CMplsIf* notInMap = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0));
    const uint32_t other = AddMplsIf(Rc(1))->GetObjectHandle();
    // Deleted by the user; nothing erased its entry.
    core::CMplsIf* deleted = AddMplsIf(Rc(0));
    deleted->MarkDelete();
    const uint32_t deletedHandle = deleted->GetObjectHandle();
    const uint32_t router = m_fx.Router(0)->GetObjectHandle();
    const auto notAReply = [](const core::CPort&, const molbus::Message& request, molbus::Message& reply) {
        reply.set_request_name(request.get_request_name());
        reply.set_msg_type(molbus::Message::REQUEST);
        return core::CRpcManager::RPC_OK;
    };
    const struct {
        uint32_t handle;
        std::function<void()> script;
        std::string status;
    } rows[] = {
        {0, {}, "Invalid interface handle 0"},
        {router, {}, "Invalid interface handle " + std::to_string(router)},
        {notInMap->GetObjectHandle(), {}, "Interface handle " + std::to_string(notInMap->GetObjectHandle()) + " not bound"},
        {deletedHandle, [this, deletedHandle] { Reply({LabelRecord(deletedHandle, 1, 0, true)}); },
         "Interface handle " + std::to_string(deletedHandle) + " not bound"},
        {m_handle, [] { core::CRpcTransport::Instance().FailRequestForTest(GET_LABELS, core::CRpcManager::RPC_ERR_FAILED, 1); },
         "View bindings messaging error"},
        {m_handle, [&] { core::CRpcTransport::Instance().SetReplyCallbackForTest(GET_LABELS, notAReply); },
         "View bindings messaging error"},
        {m_handle, [this] { Reply({LabelRecord(m_handle, 1, 0, true), LabelRecord(m_handle, 1, 0, true)}); },
         "View bindings 2 interfaces received"},
        {m_handle, [this] { Reply({}); }, "View bindings 0 interfaces received"},
        // The one record is of another interface, itself in the map: its labels are not this one's.
        {m_handle, [&] { Reply({LabelRecord(other, 2, 0, true, {16, 17})}); },
         "View bindings received interface " + std::to_string(other) + " for interface " + std::to_string(m_handle)},
    };
    for (const auto& row : rows) {
        core::CRpcTransport::Instance().ResetForTest();
        if (row.script)
            row.script();
        m_command->SetLabels("before");
        m_command->SetProtocol(row.handle);
        EXPECT_THROW(m_command->Execute(), CCommandErrorException) << row.status;
        EXPECT_EQ(m_command->GetStatus(), row.status);
        EXPECT_EQ(m_command->GetLabels(), "before");
    }
}

} // namespace
} // namespace zel::kelvane::test
