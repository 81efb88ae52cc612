// The sweep over route generation: the apply, the set-defaults and the
// prefix-length commands, and the link-state topology's build and save,
// with a port, a router, a router configuration, the wizard, its
// parameters or a block of an earlier run deleted at the first yield (a
// progress report) or call out (the wizard's own code, a router's AddRoute,
// a property set whose change delegates run), then at the second, and so
// on, freed or left marked deleted. Each must read nothing it freed (the
// sanitizers check) and still serve what remains.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "SweepSupport.h"
#include "core/NetworkBlock.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/RouteGenApplyCommand.h"
#include "routegen/RouteGenGetPrefixLengthDistCommand.h"
#include "routegen/RouteGenRouteAttrParams.h"
#include "routegen/RouteGenSetDefaultsCommand.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizRouteAssignment.h"
#include "routegen/WizRouteGenData.h"
#include "routegen/WizRouteGenPortDataRouterList.h"
#include "routegen/WizRouteGenRouterDataRouteList.h"
#include "routegen/WizRouteGenerator.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateTopology.h"

namespace zel::kelvane::test {
namespace {

/// The blocks each router was given in the current run, by the router's handle.
std::map<framework::ObjectHandle, int>& Generated()
{
    static std::map<framework::ObjectHandle, int> generated;
    return generated;
}

/// A protocol's router of a generation run: it keeps its router's handle,
/// counts its blocks, and its AddRoute is the protocol's code.
class CSweepRouterData : public CWizRouteGenRouterDataRouteList {
public:
    explicit CSweepRouterData(framework::ObjectHandle router) : m_router(router) {}
    void AddRoute(const CWizRouteGenRouteData& route) override
    {
        CWizRouteGenRouterDataRouteList::AddRoute(route);
        ++Generated()[m_router];
        framework::CCallOutForTest::CallOut();
    }

private:
    framework::ObjectHandle m_router;
};

} // namespace

/// A protocol's route-generation wizard as a per-protocol plug-in writes it:
/// one port of the run for each selected router, a run of the engine for
/// each parameter child, the blocks of an earlier run under each router's
/// configuration, deleted through DeleteObjects. It keeps handles across
/// every call that may delete objects, and each of its operations is a call
/// out of the plug-in (the hook's count goes on as the last thing it does).
class CSweepWizard : public CProtocolRouteGenParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x0FF20000, SweepWizard)

    static constexpr framework::PropId PROP_LABEL = CLASS_ID + 5;
    static constexpr framework::PropId PROP_LEVEL = CLASS_ID + 6;
    std::string GetLabel() const { return GetString(PROP_LABEL); }
    void SetLabel(const std::string& v) { Set(PROP_LABEL, v); }
    uint32_t GetLevel() const { return GetU32(PROP_LEVEL); }
    void SetLevel(uint32_t v) { Set(PROP_LEVEL, v); }

    void GenerateRoutes() override
    {
        const framework::ObjectHandle self = GetObjectHandle();
        framework::ScriptableVec objects;
        GetObjects(objects, core::CRouter::CLASS_ID, framework::RelationType(REL_SELECTED_ROUTER));
        const framework::HandleVec routers = HandlesOf(objects);
        objects.clear();
        GetObjects(objects, CRouteGenParams::CLASS_ID);
        for (framework::ObjectHandle paramsHandle : HandlesOf(objects)) {
            auto* wizard = FindLiveObject<CSweepWizard>(self);
            if (!wizard)
                return;
            auto* params = FindLiveObject<CRouteGenParams>(paramsHandle);
            if (!params)
                continue;
            CWizRouteGenerator generator;
            for (framework::ObjectHandle handle : routers) {
                const auto* router = FindLiveObject<core::CRouter>(handle);
                if (!router)
                    continue;
                CWizRouteGenPortDataRouterList* port = wizard->CreateWizRouteGenPortData(router->GetAffiliatedPort());
                port->AddRouter(new CSweepRouterData(handle));
                generator.GetGenData()->AddPort(port);
            }
            params->InitWizRouteGeneratorParams(&generator);
            const std::unique_ptr<CWizRouteAssignment> assignment(wizard->CreateRouteAssignment(&generator, params));
            generator.GenerateRoutes();
        }
        framework::CCallOutForTest::CallOut();
    }
    void DeleteRoutes() override
    {
        DeleteObjects("routes", CSweepRouterConfig::CLASS_ID, {core::CIpv4NetworkBlock::CLASS_ID}, nullptr);
        framework::CCallOutForTest::CallOut();
    }
    bool RoutesExist() override
    {
        framework::CCallOutForTest::CallOut();
        return true;
    }
    std::string GetSummaryInformation() override
    {
        framework::CCallOutForTest::CallOut();
        return "generated";
    }

