#include "routegen/RouteGenApplyCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "RouteGenTestSupport.h"
#include "RowName.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/CommandForTest.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"
#include "routegen/RouteGenSetDefaultsCommand.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

/// A topology whose router totals the test sets.
class CFixedTopology : public CTopologyGenParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x06FFA000, FixedTopology)
    uint32_t GetTotalSimulatedRouters() const override { return m_total; }
    uint32_t GetMaxSimulatedRoutersPerPort() const override { return m_perPort; }
    uint32_t m_total = 0;
    uint32_t m_perPort = 0;

protected:
    CFixedTopology() = default;
};

constexpr ClassDef s_topologyDef{
    .cls = {.baseClass = "TopologyGenParams"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(CFixedTopology, CTopologyGenParams, s_topologyDef)

namespace {

class RouteGenCommandTest : public ObjectTest {
protected:
    void SetUp() override
    {
        CActiveEventForTest::Reset();
        m_wizard = Make<CTestWizard>();
        m_apply = Make<CRouteGenApplyCommand>();
        m_apply->SetGenParams(m_wizard->GetObjectHandle());
    }
    void TearDown() override
    {
        ObjectTest::TearDown();
        CActiveEventForTest::Reset();
    }
    /// Runs a command and returns the text of its failure, empty on success.
    static std::string Run(CCommand& command)
    {
        try {
            command.Execute();
        } catch (const CCommandErrorException& e) {
            return e.what();
        }
        return {};
    }

    CTestWizard* m_wizard = nullptr;
    CRouteGenApplyCommand* m_apply = nullptr;
};

struct DecisionCase {
    const char* name;
    bool routesExist;
    uint8_t mode;
    int answer; // -1: no prompt expected
    std::vector<std::string> calls;
    bool summarySet;
};

} // namespace

// Whether the apply deletes, prompts and generates, by routes present, the
// delete mode and the user's answer; a cancelled prompt ends the run quietly.
TEST_F(RouteGenCommandTest, DeletePromptDecisions)
{
    using C = CRouteGenApplyCommand;
    const std::vector<DecisionCase> cases = {
        {"no routes: no prompt", false, C::PROMPT, -1, {"RoutesExist", "GenerateRoutes"}, true},
        {"yes deletes", true, C::YES, -1, {"RoutesExist", "DeleteRoutes", "GenerateRoutes"}, true},
        {"no keeps", true, C::NO, -1, {"RoutesExist", "GenerateRoutes"}, true},
        {"prompt answer 2 deletes", true, C::PROMPT, 2, {"RoutesExist", "DeleteRoutes", "GenerateRoutes"}, true},
        {"prompt cancelled", true, C::PROMPT, 0x20, {"RoutesExist"}, false},
        {"prompt other answer keeps", true, C::PROMPT, 4, {"RoutesExist", "GenerateRoutes"}, true},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CActiveEventForTest::Reset();
        m_wizard->m_calls.clear();
        m_wizard->m_routesExist = c.routesExist;
        m_wizard->m_summary = "3 blocks";
        m_apply->SetSummary("before");
        m_apply->SetDeleteRoutesOnApply(c.mode);
        if (c.answer >= 0)
            CActiveEventForTest::PushResponse(c.answer);
        EXPECT_EQ(Run(*m_apply), "");
        EXPECT_EQ(m_wizard->m_calls, c.calls);
        EXPECT_EQ(m_apply->GetSummary(), c.summarySet ? "3 blocks" : "before");
        EXPECT_EQ(m_apply->GetStatus(), "");
        const auto& prompts = CActiveEventForTest::GetPrompts();
        ASSERT_EQ(prompts.size(), c.answer >= 0 ? 1u : 0u);
        if (prompts.empty())
            continue;
        EXPECT_EQ(prompts[0].text, "Delete existing routes on selected routers?");
        EXPECT_EQ(prompts[0].level, 1);
        EXPECT_EQ(prompts[0].requestKind, 6);
        EXPECT_FALSE(prompts[0].flag);
        EXPECT_NE(prompts[0].source.find("RouteGenApplyCommand.cpp"), std::string::npos) << prompts[0].source;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(prompts[0].source.back())));
    }
}

