// The MPLS-bindings wait on the task manager's clock: passes, yields,
// cancel, time-out and the update of unbound interfaces.
#include "mpls/WaitForMplsBindingsCommand.h"

#include <gtest/gtest.h>

#include "MplsTestSupport.h"
#include "RowName.h"
#include "core/RpcManager.h"
#include "core/RpcManagerForTest.h"
#include "framework/EventMessage.h"
#include "framework/EventMessageForTest.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

std::vector<std::string> FlapEvents()
{
    std::vector<std::string> texts;
    for (const EventMessageRecord& m : CEventMessageManager::Instance().GetMessages())
        if (m.type == "WaitForRoutingEventsCommand.RoutingFlapEvent")
            texts.push_back(m.text);
    return texts;
}

const std::vector<std::string> BEGIN_AND_END = {"Event Wait For MPLS bindings Begins",
                                                "Event Wait For MPLS bindings Ends"};

struct WaitRow {
    const char* name;
    uint32_t timeout;
    bool updatePartial;
    int resolvesAtYield; ///< the labels resolve during this yield; 0 already resolved, -1 never
    int cancelAtYield;   ///< -1 never
    uint64_t yields;
    const char* status;
    bool fails;
};

void PrintTo(const WaitRow& r, std::ostream* os) { *os << r.name; }

const WaitRow s_waitRows[] = {
    {"ResolvedAtStart", 60, false, 0, -1, 0, "Wait For Mpls bindings is successful", false},
    {"ResolvedDuringTheSecondYield", 60, false, 2, -1, 2, "Wait For Mpls bindings is successful", false},
    {"TimesOutAfterTwelveYields", 60, false, -1, -1, 12, "MPLS labels were not fully resolved.", true},
    // Whole intervals: 61 s ends at 65 s.
    {"SixtyOneSecondsTakeThirteenYields", 61, false, -1, -1, 13, "MPLS labels were not fully resolved.", true},
    // The remaining time goes below zero (2 - 5) and still ends the wait.
    {"SevenSecondsTakeTwoYields", 7, false, -1, -1, 2, "MPLS labels were not fully resolved.", true},
    {"TimeOutWithUpdatePartialSucceeds", 10, true, -1, -1, 2, "Wait for Mpls Bindings timed out", false},
    // Seen at the check after the fourth yield; the pass still yields once more.
    {"CancelEndsAfterOneMoreYield", 0, false, -1, 4, 5, "Wait for Mpls Bindings cancelled", false},
    // One pass sees the cancel and the time-out: the time-out decides.
    {"TimeOutDecidesOverCancel", 10, true, -1, 1, 2, "Wait for Mpls Bindings timed out", false},
};

class WaitForMplsBindingsTest : public MplsTest, public ::testing::WithParamInterface<WaitRow> {
protected:
    WaitForMplsBindingsTest() { TakeInterval(5); }
    CommandGuard<CWaitForMplsBindingsCommand> m_command;
};

