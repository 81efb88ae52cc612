// The MPLS interface map: insertion rules, counts, texts and the summary walk.
#include "mpls/MplsInterfaceMapHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AllocationFailureForTest.h"
#include "MplsTestSupport.h"
#include "RowName.h"
#include "framework/Exceptions.h"
#include "framework/LoggerForTest.h"
#include "framework/PlatformMeta.h"
#include "framework/TaskManager.h"
#include "framework/TaskManagerForTest.h"
#include "mpls/ViewMplsBindingsSummaryCommand.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

struct Counts {
    bool result;
    uint32_t totalIf, resolvedIf, totalLabels, resolvedLabels;
    bool operator==(const Counts&) const = default;
};

Counts Check()
{
    Counts c{};
    c.result = CMplsInterfaceMapHandler::Instance().CheckInterfacesResolved(c.totalIf, c.resolvedIf, c.totalLabels,
                                                                            c.resolvedLabels);
    return c;
}

void PrintTo(const Counts& c, std::ostream* os)
{
    *os << "{" << c.result << ", " << c.totalIf << ", " << c.resolvedIf << ", " << c.totalLabels << ", "
        << c.resolvedLabels << "}";
}

using MapTest = MplsTest;

/// A protocol's router configuration whose FEC text runs the protocol's own
/// code, which may delete objects.
class CFecHookConfig : public CTestRouterConfig {
public:
    static constexpr ClassId CLASS_ID = 0x0FF0E000;
    static const CMetaClass& GetMetaClassStatic()
    {
        static const CMetaClass& meta =
            BuildPlatformMetaClass(CLASS_ID, "FecHookConfig", &CTestRouterConfig::GetMetaClassStatic(),
                                   &CreatePlatformObject<CFecHookConfig>, &DestroyPlatformObject, {});
        return meta;
    }
    const CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
    std::string GetFecInfo(uint32_t mplsIfHandle) override
    {
        std::string text = CTestRouterConfig::GetFecInfo(mplsIfHandle);
        // A copy: the hook may free this configuration.
        if (const std::function<void()> hook = m_onFecInfo)
            hook();
        return text;
    }
    std::function<void()> m_onFecInfo;

protected:
    ZEL_PLATFORM_CREATABLE;
    CFecHookConfig() = default;
};

// Catches a duplicate that replaces the first entry, and an instance that is
// a child of a configuration not resolved to that configuration.
TEST_F(MapTest, InsertKeepsTheFirstEntryAndFindsTheSession)
{
    core::CMplsIf* mplsIf = AddMplsIf(Rc(0));
    const uint32_t h = mplsIf->GetObjectHandle();
    EXPECT_FALSE(Map().InsertInstanceMapEntry(h, Rc(1)));
    EXPECT_EQ(Map().FindSession(h), Rc(0));

    // A protocol object under a configuration: the configuration is the session.
    auto* child = CScriptableCreator().CreateT<core::CMplsIf>(Rc(1));
    core::CMplsIf* second = AddMplsIf(Rc(1), child);
    EXPECT_EQ(Map().FindInstance(second->GetObjectHandle()), child);
    EXPECT_EQ(Map().FindSession(second->GetObjectHandle()), Rc(1));

    EXPECT_TRUE(Map().EraseInstanceMapEntry(h));
    EXPECT_FALSE(Map().EraseInstanceMapEntry(h));
    EXPECT_EQ(Map().FindSession(h), nullptr);
}

// Catches an instance that is no router configuration nor under one being
// stored, and a parentless instance dereferenced.
TEST_F(MapTest, InsertRefusesAnInstanceOutsideARouterConfiguration)
{
    auto* underPort = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Port(0));
    auto* parentless = CScriptableCreator().CreateT<core::CMplsIf>();
    for (CScriptable* instance : {static_cast<CScriptable*>(underPort), static_cast<CScriptable*>(parentless)}) {
        try {
            Map().InsertInstanceMapEntry(instance->GetObjectHandle(), instance);
            ADD_FAILURE() << "inserted";
        } catch (const CZelLogicError& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid mpls instance Expression: "
                                                 "instance->GetParent()->IsTypeOf(KELVANE_RouterConfig) == true"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Map().FindInstance(instance->GetObjectHandle()), nullptr);
    }
    parentless->MarkDelete();
}

