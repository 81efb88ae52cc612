/*
 * Checks the routing result and the routing-state summaries. A routing result starts with both
 * handles at zero and keeps them as separate 32-bit values with a shared display name. The OSPF
 * summary derived from the abstract base carries eleven independent counts. Both summary bases
 * refuse creation with the framework's abstract-class message.
 */
#include "model/RoutingResult.h"

#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"
#include "model/AbstOspfStateSummary.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// An OSPF plug-in's summary, derived from the abstract one.
class CTestOspfSummary : public CAbstOspfStateSummary {
public:
    // A public default constructor lets the test build the summary directly on the stack.
    CTestOspfSummary() = default;
};

class RoutingResultTest : public ModelTest {};

// Catches handles that do not start at 0 or share one property.
TEST_F(RoutingResultTest, HandlesStartAtZeroAndAreSeparate)
{
    CRoutingResult* result = Make<CRoutingResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsTypeOf(CResult::CLASS_ID));
    EXPECT_EQ(result->GetBllHandle(), 0u);
    EXPECT_EQ(result->GetSecondaryHandle(), 0u);
    // Setting all bits checks that the full 32-bit range round-trips without truncation.
    result->SetBllHandle(0xFFFFFFFF);
    result->SetSecondaryHandle(12);
    EXPECT_EQ(result->GetBllHandle(), 0xFFFFFFFFu);
    EXPECT_EQ(result->GetSecondaryHandle(), 12u);
    // Both handle ids must exist in the meta class, and each must carry the displayName tag
    // "handle".
    for (PropId id : {PropId{0x06004001}, PropId{0x06004002}})
        EXPECT_EQ(CRoutingResult::GetMetaClassStatic().FindProperty(id)->GetMetaInfo().tagInfo.GetTag("displayName"),
                  "handle");
}

// Catches an OSPF summary whose archetype misses the router counts of its
// base, or counts that share an id.
TEST(RoutingStateSummary, DerivedSummaryHoldsAllElevenCountsAtZero)
{
    CTestOspfSummary summary;
    EXPECT_TRUE(summary.IsTypeOf(CRoutingStateSummary::CLASS_ID));
    using Get = uint32_t (CTestOspfSummary::*)() const;
    using SetFn = void (CTestOspfSummary::*)(uint32_t);
    // One getter and setter pair per count lets the three loops below walk all eleven counts in
    // one fixed order.
    const std::pair<Get, SetFn> counts[] = {
        {&CTestOspfSummary::GetNotStartedCount, &CTestOspfSummary::SetNotStartedCount},
        {&CTestOspfSummary::GetRouterUpCount, &CTestOspfSummary::SetRouterUpCount},
        {&CTestOspfSummary::GetRouterDownCount, &CTestOspfSummary::SetRouterDownCount},
        {&CTestOspfSummary::GetNoOspfCount, &CTestOspfSummary::SetNoOspfCount},
        {&CTestOspfSummary::GetDownCount, &CTestOspfSummary::SetDownCount},
        {&CTestOspfSummary::GetLoopbackCount, &CTestOspfSummary::SetLoopbackCount},
        {&CTestOspfSummary::GetWaitingCount, &CTestOspfSummary::SetWaitingCount},
        {&CTestOspfSummary::GetP2PCount, &CTestOspfSummary::SetP2PCount},
        {&CTestOspfSummary::GetDrOtherCount, &CTestOspfSummary::SetDrOtherCount},
        {&CTestOspfSummary::GetBackupCount, &CTestOspfSummary::SetBackupCount},
        {&CTestOspfSummary::GetDrCount, &CTestOspfSummary::SetDrCount},
    };
    for (const auto& [get, set] : counts)
        EXPECT_EQ((summary.*get)(), 0u);
    // Each count gets a distinct value from 1 to 11 and is read back in the same order. If two
    // counts shared a property, the later write would show in both.
    uint32_t n = 1;
    for (const auto& [get, set] : counts)
        (summary.*set)(n++);
    n = 1;
    for (const auto& [get, set] : counts)
        EXPECT_EQ((summary.*get)(), n++);
}

// Catches a summary base the framework could create.
TEST(RoutingStateSummary, BothSummariesAreAbstract)
{
    // Each row pairs a class id with the exact text that CreateErrorText must give for it.
    const std::pair<ClassId, const char*> rows[] = {
        {0x0603F000, "Trying to create an abstract class : CRoutingStateSummary"},
        {0x06040000, "Trying to create an abstract class : CAbstOspfStateSummary"}};
    for (const auto& [id, text] : rows)
        EXPECT_EQ(CreateErrorText(id), text);
}

} // namespace
} // namespace zel::kelvane::test