protected:
    CSweepWizard() = default;
};

namespace {

constexpr PropRow s_wizardProps[] = {
    {.id = CSweepWizard::PROP_LABEL, .name = "Label", .type = PT::String, .def = "abc"},
    {.id = CSweepWizard::PROP_LEVEL, .name = "Level", .type = PT::U32, .def = "7"},
};
constexpr ClassDef s_wizardDef{
    .cls = {.baseClass = "ProtocolRouteGenParams"},
    .props = s_wizardProps,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CSweepWizard, CProtocolRouteGenParams, s_wizardDef)

/// A protocol's route attributes: it names the routes a status line
/// reports, its own code, a call out of the plug-in.
class CSweepRouteAttr : public CRouteGenRouteAttrParams {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x0FF21000, SweepRouteAttr)

    std::string GetRouteDescription() override
    {
        framework::CCallOutForTest::CallOut();
        return "Sweep Routes";
    }

protected:
    CSweepRouteAttr() = default;
};

namespace {

constexpr ClassDef s_routeAttrDef{
    .cls = {.baseClass = "RouteGenRouteAttrParams"},
};

} // namespace

KELVANE_DEFINE_META_CLASS(CSweepRouteAttr, CRouteGenRouteAttrParams, s_routeAttrDef)

namespace {

/// The project of a route-generation run: the sweep's project, a wizard
/// under it with the three routers selected and IPv4 parameters of six
/// routes with a protocol's route attributes, and a block of an earlier run
/// under each router configuration.
/// A parentless command it makes goes when the run ends.
class CRouteGenRun {
public:
    CRouteGenRun()
    {
        Generated().clear();
        framework::CScriptableCreator creator;
        m_wizard = creator.CreateT<CSweepWizard>(&m_project.Project())->GetObjectHandle();
        auto* wizard = Wizard();
        for (framework::ObjectHandle router : m_project.Routers())
            wizard->AddObject(*FindLiveObject<core::CRouter>(router),
                              framework::RelationType(REL_SELECTED_ROUTER));
        auto* params = creator.CreateT<CIpv4RouteGenParams>(wizard);
        params->SetCount(6);
        params->SetPrefixLengthDistType(CRouteGenParams::LINEAR);
        params->SetPrefixLengthStart(23);
        params->SetPrefixLengthEnd(24);
        params->SetIpAddrStart(common::CIpAddress(0x0A000000));
        creator.CreateT<CSweepRouteAttr>(params);
        m_params = params->GetObjectHandle();
        for (framework::ObjectHandle config : m_project.Configs())
            m_blocks.push_back(
                creator.CreateT<core::CIpv4NetworkBlock>(FindLiveObject<CSweepRouterConfig>(config))
                    ->GetObjectHandle());
    }
    ~CRouteGenRun()
    {
        for (framework::ObjectHandle handle : m_commands)
            if (framework::CScriptable* command = framework::CHandleRegistry::Instance().Find(handle))
                command->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CRouteGenRun(const CRouteGenRun&) = delete;
    CRouteGenRun& operator=(const CRouteGenRun&) = delete;

    template <class T>
    T& MakeCommand()
    {
        T* command = framework::CScriptableCreator().CreateT<T>();
        m_commands.push_back(command->GetObjectHandle());
        return *command;
    }

    CSweepProject& Project() { return m_project; }
    CSweepWizard* Wizard() const { return FindLiveObject<CSweepWizard>(m_wizard); }
    framework::ObjectHandle WizardHandle() const { return m_wizard; }
    CIpv4RouteGenParams* Params() const { return FindLiveObject<CIpv4RouteGenParams>(m_params); }
    framework::ObjectHandle ParamsHandle() const { return m_params; }
    const std::vector<framework::ObjectHandle>& Blocks() const { return m_blocks; }

private:
    CSweepProject m_project;
    framework::ObjectHandle m_wizard = 0;
    framework::ObjectHandle m_params = 0;
    std::vector<framework::ObjectHandle> m_blocks;
    std::vector<framework::ObjectHandle> m_commands;
};

/// An object a route-generation run may delete: its name and its handle.
struct RouteGenVictim {
    const char* name;
    framework::ObjectHandle (*handle)(CRouteGenRun& run);
};

#define KELVANE_PROJECT_VICTIM(NAME, ROLE)                                                                             \
    RouteGenVictim{NAME, [](CRouteGenRun& run) { return run.Project().Handle(EnumVictim::ROLE); }}
#define KELVANE_BLOCK_VICTIM(NAME, INDEX)                                                                              \
    RouteGenVictim{NAME, [](CRouteGenRun& run) { return run.Blocks()[INDEX]; }}

const RouteGenVictim WIZARD{"Wizard", [](CRouteGenRun& run) { return run.WizardHandle(); }};
const RouteGenVictim PARAMS{"RouteGenParams", [](CRouteGenRun& run) { return run.ParamsHandle(); }};

/// The selected routers, their ports and configurations, the wizard, its
/// parameters and the blocks of the earlier run.
const RouteGenVictim s_runVictims[] = {
    KELVANE_PROJECT_VICTIM("PortA", PORT_A),     KELVANE_PROJECT_VICTIM("PortB", PORT_B),
    KELVANE_PROJECT_VICTIM("PortC", PORT_C),     KELVANE_PROJECT_VICTIM("RouterA", ROUTER_A),
    KELVANE_PROJECT_VICTIM("RouterB", ROUTER_B), KELVANE_PROJECT_VICTIM("RouterC", ROUTER_C),
    KELVANE_PROJECT_VICTIM("ConfigA", CONFIG_A), KELVANE_PROJECT_VICTIM("ConfigB", CONFIG_B),
    KELVANE_PROJECT_VICTIM("ConfigC", CONFIG_C), WIZARD,
    PARAMS,                                      KELVANE_BLOCK_VICTIM("BlockA", 0),
    KELVANE_BLOCK_VICTIM("BlockB", 1),           KELVANE_BLOCK_VICTIM("BlockC", 2),
};

#undef KELVANE_PROJECT_VICTIM
#undef KELVANE_BLOCK_VICTIM

using RouteGenRow = std::tuple<RouteGenVictim, FreeAt>;

class RouteGenApplySweep : public ::testing::TestWithParam<RouteGenRow> {};

// The apply with routes of an earlier run deleted first: the wizard's
// RoutesExist, DeleteRoutes (DeleteObjects, whose progress reports yield),
// GenerateRoutes (the engine, whose progress reports yield, whose status
// lines name the routes by the protocol's route attributes, and whose
// routers' AddRoute is a protocol's code) and GetSummaryInformation.
//
// Catches the apply calling into a wizard that an earlier call freed, the
// engine reading parameters that a report, a route description or an
// AddRoute freed, and DeleteObjects reading its wizard after a report or
// stopping at a block that went in place of deleting those after it.
TEST_P(RouteGenApplySweep, DeletesAndGeneratesForWhatRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CRouteGenRun run;
        auto& apply = run.MakeCommand<CRouteGenApplyCommand>();
        apply.SetGenParams(run.WizardHandle());
        apply.SetDeleteRoutesOnApply(CRouteGenApplyCommand::YES);
        hook.Arm(victim.handle(run));
        const EnumEnd end = RunToItsEnd([&] { apply.Execute(); });
        hook.Disarm();

        // A wizard gone before the run's end fails it as a wrong handle would.
        if (!run.Wizard()) {
            EXPECT_TRUE(end == EnumEnd::RESULT || end == EnumEnd::COMMAND_ERROR) << apply.GetStatus();
            return;
        }
        ASSERT_EQ(end, EnumEnd::RESULT) << apply.GetStatus();
        EXPECT_EQ(apply.GetSummary(), "generated");
        EXPECT_EQ(apply.GetStatus(), "");
        for (size_t i = 0; i < run.Blocks().size(); ++i) {
            EXPECT_EQ(FindLiveObject<core::CIpv4NetworkBlock>(run.Blocks()[i]), nullptr)
                << "block " << i + 1 << " of the earlier run";
        }
        if (!run.Params())
            return;
        for (int i = 0; i < EACH; ++i) {
            const framework::ObjectHandle router = run.Project().Handle(Victim(EnumVictim::ROUTER_A, i));
            if (FindLiveObject<core::CRouter>(router)) {
                EXPECT_GT(Generated()[router], 0) << "Router " << i + 1;
            }
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, RouteGenApplySweep,
                         ::testing::Combine(::testing::ValuesIn(s_runVictims),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::YIELD,
                                                                         EnumFreePoint::CALL_OUT}))),
                         RowName<RouteGenRow>);