// Catches a session kept by pointer: once deleted and freed, the entry must
// not reach it (nor whatever object took its memory).
TEST_F(MapTest, DeletedSessionCountsAsAbsent)
{
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "Short-lived");
    core::CMplsIf* mplsIf = AddMplsIf(rc);
    rc->MarkDelete();
    CScriptable::PurgeDeleted();
    m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(0), "Successor");
    EXPECT_EQ(Map().FindSession(mplsIf->GetObjectHandle()), nullptr);
    std::string info = "unchanged";
    Map().RetrieveMplsInterfaceInfo(mplsIf->GetObjectHandle(), info);
    EXPECT_EQ(info, "unchanged");
}

// Catches a summary or an information text that reads the session (its
// handle, its name) or its router after a GetFecInfo that deleted the
// session, its router or the interface (freed memory once they are freed),
// and a summary that stops at that entry instead of serving the next.
TEST_F(MapTest, EntryDeletedByItsOwnFecTextIsLeftOut)
{
    enum class Victim { SESSION, ROUTER, INTERFACE };
    const struct {
        const char* name;
        Victim victim;
        bool free;
    } rows[] = {
        {"session marked deleted", Victim::SESSION, false}, {"session freed", Victim::SESSION, true},
        {"router marked deleted", Victim::ROUTER, false},   {"router freed", Victim::ROUTER, true},
        {"interface marked deleted", Victim::INTERFACE, false}, {"interface freed", Victim::INTERFACE, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool summary : {true, false}) {
            const uint32_t before = AddMplsIf(Rc(0))->GetObjectHandle();
            core::CRouter* router = m_fx.AddRouter(m_fx.Port(1), "Doomed router");
            auto* config = m_fx.AddProtocolConfig<CFecHookConfig>(router, "Doomed protocol");
            const uint32_t doomed = AddMplsIf(config)->GetObjectHandle();
            const uint32_t after = AddMplsIf(Rc(1))->GetObjectHandle();
            const ObjectHandle victim = row.victim == Victim::SESSION  ? config->GetObjectHandle()
                                        : row.victim == Victim::ROUTER ? router->GetObjectHandle()
                                                                       : doomed;
            config->m_onFecInfo = [victim, free = row.free] {
                framework::RemoveObjectForTest(victim, framework::RemovalOfForTest(free));
            };
            if (summary) {
                zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
                Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                                  command->GetResolvedList(), command->GetReportList());
                EXPECT_EQ(command->GetConstInterfaceList().GetValues(), (std::vector<uint32_t>{before, after}));
                EXPECT_EQ(command->GetConstProtocolList().GetValues(),
                          (std::vector<uint32_t>{Rc(0)->GetObjectHandle(), Rc(1)->GetObjectHandle()}));
                EXPECT_EQ(command->GetConstReportList().Count(), 2u);
                EXPECT_EQ(command->GetConstResolvedList().Count(), 2u);
            } else {
                std::string info = "unchanged";
                Map().RetrieveMplsInterfaceInfo(doomed, info);
                EXPECT_EQ(info, "unchanged");
            }
            for (uint32_t handle : {before, doomed, after})
                Map().EraseInstanceMapEntry(handle);
            CScriptable::PurgeDeleted();
        }
    }
}

struct CheckRow {
    const char* name;
    std::vector<std::tuple<uint32_t, uint32_t, bool>> entries; ///< total, unresolved, bound
    Counts expected;
};

void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }

const CheckRow s_checkRows[] = {
    {"Empty", {}, {true, 0, 0, 0, 0}},
    // Counted in totalIf only, and does not hold the result.
    {"NoLabelsBound", {{0, 0, true}}, {true, 1, 0, 0, 0}},
    {"NoLabelsUnbound", {{0, 0, false}}, {false, 1, 0, 0, 0}},
    {"AllResolvedBound", {{10, 0, true}, {2, 0, true}}, {true, 2, 2, 12, 12}},
    {"SomeUnresolved", {{10, 3, true}, {2, 0, true}}, {false, 2, 1, 12, 9}},
    {"ResolvedUnbound", {{10, 0, false}}, {false, 1, 1, 10, 10}},
    // More unresolved than total from the daemon: 0 resolved, not a wrapped number.
    {"UnresolvedAboveTotal", {{2, 5, true}}, {false, 1, 0, 2, 0}},
};

