// The results side end to end on the stand-ins: apply, label notification
// from the simulated daemon, wait, summary.
#include <gtest/gtest.h>

#include "MplsTestSupport.h"
#include "core/RpcSimulator.h"
#include "framework/TaskManager.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"
#include "mpls/WaitForMplsBindingsCommand.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

using MplsResultsRoad = MplsTest;

// Catches any break between the apply's subscription, the notification
// callback, the map and the commands that read it.
TEST_F(MplsResultsRoad, ApplyNotifyWaitAndSummarise)
{
    TakeInterval(5);
    core::CMplsIf* first = AddMplsIf(Rc(0));
    core::CMplsIf* second = AddMplsIf(Rc(1));
    const uint32_t a = first->GetObjectHandle();
    const uint32_t b = second->GetObjectHandle();

    // The daemon of each port reports its interface a little after the wait begins.
    CTaskManager::Instance().Schedule(3000, [this, a, b] {
        core::CRpcSimulator* daemon = core::CRpcSimulator::Instance();
        daemon->SendNotification(*m_fx.Port(0), LabelMessage({LabelRecord(a, 2, 0, true)}));
        daemon->SendNotification(*m_fx.Port(1), LabelMessage({LabelRecord(b, 3, 0, true)}));
    });

    CommandGuard<CWaitForMplsBindingsCommand> wait;
    const uint64_t start = CTaskManager::Instance().NowMs();
    wait->Execute();
    EXPECT_EQ(wait->GetStatus(), "Wait For Mpls bindings is successful");
    EXPECT_EQ(CTaskManager::Instance().NowMs() - start, 5000u);
    EXPECT_EQ(first->GetLabelResolveState(), 0u);
    EXPECT_TRUE(second->GetInterfaceBound());

    CommandGuard<CViewMplsBindingsSummaryCommand> summary;
    summary->Execute();
    EXPECT_EQ(summary->GetConstReportList().GetValues(),
              (std::vector<std::string>{"FEC " + std::to_string(a) + "\t2\t2\tYes",
                                        "FEC " + std::to_string(b) + "\t3\t3\tYes"}));
}

} // namespace
} // namespace zel::kelvane::test