class RouteGenSetDefaultsSweep : public ::testing::TestWithParam<RouteGenRow> {};

// Set defaults on a wizard whose two properties differ from their
// defaults: its children go, then each property is set back, and each set
// runs the property's change delegates.
//
// Catches the reset setting a property of a wizard that the change
// delegates of the one before freed.
TEST_P(RouteGenSetDefaultsSweep, ResetsTheWizardWhileItRemains)
{
    const auto [victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CRouteGenRun run;
        run.Wizard()->SetLabel("changed");
        run.Wizard()->SetLevel(1);
        auto& defaults = run.MakeCommand<CRouteGenSetDefaultsCommand>();
        defaults.SetRouteGenParams(run.WizardHandle());
        hook.Arm(victim.handle(run));
        const EnumEnd end = RunToItsEnd([&] { defaults.Execute(); });
        hook.Disarm();
        // A wizard gone before the command reads it fails it as a wrong handle would.
        const CSweepWizard* wizard = run.Wizard();
        EXPECT_TRUE(end == EnumEnd::RESULT || (!wizard && end == EnumEnd::COMMAND_ERROR)) << defaults.GetStatus();
        if (wizard) {
            EXPECT_EQ(wizard->GetLabel(), "abc");
            EXPECT_EQ(wizard->GetLevel(), 7u);
            EXPECT_EQ(run.Params(), nullptr);
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, RouteGenSetDefaultsSweep,
                         ::testing::Combine(::testing::Values(WIZARD, PARAMS),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         RowName<RouteGenRow>);

struct DistributionRow {
    const char* name;
    uint8_t type;
};

const DistributionRow s_distributions[] = {
    {"Fixed", CRouteGenParams::FIXED},       {"Linear", CRouteGenParams::LINEAR},
    {"Exponential", CRouteGenParams::EXPONENTIAL}, {"Internet", CRouteGenParams::INTERNET},
    {"Custom", CRouteGenParams::CUSTOM},
};

class RouteGenPrefixLengthDistSweep
    : public ::testing::TestWithParam<std::tuple<DistributionRow, RouteGenVictim, FreeAt>> {};

// The prefix-length command of each distribution: it writes one share after
// another into its output, and each write runs the output's change
// delegates.
//
// Catches the parameters read after a write freed them.
TEST_P(RouteGenPrefixLengthDistSweep, FillsTheDistributionWhileTheParametersRemain)
{
    const auto [distribution, victim, at] = GetParam();
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CRouteGenRun run;
        CIpv4RouteGenParams* params = run.Params();
        params->SetPrefixLengthDistType(distribution.type);
        params->GetPrefixLengthDist().SetAt(7, 100.0);
        auto& dist = run.MakeCommand<CRouteGenGetPrefixLengthDistCommand>();
        dist.SetRouteGenParams(run.ParamsHandle());
        ASSERT_EQ(RunToItsEnd([&] { dist.Execute(); }), EnumEnd::RESULT);
        const std::vector<double> expected = dist.GetPrefixLengthDist().GetValues();

        hook.Arm(victim.handle(run));
        const EnumEnd end = RunToItsEnd([&] { dist.Execute(); });
        hook.Disarm();
        // Parameters gone before the command reads them fail it as a wrong handle would.
        EXPECT_TRUE(end == EnumEnd::RESULT || (!run.Params() && end == EnumEnd::COMMAND_ERROR)) << dist.GetStatus();
        if (run.Params()) {
            EXPECT_EQ(dist.GetPrefixLengthDist().GetValues(), expected);
        }
    });
    EXPECT_GT(runs, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sweep, RouteGenPrefixLengthDistSweep,
                         ::testing::Combine(::testing::ValuesIn(s_distributions), ::testing::Values(PARAMS, WIZARD),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::CALL_OUT}))),
                         [](const auto& info) { return RowName(info); });