class CheckResolvedTest : public MplsTest, public ::testing::WithParamInterface<CheckRow> {};

// Catches counters that count an interface without labels as resolved, a
// bound flag that does not hold the result, and a resolved count that wraps.
TEST_P(CheckResolvedTest, CountsInterfacesAndLabels)
{
    for (const auto& [total, unresolved, bound] : GetParam().entries)
        Map().UpdateInterfaceStats(AddMplsIf(Rc(0))->GetObjectHandle(), total, unresolved, bound);
    EXPECT_EQ(Check(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, CheckResolvedTest, ::testing::ValuesIn(s_checkRows), zel::test::RowName);

struct GoneRow {
    const char* name;
    bool interfaceGoes; ///< else the router configuration (session) goes
    bool freed;         ///< else only marked deleted
};

void PrintTo(const GoneRow& r, std::ostream* os) { *os << r.name; }

const GoneRow s_goneRows[] = {
    {"SessionDeleted", false, false},
    {"SessionFreed", false, true},
    {"InterfaceDeleted", true, false},
    {"InterfaceFreed", true, true},
};

class GoneObjectTest : public MplsTest, public ::testing::WithParamInterface<GoneRow> {};

// Catches a walk or look-up that still counts an entry whose MPLS interface
// or router configuration was deleted (or freed) while nothing erased the
// entry: the readiness count would hold it as unresolved, so no wait could
// succeed, while the summary or its line showed no unresolved interface.
TEST_P(GoneObjectTest, EveryWalkAndViewSkipsTheEntry)
{
    const uint32_t kept = AddMplsIf(Rc(0))->GetObjectHandle();
    Map().UpdateInterfaceStats(kept, 4, 0, true);
    auto* rc = m_fx.AddProtocolConfig<CTestRouterConfig>(m_fx.Router(1), "Short-lived protocol");
    core::CMplsIf* mplsIf = AddMplsIf(rc);
    const uint32_t gone = mplsIf->GetObjectHandle();
    Map().UpdateInterfaceStats(gone, 6, 6, false);
    if (GetParam().interfaceGoes)
        mplsIf->MarkDelete();
    else
        rc->MarkDelete();
    if (GetParam().freed)
        CScriptable::PurgeDeleted();

    EXPECT_EQ(Check(), (Counts{true, 1, 1, 4, 4}));
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                      command->GetResolvedList(), command->GetReportList());
    EXPECT_EQ(command->GetConstInterfaceList().GetValues(), std::vector<uint32_t>{kept});
    EXPECT_EQ(command->GetConstReportList().Count(), 1u);
    std::vector<unsigned> handles;
    std::vector<bool> bound;
    Map().RetrieveMplsBindingsStateSummary(handles, bound);
    EXPECT_EQ(handles, std::vector<unsigned>{kept});
    EXPECT_EQ(bound, std::vector<bool>{true});
    EXPECT_EQ(Map().FindSession(gone), nullptr);
    std::string info = "unchanged";
    Map().RetrieveMplsInterfaceInfo(gone, info);
    EXPECT_EQ(info, "unchanged");
}

INSTANTIATE_TEST_SUITE_P(Gone, GoneObjectTest, ::testing::ValuesIn(s_goneRows), zel::test::RowName);

// Catches an information text in the wrong order or with the wrong counts,
// and a reset that keeps the bound flag or the resolved labels.
TEST_F(MapTest, InterfaceInfoAndReset)
{
    const uint32_t h = AddMplsIf(Rc(0))->GetObjectHandle();
    EXPECT_TRUE(Map().UpdateInterfaceStats(h, 10, 3, true));
    std::string info;
    Map().RetrieveMplsInterfaceInfo(h, info);
    const std::string fec = "FEC " + std::to_string(h);
    EXPECT_EQ(info, fec + "\nRc 1\nRouter 1\n\nTotal Labels: 10\nResolved Labels: 7\nBound: Yes\n");

    EXPECT_TRUE(Map().ResetInterfaceStats(h));
    Map().RetrieveMplsInterfaceInfo(h, info);
    EXPECT_EQ(info, fec + "\nRc 1\nRouter 1\n\nTotal Labels: 10\nResolved Labels: 0\nBound: No\n");
    EXPECT_FALSE(Map().ResetInterfaceStats(h + 1000));
    EXPECT_FALSE(Map().UpdateInterfaceStats(h + 1000, 1, 1, true));
}

// Catches a summary that yields at the wrong counts or leaves change
// notification off after the walk.
TEST_F(MapTest, SummaryYieldsEveryHundredInterfaces)
{
    for (int i = 0; i < 250; ++i)
        AddMplsIf(Rc(i % 2));
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    auto& reports = command->GetReportList();
    reports.EnableNotify(true);
    LogCaptureForTest log;
    const uint64_t yields = CTaskManagerForTest::YieldCount();
    Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                      command->GetResolvedList(), reports);
    EXPECT_EQ(CTaskManagerForTest::YieldCount() - yields, 2u);
    std::vector<std::string> retrieved;
    for (const std::string& text : log.Texts("vorsand.kelvane.mpls", LOG_DEBUG))
        if (text.find("interfaces retrieved") != std::string::npos)
            retrieved.push_back(text);
    EXPECT_EQ(retrieved, (std::vector<std::string>{"  100 interfaces retrieved", "  200 interfaces retrieved"}));
    EXPECT_EQ(reports.Count(), 250u);
    EXPECT_TRUE(reports.GetEnableNotify());
    EXPECT_EQ(command->GetConstInterfaceList().GetValues(), m_inserted);
}