// The simulated-router limits: exactly 10000 passes, one more fails before
// anything is deleted, with the text in the exception and in the status (a
// host that prints the status after a failure must not print nothing).
TEST_F(RouteGenCommandTest, TopologyLimits)
{
    auto* topology = Make<CFixedTopology>(m_wizard);
    m_apply->SetDeleteRoutesOnApply(CRouteGenApplyCommand::YES);
    struct Row {
        uint32_t total;
        uint32_t perPort;
        const char* failure;
    };
    for (const Row& row : {Row{10000, 10000, ""},
                           Row{10001, 0, "Total simulated routers can not be greater than 10000."},
                           Row{0, 10001, "Total simulated routers per port can not be greater than 10000."},
                           Row{0xFFFFFFFF, 0xFFFFFFFF, "Total simulated routers can not be greater than 10000."}}) {
        SCOPED_TRACE(row.total);
        m_wizard->m_calls.clear();
        topology->m_total = row.total;
        topology->m_perPort = row.perPort;
        EXPECT_EQ(Run(*m_apply), row.failure);
        EXPECT_EQ(m_apply->GetStatus(), row.failure);
        EXPECT_EQ(m_wizard->m_calls.size(), *row.failure ? 0u : 3u);
    }
}

// Each command names the handle it could not use; the handle is written in
// unsigned decimal, 0 included.
TEST_F(RouteGenCommandTest, InvalidHandles)
{
    auto* params = Make<CIpv4RouteGenParams>();
    auto* defaults = Make<CRouteGenSetDefaultsCommand>();
    auto* dist = Make<CRouteGenGetPrefixLengthDistCommand>();
    const uint32_t p = params->GetObjectHandle();
    const uint32_t w = m_wizard->GetObjectHandle();

    m_apply->SetGenParams(0);
    EXPECT_EQ(Run(*m_apply), "Invalid wizard handle 0");
    EXPECT_EQ(m_apply->GetStatus(), "Invalid wizard handle 0");
    m_apply->SetGenParams(p);
    EXPECT_EQ(Run(*m_apply), "Invalid wizard handle " + std::to_string(p));
    defaults->SetRouteGenParams(p);
    EXPECT_EQ(Run(*defaults), "Invalid wizard handle " + std::to_string(p));
    dist->SetRouteGenParams(w);
    EXPECT_EQ(Run(*dist), "Invalid route gen params handle " + std::to_string(w));
    EXPECT_EQ(dist->GetPrefixLengthDist().Count(), 0u);
    dist->SetRouteGenParams(0xFFFFFFF0u);
    EXPECT_EQ(Run(*dist), "Invalid route gen params handle 4294967280");
    EXPECT_TRUE(m_wizard->m_calls.empty());
}

// Set defaults resets the wizard through the command; the distribution
// command returns the FIXED shares of a default IPv6 object.
TEST_F(RouteGenCommandTest, SetDefaultsAndDistribution)
{
    auto* v6 = Make<CIpv6RouteGenParams>(m_wizard);
    m_wizard->SetLevel(99);
    auto* defaults = Make<CRouteGenSetDefaultsCommand>();
    defaults->SetRouteGenParams(m_wizard->GetObjectHandle());
    auto* dist = Make<CRouteGenGetPrefixLengthDistCommand>();
    dist->SetRouteGenParams(v6->GetObjectHandle());
    EXPECT_EQ(Run(*dist), "");
    std::vector<double> expected(128, 0.0);
    expected[23] = 100.0;
    EXPECT_EQ(dist->GetPrefixLengthDist().GetValues(), expected);

    EXPECT_EQ(Run(*defaults), "");
    EXPECT_EQ(m_wizard->GetLevel(), 7u);
    EXPECT_EQ(m_wizard->GetObject(0x06028000), nullptr);
}

