// The sample plug-in's route wizard, as plug-in authors copy it, run by the
// routing plug-in's apply command while another task deletes the wizard or
// one of its parameter children at a status's yield. The installed routing
// plug-in and the sample built against it are loaded into this process, as
// the host loads them, and drive a project of the stand-ins.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"
#include "LoadedSample.h"
#include "ProjectFixture.h"
#include "RowName.h"
#include "framework/Command.h"
#include "framework/Exceptions.h"
#include "framework/MetaClass.h"
#include "framework/TaskManagerForTest.h"

namespace zel::host {
namespace {

// The routing plug-in's classes and properties that the test sets by id.
constexpr framework::ClassId APPLY_COMMAND = 0x06031000;
constexpr framework::PropId APPLY_GEN_PARAMS = 0x06031002;
constexpr framework::ClassId IPV4_ROUTE_GEN_PARAMS = 0x06029000;
constexpr framework::PropId COUNT = 0x06028004;
constexpr framework::PropId CREATE_MULTIPLE_ROUTE_BLOCKS = 0x0602800A;
constexpr framework::PropId ROUTES_PER_BLOCK = 0x0602800B;
constexpr framework::PropId IP_ADDR_START = 0x06029001;
constexpr uint32_t SELECTED_ROUTER = 0x06000001;

struct VictimRow {
    const char* name;
    /// The wizard, else its first parameter child.
    bool wizard;
    /// Freed, else only marked deleted.
    bool purge;
};

class SampleRouteWizardTest : public ::testing::TestWithParam<VictimRow> {
protected:
    /// A sample wizard over the fixture's two routers (one port each) with two
    /// IPv4 parameter children of 100 routes in blocks of 10, every block a
    /// status that yields; `victims` gets the wizard's handle and its first
    /// child's. Returns the apply command of the wizard.
    framework::CCommand* MakeApply(std::vector<framework::ObjectHandle>& victims)
    {
        const framework::CMetaClass* wizardClass = framework::CMetaClassManager::Instance().GetClass("SampleRouteWizard");
        if (!wizardClass)
            throw std::runtime_error("the sample's route wizard class is not registered");
        framework::CScriptableCreator creator;
        framework::CScriptable* wizard = creator.Create(wizardClass->GetClassId(), &m_fx.Project());
        for (size_t r = 0; r < 2; ++r)
            wizard->AddObject(*m_fx.Router(r), framework::RelationType(SELECTED_ROUTER));
        victims = {wizard->GetObjectHandle()};
        for (const char* start : {"10.0.0.0", "20.0.0.0"}) {
            framework::CScriptable* params = creator.Create(IPV4_ROUTE_GEN_PARAMS, wizard);
            params->Set(COUNT, "100");
            params->Set(CREATE_MULTIPLE_ROUTE_BLOCKS, "true");
            params->Set(ROUTES_PER_BLOCK, "10");
            params->Set(IP_ADDR_START, start);
            victims.push_back(params->GetObjectHandle());
        }
        auto* apply = static_cast<framework::CCommand*>(creator.Create(APPLY_COMMAND, &m_fx.Project()));
        apply->Set(APPLY_GEN_PARAMS, std::to_string(wizard->GetObjectHandle()));
        return apply;
    }
    /// The run's failure text; empty when it succeeds.
    static std::string Run(framework::CCommand& command)
    {
        try {
            command.Execute();
        } catch (const framework::CCommandErrorException& e) {
            return e.what();
        }
        return {};
    }

    CLoadedSample& m_sample = CLoadedSample::Instance();
    test::ProjectFixture m_fx{test::ProjectFixture::Options{.configs = false}};
};

// Catches the sample's GenerateRoutes touching a wizard or parameters that a
// task deleted during a status's yield (freed: a use after free under the
// sanitizer). At each yield of the apply in turn, a gone wizard fails the
// apply as a wrong handle does (unless only the run's closing status was
// left), and a gone parameter child leaves the run to the other one.
TEST_P(SampleRouteWizardTest, ApplySurvivesADeletionAtEachYield)
{
    const VictimRow& row = GetParam();
    std::vector<framework::ObjectHandle> victims;
    const uint64_t before = framework::CTaskManagerForTest::YieldCount();
    ASSERT_EQ(Run(*MakeApply(victims)), "");
    const uint64_t yields = framework::CTaskManagerForTest::YieldCount() - before;
    ASSERT_GT(yields, 20u) << "a status per block of each parameter child";

    for (uint64_t k = 1; k <= yields; ++k) {
        SCOPED_TRACE("deleted at yield " + std::to_string(k));
        framework::CCommand* apply = MakeApply(victims);
        const framework::ObjectHandle victim = victims[row.wizard ? 0 : 1];
        std::string failure;
        {
            const framework::FreeAtYieldForTest deletion(k, victim, framework::RemovalOfForTest(row.purge));
            failure = Run(*apply);
            EXPECT_TRUE(deletion.Reached());
        }
        if (row.wizard)
            EXPECT_EQ(failure, k < yields ? "Invalid wizard handle " + std::to_string(victim) : "");
        else
            EXPECT_EQ(failure, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Victims, SampleRouteWizardTest,
                         ::testing::Values(VictimRow{"WizardFreed", true, true},
                                           VictimRow{"WizardMarkedDeleted", true, false},
                                           VictimRow{"ParametersFreed", false, true},
                                           VictimRow{"ParametersMarkedDeleted", false, false}),
                         test::RowName);

} // namespace
} // namespace zel::host