// Catches a walk that goes on with an entry another task erased during its
// yield: the four lists leave that interface out, and stay parallel.
TEST_F(MapTest, SummarySkipsAnEntryErasedDuringItsYield)
{
    for (int i = 0; i < 101; ++i)
        AddMplsIf(Rc(0));
    const uint32_t last = m_inserted.back();
    CTaskManager::Instance().Schedule(0, [last] { CMplsInterfaceMapHandler::Instance().EraseInstanceMapEntry(last); });
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                      command->GetResolvedList(), command->GetReportList());
    const std::vector<uint32_t> expected(m_inserted.begin(), m_inserted.end() - 1);
    EXPECT_EQ(command->GetConstInterfaceList().GetValues(), expected);
    EXPECT_EQ(command->GetConstProtocolList().Count(), 100u);
    EXPECT_EQ(command->GetConstResolvedList().Count(), 100u);
    EXPECT_EQ(command->GetConstReportList().Count(), 100u);
}

// Catches a walk in the order the entries were entered rather than by
// handle, and a state summary with flags of other entries.
TEST_F(MapTest, WalksGoByHandleWhateverTheOrderOfEntering)
{
    const uint32_t early = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0))->GetObjectHandle();
    const uint32_t a = AddMplsIf(Rc(0))->GetObjectHandle();
    const uint32_t b = AddMplsIf(Rc(1))->GetObjectHandle();
    ASSERT_TRUE(Map().InsertInstanceMapEntry(early, Rc(0)));
    m_inserted.push_back(early);
    Map().UpdateInterfaceStats(b, 1, 0, true);
    std::vector<unsigned> handles;
    std::vector<bool> bound;
    Map().RetrieveMplsBindingsStateSummary(handles, bound);
    EXPECT_EQ(handles, (std::vector<unsigned>{early, a, b}));
    EXPECT_EQ(bound, (std::vector<bool>{false, false, true}));
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                      command->GetResolvedList(), command->GetReportList());
    EXPECT_EQ(command->GetConstInterfaceList().GetValues(), (std::vector<uint32_t>{early, a, b}));
}

/// What the map answers of each handle asked, by look-ups alone: a walk
/// may put the map's storage in order, which would hide what an operation
/// left behind.
struct LookUps {
    std::vector<CScriptable*> instances;
    std::vector<CScriptable*> sessions;
    std::vector<std::string> infos;
    bool operator==(const LookUps&) const = default;
};