struct ShapeRow {
    const char* name;
    /// Makes the wizard's topology parameters of the shape.
    framework::CScriptable* (*make)(CSweepWizard& wizard);
};

template <class T>
framework::CScriptable* MakeShape(CSweepWizard& wizard)
{
    return framework::CScriptableCreator().CreateT<T>(&wizard);
}

const ShapeRow s_shapes[] = {
    {"Tree", &MakeShape<CTreeTopologyGenParams>},
    {"Grid", &MakeShape<CGridTopologyGenParams>},
    {"FullMesh", &MakeShape<CFullMeshTopologyGenParams>},
    {"HubSpoke", &MakeShape<CHubSpokeTopologyGenParams>},
    {"Ring", &MakeShape<CRingTopologyGenParams>},
};

/// The topology parameters of the run, made by the test: the wizard's only
/// child of the topology class.
framework::ObjectHandle TopologyHandle(CRouteGenRun& run)
{
    const CSweepWizard* wizard = run.Wizard();
    const framework::CScriptable* topology = wizard ? wizard->GetObject(KELVANE_TopologyGenParams) : nullptr;
    return topology ? topology->GetObjectHandle() : 0;
}

const RouteGenVictim s_topologyVictims[] = {
    {"RouterA", [](CRouteGenRun& run) { return run.Project().Handle(EnumVictim::ROUTER_A); }},
    {"RouterB", [](CRouteGenRun& run) { return run.Project().Handle(EnumVictim::ROUTER_B); }},
    {"RouterC", [](CRouteGenRun& run) { return run.Project().Handle(EnumVictim::ROUTER_C); }},
    {"Topology", &TopologyHandle},
    WIZARD,
};