// Catches a check after the yield instead of before it, a time-out counted
// in anything but whole intervals or never reached, a cancel that ends the
// pass early, and a failure that leaves the flap open.
TEST_P(WaitForMplsBindingsTest, PassesAndOutcomes)
{
    const WaitRow& row = GetParam();
    const uint32_t h = AddMplsIf(Rc(0))->GetObjectHandle();
    if (row.resolvesAtYield == 0)
        Map().UpdateInterfaceStats(h, 3, 0, true);
    CTaskManager& tasks = CTaskManager::Instance();
    if (row.resolvesAtYield > 0)
        tasks.Schedule(5000ull * static_cast<unsigned>(row.resolvesAtYield) - 1,
                       [h] { CMplsInterfaceMapHandler::Instance().UpdateInterfaceStats(h, 3, 0, true); });
    if (row.cancelAtYield > 0)
        tasks.Schedule(5000ull * static_cast<unsigned>(row.cancelAtYield) - 1,
                       [this] { m_command->SetProgressCancelled(true); });
    m_command->SetWaitTimeout(row.timeout);
    m_command->SetUpdatePartial(row.updatePartial);
    const uint64_t yields = CTaskManagerForTest::YieldCount();
    const uint64_t start = tasks.NowMs();
    CEventMessageManagerForTest::Clear();

    if (row.fails) {
        EXPECT_THROW(m_command->Execute(), CCommandErrorException);
    } else {
        EXPECT_NO_THROW(m_command->Execute());
    }
    EXPECT_EQ(CTaskManagerForTest::YieldCount() - yields, row.yields);
    EXPECT_EQ(tasks.NowMs() - start, row.yields * 5000);
    EXPECT_EQ(m_command->GetStatus(), row.status);
    EXPECT_EQ(FlapEvents(), BEGIN_AND_END);
    EXPECT_EQ(m_command->GetProgressCurrentStep(), 2);
    if (row.yields > 0) {
        EXPECT_EQ(m_command->GetProgressCurrentValue(), static_cast<int32_t>(1 + 5 * (row.yields - 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitForMplsBindingsTest, ::testing::ValuesIn(s_waitRows), zel::test::RowName);

using WaitUpdateTest = WaitForMplsBindingsTest;

// Catches an update on time-out that sends bound interfaces, or sends
// without anything unbound.
TEST_F(WaitUpdateTest, TimeOutUpdatesOnlyTheUnboundInterfaces)
{
    const uint32_t bound = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t unbound = AddMplsIf(Rc(0))->GetObjectHandle();
    Map().UpdateInterfaceStats(bound, 4, 1, true);
    Map().UpdateInterfaceStats(unbound, 4, 0, false);
    m_command->SetWaitTimeout(5);
    m_command->SetUpdatePartial(true);
    core::CRpcManagerForTest::Reset();
    m_command->Execute();
    const auto sent = core::CRpcManagerForTest::GetRequests(*m_fx.Port(0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to_string(), "ngc_1.SendInterfaceToGenerator/0 1{interfaceList:u32[]=[" +
                                       std::to_string(unbound) + "],sendPartiallyResolvedInterfaces:bool=true}");
    EXPECT_EQ(m_command->GetProgressCurrentStepName(), "Updating Mpls Bindings");

    Map().UpdateInterfaceStats(unbound, 4, 1, true);
    core::CRpcManagerForTest::Reset();
    m_command->Execute();
    EXPECT_TRUE(core::CRpcManagerForTest::GetSent().empty());
    EXPECT_EQ(m_command->GetStatus(), "Wait for Mpls Bindings timed out");
}

// Catches a progress line that counts interfaces without labels as resolved
// or the labels wrongly.
TEST_F(WaitUpdateTest, EachPassReportsTheCountsToTheUser)
{
    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    AddMplsIf(Rc(1));
    Map().UpdateInterfaceStats(a, 10, 3, true);
    m_command->SetWaitTimeout(5);
    LogCaptureForTest log;
    EXPECT_THROW(m_command->Execute(), CCommandErrorException);
    EXPECT_EQ(log.Texts("user.mpls", LOG_INFO),
              std::vector<std::string>{"0 of 2 Mpls interfaces resolved. (7/10) labels."});
    EXPECT_EQ(log.Texts("vorsand.kelvane.mpls", LOG_INFO),
              (std::vector<std::string>{"Wait for Mpls bindings - 5 secs", "Wait for Mpls Bindings timed out"}));
}

// Catches a deleted protocol whose map entry, kept by handle, holds every
// later wait to its time-out.
TEST_F(WaitUpdateTest, DeletedProtocolDoesNotHoldTheWait)
{
    Map().UpdateInterfaceStats(AddMplsIf(Rc(0))->GetObjectHandle(), 3, 0, true);
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(1), "Deleted protocol");
    AddMplsIf(rc);
    rc->MarkDelete();
    CScriptable::PurgeDeleted();
    m_command->SetWaitTimeout(5);
    const uint64_t yields = CTaskManagerForTest::YieldCount();
    EXPECT_NO_THROW(m_command->Execute());
    EXPECT_EQ(m_command->GetStatus(), "Wait For Mpls bindings is successful");
    EXPECT_EQ(CTaskManagerForTest::YieldCount(), yields);
}

class DeletedInterfaceWaitTest : public MplsTest, public ::testing::WithParamInterface<bool> {
protected:
    DeletedInterfaceWaitTest() { TakeInterval(5); }
    CommandGuard<CWaitForMplsBindingsCommand> m_command;
};

// Catches an MPLS interface deleted by the user, its entry left in the map,
// that holds every later wait to its time-out when its labels were not
// resolved ("3 of 4 Mpls interfaces resolved. (3/3) labels." and still
// "MPLS labels were not fully resolved."), and a summary that lists it.
// The parameter: whether its labels were resolved before it went.
TEST_P(DeletedInterfaceWaitTest, DeletedInterfaceDoesNotHoldTheWait)
{
    const uint32_t kept = AddMplsIf(Rc(0))->GetObjectHandle();
    Map().UpdateInterfaceStats(kept, 3, 0, true);
    core::CMplsIf* deleted = AddMplsIf(Rc(1));
    Map().UpdateInterfaceStats(deleted->GetObjectHandle(), 4, GetParam() ? 0 : 4, GetParam());
    deleted->MarkDelete();
    ASSERT_TRUE(core::ApplyContext::ApplyProject(m_fx.Project()));

    m_command->SetWaitTimeout(5);
    const uint64_t yields = CTaskManagerForTest::YieldCount();
    LogCaptureForTest log;
    EXPECT_NO_THROW(m_command->Execute());
    EXPECT_EQ(m_command->GetStatus(), "Wait For Mpls bindings is successful");
    EXPECT_EQ(CTaskManagerForTest::YieldCount(), yields);
    EXPECT_EQ(log.Texts("user.mpls", LOG_INFO),
              std::vector<std::string>{"1 of 1 Mpls interfaces resolved. (3/3) labels."});

    CommandGuard<CViewMplsBindingsSummaryCommand> summary;
    summary->Execute();
    EXPECT_EQ(summary->GetConstInterfaceList().GetValues(), std::vector<uint32_t>{kept});
}

INSTANTIATE_TEST_SUITE_P(Labels, DeletedInterfaceWaitTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Resolved" : "Unresolved"); });

// Catches a reset that keeps the cancel flag of the last run.
TEST_F(WaitUpdateTest, ResetClearsTheCancelFlag)
{
    m_command->SetProgressCancelled(true);
    EXPECT_TRUE(m_command->Reset());
    EXPECT_FALSE(m_command->GetProgressCancelled());
}

} // namespace
} // namespace zel::kelvane::test