// End to end: a wizard derived in the test, two routers on two ports, IPv4
// parameters; the apply generates the expected blocks and reports progress
// through the command's status, which is empty once the run ends.
TEST_F(RouteGenCommandTest, ApplyGeneratesBlocksEndToEnd)
{
    std::vector<core::CRouter*> routers;
    for (int p = 0; p < 2; ++p) {
        auto* port = Make<core::CPort>();
        auto* router = Make<core::CRouter>();
        router->AddObject(*port, RelationType(core::REL_AFFILIATED_PORT));
        m_wizard->AddObject(*router, RelationType(REL_SELECTED_ROUTER));
    }
    auto* params = Make<CIpv4RouteGenParams>(m_wizard);
    params->SetCount(6);
    params->SetPrefixLengthDistType(CRouteGenParams::LINEAR);
    params->SetPrefixLengthStart(23);
    params->SetPrefixLengthEnd(24);
    params->SetIpAddrStart(common::CIpAddress(0x0A000000));
    m_wizard->m_routesExist = false;
    RecordCommandStatuses(*m_apply);

    EXPECT_EQ(Run(*m_apply), "");
    using U = CWizRouteGenRouteData;
    const std::vector<GenBlock> expected = {
        {0, 0, "10.0.0.0", 24, 2, 1, U::UNIQUE},
        {0, 0, "10.0.4.0", 23, 2, 1, U::UNIQUE},
        {1, 0, "10.0.2.0", 24, 1, 1, U::UNIQUE},
        {1, 0, "10.0.8.0", 23, 1, 1, U::UNIQUE},
    };
    EXPECT_EQ(m_wizard->m_blocks, expected);
    ASSERT_FALSE(RecordedStatuses().empty());
    EXPECT_EQ(RecordedStatuses().front(), "Generating IPv4 Routes (33 %)");
    EXPECT_EQ(m_apply->GetStatus(), "");
    EXPECT_EQ(m_wizard->GetStatusUpdater()->IsTimeForStatus(100.0), false) << "the updater is detached after the run";
}

namespace {

struct DeletedDuringGenerationRow {
    const char* name;
    /// 0: the wizard; 1 and 2: its first and its second parameter child.
    int victim;
    /// Freed, else only marked deleted.
    bool purge;
};

void PrintTo(const DeletedDuringGenerationRow& row, std::ostream* out)
{
    *out << row.name;
}

/// The created blocks of the parameters whose addresses start with `firstOctet`.
size_t BlocksFrom(const std::vector<GenBlock>& blocks, const std::string& firstOctet)
{
    return static_cast<size_t>(std::count_if(blocks.begin(), blocks.end(), [&firstOctet](const GenBlock& b) {
        return b.address.compare(0, firstOctet.size() + 1, firstOctet + ".") == 0;
    }));
}

class DeletedDuringGenerationTest : public RouteGenCommandTest,
                                    public ::testing::WithParamInterface<DeletedDuringGenerationRow> {
protected:
    /// A wizard over two ports of one router each, with two IPv4 parameter
    /// children (from 10.0.0.0 and from 20.0.0.0) of 100 routes in blocks of
    /// 10: every block is a tenth of its parameters' run, so every block's
    /// status yields. Returns the apply command; `victims` gets the wizard's
    /// handle and its children's.
    CRouteGenApplyCommand* MakeApply(std::vector<ObjectHandle>& victims)
    {
        auto* wizard = Make<CTestWizard>();
        wizard->m_routesExist = false;
        victims = {wizard->GetObjectHandle()};
        for (int p = 0; p < 2; ++p) {
            auto* router = Make<core::CRouter>();
            router->AddObject(*Make<core::CPort>(), RelationType(core::REL_AFFILIATED_PORT));
            wizard->AddObject(*router, RelationType(REL_SELECTED_ROUTER));
        }
        for (uint32_t firstOctet : {10u, 20u}) {
            auto* params = Make<CIpv4RouteGenParams>(wizard);
            params->SetCount(100);
            params->SetCreateMultipleRouteBlocks(true);
            params->SetRoutesPerBlock(10);
            params->SetIpAddrStart(common::CIpAddress(firstOctet << 24));
            victims.push_back(params->GetObjectHandle());
        }
        auto* apply = Make<CRouteGenApplyCommand>();
        apply->SetGenParams(wizard->GetObjectHandle());
        return apply;
    }
};

} // namespace