/// A link-state topology built behind the three routers and saved.
struct BuiltTopology {
    size_t nodes;
    bool saved;
};

BuiltTopology BuildAndSave(framework::ObjectHandle params, const std::vector<framework::CScriptable*>& routers,
                           const std::string& file)
{
    CWizardLinkStateTopology topology;
    topology.m_ipFamilies = CWizardLinkStateTopology::IPV4_FAMILY;
    for (framework::CScriptable* router : routers)
        topology.CreateRouter(static_cast<core::CRouter*>(router));
    CWizardLinkState().BuildTopology(FindLiveObject<CTopologyGenParams>(params), topology);
    topology.AssignRouterIds(common::CIpAddress(0x01000001), common::CIpAddress(1));
    topology.SaveTopology(file, true);
    return {topology.m_routers.size(), std::filesystem::file_size(file) > 0};
}

class TopologySweep : public ::testing::TestWithParam<std::tuple<ShapeRow, RouteGenVictim, FreeAt>> {};

// The build of each shape behind the three routers' nodes, the router ids
// and the save: each yields as it goes, and another task may delete a
// router, the topology parameters or the wizard meanwhile.
//
// Catches the build or the save reading the parameters or a node's router
// after a yield freed it, and stopping short of the whole shape.
TEST_P(TopologySweep, BuildsAndSavesTheWholeShape)
{
    const auto [shape, victim, at] = GetParam();
    // One file for each test program: ctest runs the rows in parallel.
    const std::string file = ::testing::TempDir() + "sweep-topology-" + std::to_string(getpid()) + ".dot";
    const size_t runs = FreeEachPointInTurnForTest(at, [&](CFreePointForTest& hook) {
        CRouteGenRun run;
        shape.make(*run.Wizard());
        std::vector<framework::CScriptable*> routers;
        for (framework::ObjectHandle router : run.Project().Routers())
            routers.push_back(FindLiveObject<core::CRouter>(router));
        const BuiltTopology expected = BuildAndSave(TopologyHandle(run), routers, file);

        hook.Arm(victim.handle(run));
        const BuiltTopology built = BuildAndSave(TopologyHandle(run), routers, file);
        hook.Disarm();
        EXPECT_EQ(built.nodes, expected.nodes);
        EXPECT_TRUE(built.saved);
    });
    EXPECT_GT(runs, 0u);
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Sweep, TopologySweep,
                         ::testing::Combine(::testing::ValuesIn(s_shapes), ::testing::ValuesIn(s_topologyVictims),
                                            ::testing::ValuesIn(Columns({EnumFreePoint::YIELD}))),
                         [](const auto& info) { return RowName(info); });

} // namespace
} // namespace zel::kelvane::test