LookUps LookUp(const std::vector<uint32_t>& asked)
{
    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    LookUps answers;
    for (uint32_t handle : asked) {
        answers.instances.push_back(map.FindInstance(handle));
        answers.sessions.push_back(map.FindSession(handle));
        answers.infos.emplace_back();
        map.RetrieveMplsInterfaceInfo(handle, answers.infos.back());
    }
    return answers;
}

// Catches an operation that leaves the map changed when an allocation fails
// midway (the change made, or half made, and the failure raised): entries
// missed by look-ups and then entered a second time, counts stored before a
// log line that failed. The erasures run with no walk between them, until
// the erased outnumber the entries left.
TEST_F(MapTest, AllocationFailureLeavesTheMapAsItWas)
{
    for (int i = 0; i < 64; ++i)
        Map().UpdateInterfaceStats(AddMplsIf(Rc(i % 2))->GetObjectHandle(), 4, i % 3 == 0 ? 1 : 0, i % 5 != 0);
    const uint32_t fresh = CScriptableCreator().CreateT<core::CMplsIf>(m_fx.Router(0))->GetObjectHandle();
    std::vector<uint32_t> asked = m_inserted;
    asked.push_back(fresh);
    const uint32_t first = m_inserted.front();
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    uint32_t totalIf, resolvedIf, totalLabels, resolvedLabels;
    std::vector<unsigned> handles;
    std::vector<bool> bound;

    struct Operation {
        std::string name;
        bool changes; ///< when it succeeds
        std::function<void()> run;
    };
    std::vector<Operation> operations = {
        {"insert", true, [&] { Map().InsertInstanceMapEntry(fresh, Rc(0)); }},
        {"update", true, [&] { Map().UpdateInterfaceStats(first, 9, 2, true); }},
        {"reset", true, [&] { Map().ResetInterfaceStats(first); }},
        {"check", false, [&] { Map().CheckInterfacesResolved(totalIf, resolvedIf, totalLabels, resolvedLabels); }},
        {"state summary", false, [&] { Map().RetrieveMplsBindingsStateSummary(handles, bound); }},
        {"summary", false,
         [&] {
             Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                               command->GetResolvedList(), command->GetReportList());
         }},
    };
    for (size_t i = 0; i < 40; ++i)
        operations.push_back({"erase " + std::to_string(i), true,
                              [&, handle = m_inserted[i]] { Map().EraseInstanceMapEntry(handle); }});
    m_inserted.push_back(fresh);

    for (const Operation& operation : operations) {
        const LookUps before = LookUp(asked);
        zel::test::FailEachAllocationInTurnForTest(operation.run,
                                                   [&] { EXPECT_TRUE(LookUp(asked) == before) << operation.name; });
        EXPECT_EQ(!(LookUp(asked) == before), operation.changes) << operation.name;
    }
    handles.clear();
    Map().RetrieveMplsBindingsStateSummary(handles, bound);
    EXPECT_EQ(handles, std::vector<unsigned>(m_inserted.begin() + 40, m_inserted.end()));
}

// Catches a summary that runs out of memory between the elements of one
// interface: its four lists are left unequal (a handle without its report).
TEST_F(MapTest, AFailedSummaryLeavesItsFourListsEqual)
{
    for (int i = 0; i < 3; ++i)
        Map().UpdateInterfaceStats(AddMplsIf(Rc(i % 2))->GetObjectHandle(), 4, 1, true);
    zel::kelvane::test::CommandGuard<CViewMplsBindingsSummaryCommand> command;
    const auto lengths = [&] {
        return std::vector<size_t>{command->GetConstProtocolList().Count(), command->GetConstInterfaceList().Count(),
                                   command->GetConstResolvedList().Count(), command->GetConstReportList().Count()};
    };
    const size_t failures = zel::test::FailEachAllocationInTurnForTest(
        [&] {
            Map().RetrieveMplsBindingsSummary(command->GetProtocolList(), command->GetInterfaceList(),
                                              command->GetResolvedList(), command->GetReportList());
        },
        [&] {
            const std::vector<size_t> counts = lengths();
            EXPECT_EQ(counts, std::vector<size_t>(4, counts[0]));
        });
    EXPECT_GT(failures, 0u);
}

} // namespace
} // namespace zel::kelvane::test