// Catches the generation reading a wizard or parameters that a task deleted
// during the yield of a progress status: freed, a use after free (in a plain
// build a crash in CreateRouterRoutes); marked deleted, blocks still made for
// them. At each yield of the apply in turn: a gone wizard fails the apply as
// a wrong handle does, the text in its status too (unless only the run's
// closing status was left), and gets no block after that yield; a gone parameter child gets none after it,
// and the other child all of its own.
TEST_P(DeletedDuringGenerationTest, EndsItsRunCleanly)
{
    const DeletedDuringGenerationRow& row = GetParam();
    std::vector<ObjectHandle> victims;
    ClearCreationOrder();
    const uint64_t before = CTaskManagerForTest::YieldCount();
    ASSERT_EQ(Run(*MakeApply(victims)), "");
    const uint64_t yields = CTaskManagerForTest::YieldCount() - before;
    const size_t perParams = BlocksFrom(CreationOrder(), "10");
    ASSERT_EQ(perParams, 10u);
    ASSERT_EQ(BlocksFrom(CreationOrder(), "20"), perParams);
    ASSERT_EQ(yields, 2 * perParams + 1) << "one status per block and the run's closing one";

    for (uint64_t k = 1; k <= yields; ++k) {
        SCOPED_TRACE("deleted at yield " + std::to_string(k));
        CRouteGenApplyCommand* apply = MakeApply(victims);
        const ObjectHandle victim = victims[static_cast<size_t>(row.victim)];
        ClearCreationOrder();
        std::string failure;
        {
            const framework::FreeAtYieldForTest deletion(k, victim, framework::RemovalOfForTest(row.purge));
            failure = Run(*apply);
            ASSERT_TRUE(deletion.Reached());
        }
        const size_t blocksFirst = BlocksFrom(CreationOrder(), "10");
        const size_t blocksSecond = BlocksFrom(CreationOrder(), "20");
        // The blocks made before the k-th yield, of the parameters whose run
        // begins after `start` yields.
        const auto madeBefore = [k, perParams](size_t start) {
            return std::min<size_t>(perParams, k > start ? static_cast<size_t>(k - start) : 0);
        };
        if (row.victim == 0) {
            EXPECT_EQ(failure, k < yields ? "Invalid wizard handle " + std::to_string(victim) : "");
            EXPECT_EQ(blocksFirst + blocksSecond, std::min<size_t>(k, 2 * perParams));
        } else {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(blocksFirst, row.victim == 1 ? madeBefore(0) : perParams);
            EXPECT_EQ(blocksSecond, row.victim == 2 ? madeBefore(perParams) : perParams);
        }
        EXPECT_EQ(apply->GetStatus(), failure) << "a failure's text is the status too";
    }
}

INSTANTIATE_TEST_SUITE_P(Victims, DeletedDuringGenerationTest,
                         ::testing::Values(DeletedDuringGenerationRow{"WizardFreed", 0, true},
                                           DeletedDuringGenerationRow{"WizardMarkedDeleted", 0, false},
                                           DeletedDuringGenerationRow{"FirstParametersFreed", 1, true},
                                           DeletedDuringGenerationRow{"FirstParametersMarkedDeleted", 1, false},
                                           DeletedDuringGenerationRow{"SecondParametersFreed", 2, true},
                                           DeletedDuringGenerationRow{"SecondParametersMarkedDeleted", 2, false}),
                         zel::test::RowName);

} // namespace zel::kelvane::test
