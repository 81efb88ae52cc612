// The sweep's table: every command class the plug-in registers and every
// handler it registers (apply handlers and sub-contexts, validators,
// notification callbacks, delete and clone delegates, event-log handlers,
// binders, path finders, the instrument-layer simulator's request handlers),
// and the services per-protocol plug-ins call that send, yield or call out,
// each with the sweeps that run it, or the reason it has none: it neither
// sends, yields nor calls out. The keys are read from the registries, so a
// command or handler registered without a row fails here; a row names the
// rows of a sweep that runs several keys by their case ("Suite/Case"); a
// row with a reason runs its handler, which must reach no free point.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SweepSupport.h"
#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "control/RoutingCommonObjHandler.h"
#include "control/RoutingEventLogMessageHandler.h"
#include "core/ApplyContext.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "frame/ResourceIds.h"
#include "core/CoreTypes.h"
#include "core/EventMessageHandler.h"
#include "core/ValidationContext.h"
#include "core/ApplyObjectHandler.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/EventMessageResultHandler.h"
#include "core/IfManager.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/RegistriesForTest.h"
#include "core/Validator.h"
#include "core/ValidatorRegistry.h"
#include "frame/ClassList.h"
#include "framework/Command.h"
#include "framework/MetaClass.h"
#include "mpls/MplsDefaultEncapPicker.h"
#include "mpls/MplsResultsHandler.h"

namespace zel::kelvane::test {
namespace {

/// Sets the sweep's project up for a handler that needs no sweep, and gives
/// the call of the handler, as its registry would call it.
using UnsweptRun = std::function<void()> (*)(CSweepProject& project);

struct CoverageRow {
    /// What is registered: "command <meta name>", "on-apply <name>", ...
    const char* key;
    /// The sweep suites that run it at its sends, yields and calls out:
    /// "Suite", or "Suite/Case" for the rows of one case of a suite that
    /// runs several keys (the case's name begins each row's name).
    std::vector<const char*> sweeps;
    /// Without sweeps: why it has none, and the run that shows it.
    const char* unswept;
    UnsweptRun run = nullptr;
};

const char* const NO_REASON = nullptr;

using ApplyHandlers = const std::vector<core::ApplyObjectHandler*>& (core::ApplyToILHandlerRegistry::*)() const;

/// The project's handler of an apply's phase, RoutingCommonProject's.
template <ApplyHandlers phase>
std::function<void()> RunApplyHandler(CSweepProject& project)
{
    return [&project] {
        for (const core::ApplyObjectHandler* handler : (core::ApplyToILHandlerRegistry::Instance().*phase)()) {
            if (handler->GetName() != "RoutingCommonProject")
                continue;
            core::ApplyContext context(project.Project());
            handler->GetApplyDelegate()(context);
            return;
        }
        ADD_FAILURE() << "no apply handler RoutingCommonProject";
    };
}

/// With an interface without a resolver among them, which it marks deleted.
std::function<void()> RunValidator(CSweepProject& project)
{
    project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_B)->SetLabelResolver("");
    return [&project] {
        for (const core::Validator* validator : core::ValidatorRegistry::Instance().GetValidators()) {
            core::ValidationContext context(&project.Project());
            validator->GetValidateDelegate()(context);
        }
    };
}

/// The deletion of the first configuration, which resolves the first
/// interface, with its question to the user, then its final pass.
std::function<void()> RunDeleteDelegate(CSweepProject& project)
{
    auto* mplsIf = project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_A);
    auto* config = project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A);
    framework::CScriptableCreator creator;
    creator.Create(CMplsIpv4PrefixBindInfo::CLASS_ID, mplsIf);
    config->AddObject(*mplsIf, framework::RelationType(REL_RESOLVES_INTERFACE, framework::RelationType::FORWARD));
    auto* command = creator.CreateT<framework::CDeleteCommand>();
    command->SetWarnOnAdditionalDelete(true);
    return [command, config] {
        std::set<framework::CScriptable*> objects{config};
        std::list<framework::CScriptable*> list{config};
        bool cancel = false;
        for (const bool final : {false, true})
            framework::DeleteCommandDelegateRegistry::Instance().GetDelegates()(*command, objects, list, cancel, final);
        command->MarkDelete();
    };
}

std::function<void()> RunCloneDelegate(CSweepProject& project)
{
    auto* mplsIf = project.Live<core::CMplsIf>(EnumVictim::MPLS_IF_A);
    auto* router = project.Live<core::CRouter>(EnumVictim::ROUTER_A);
    auto* clone = framework::CScriptableCreator().CreateT<core::CMplsIf>(router);
    project.Live<CSweepRouterConfig>(EnumVictim::CONFIG_A)
        ->AddObject(*mplsIf, framework::RelationType(REL_RESOLVES_INTERFACE, framework::RelationType::FORWARD));
    return [clone, clones = core::MplsIfCloneDelegateRegistry::CloneMap{{mplsIf, {{clone}, router}}}] {
        core::MplsIfCloneDelegateRegistry::Instance().DoCloneCopyOtherRelations(*clone, clones, "clone");
    };
}

/// An entry for each configuration, a flap among them.
std::function<void()> RunEventLog(CSweepProject& project)
{
    std::vector<core::LOGGINGAPI_2_bll::EventLogEntry_t> entries;
    for (framework::ObjectHandle config : project.Configs())
        entries.push_back({0, 0, "ngc_1", std::to_string(config) + ":established"});
    entries.push_back({0, 0, "ngc_1", "Event:" + std::to_string(project.Configs()[1]) + ":flap"});
    return [entries] {
        for (core::CEventMessageHandler* handler : core::CEventMessageResultHandler::Instance().GetHandlers())
            handler->HandlePublication(entries);
    };
}

const CoverageRow s_table[] = {
    // The command classes of the class list.
    {"command ResultsClearRoutingCommand", {"ClearResultsSweep"}, NO_REASON},
    {"command ProtocolEstablishCommand", {"ProtocolHookSweep/Establish"}, NO_REASON},
    {"command ProtocolAdvertiseCommand", {"ProtocolHookSweep/Advertise"}, NO_REASON},
    {"command WaitForRoutingEventsCommand", {"WaitForRoutingEventsSweep"}, NO_REASON},
    {"command WaitForRouterStateCommand", {"WaitForRouterStateSweep"}, NO_REASON},
    {"command WaitForMplsBindingsCommand", {"WaitForMplsBindingsSweep"}, NO_REASON},
    {"command ViewMplsBindingsSummaryCommand", {"SummarySweep"}, NO_REASON},
    {"command ViewMplsBindingsCommand", {"ViewSweep"}, NO_REASON},
    {"command UpdateMplsBindingsCommand", {"UpdateSweep"}, NO_REASON},
    // The abstract bases run in their concrete commands.
    {"command MplsBindIfCreateCommand", {"MplsCreateSweep/Static"}, NO_REASON},
    {"command MplsStaticBindIfCreateCommand", {"MplsCreateSweep/Static"}, NO_REASON},
    {"command MplsManualBindIfCreateCommand",
     {"MplsCreateSweep/Ipv4Prefix", "MplsCreateSweep/Ipv6Prefix", "MplsCreateSweep/Ipv4Vpn", "MplsCreateSweep/Ipv6Vpn",
      "MplsCreateSweep/Vc", "MplsCreateSweep/RsvpTunnel", "MplsCreateSweep/Vpls"},
     NO_REASON},
    {"command MplsIpv4BindIfCreateCommand", {"MplsCreateSweep/Ipv4Prefix", "MplsCreateSweep/Ipv4Vpn"}, NO_REASON},
    {"command MplsIpv6BindIfCreateCommand", {"MplsCreateSweep/Ipv6Prefix", "MplsCreateSweep/Ipv6Vpn"}, NO_REASON},
    {"command MplsIpv4PrefixBindIfCreateCommand", {"MplsCreateSweep/Ipv4Prefix"}, NO_REASON},
    {"command MplsIpv6PrefixBindIfCreateCommand", {"MplsCreateSweep/Ipv6Prefix"}, NO_REASON},
    {"command MplsVcBindIfCreateCommand", {"MplsCreateSweep/Vc"}, NO_REASON},
    {"command MplsRsvpTunnelBindIfCreateCommand", {"MplsCreateSweep/RsvpTunnel"}, NO_REASON},
    {"command MplsVplsBindIfCreateCommand", {"MplsCreateSweep/Vpls"}, NO_REASON},
    {"command MplsIpv4VpnBindIfCreateCommand", {"MplsCreateSweep/Ipv4Vpn"}, NO_REASON},
    {"command MplsIpv6VpnBindIfCreateCommand", {"MplsCreateSweep/Ipv6Vpn"}, NO_REASON},
    {"command RouteGenApplyCommand", {"RouteGenApplySweep"}, NO_REASON},
    {"command RouteGenGetPrefixLengthDistCommand", {"RouteGenPrefixLengthDistSweep"}, NO_REASON},
    {"command RouteGenSetDefaultsCommand", {"RouteGenSetDefaultsSweep"}, NO_REASON},

    // The apply: its handlers, its sub-context and its validator.
    {"on-apply mplsrslt", {"ApplySweep"}, NO_REASON},
    {"on-apply RoutingCommonProject",
     {},
     "adds the project's MPLS interfaces to the apply's processed objects: neither sends, yields nor calls out",
     RunApplyHandler<&core::ApplyToILHandlerRegistry::GetOnApplyHandlers>},
    {"post-apply RoutingCommonProject", {}, "does nothing",
     RunApplyHandler<&core::ApplyToILHandlerRegistry::GetPostApplyHandlers>},
    {"sub-context RoutingApply", {"ApplySweep", "ReconfigStateSweep", "ResultRegistrationSweep"}, NO_REASON},
    {"validator RoutingCommonProject",
     {},
     "reads the project's MPLS interfaces, marks those without a resolver deleted (they are freed only at the "
     "purge) and reports to its context: neither sends, yields nor calls out",
     RunValidator},

    // The notification callbacks.
    {"notification CollectProtocolState", {"StateNotificationSweep"}, NO_REASON},
    {"notification CollectProtocolResult", {"StatsNotificationSweep"}, NO_REASON},
    {"notification MplsResultsHandler", {"LabelNotificationSweep"}, NO_REASON},

    // The delegates and handlers other registries call.
    {"delete-delegate ProcessObjectDeletion",
     {},
     "reads the project's MPLS interfaces and the deletion's set; its one question to the user is the last thing "
     "it does: neither sends, yields nor calls out",
     RunDeleteDelegate},
    {"clone-delegate MplsIfDoCloneCopyOtherRelations",
     {},
     "moves the clone's resolver relation or marks the clone deleted; relation changes run no change delegates: "
     "neither sends, yields nor calls out",
     RunCloneDelegate},
    {"event-log CRoutingEventMessageHandler",
     {},
     "looks each entry's object up afresh and writes the event message; the event manager runs no delegate: "
     "neither sends, yields nor calls out",
     RunEventLog},
    {"binder Static", {"StaticBindSweep"}, NO_REASON},
    {"path-finder default", {"PickerSweep", "PickerVpnSweep"}, NO_REASON},

    // The instrument-layer simulator's request handlers.
    {"simulator NgcMessageHandler", {"SimulatorRequestSweep/NgcPerformEvent"}, NO_REASON},
    {"simulator PimMessageHandler", {"SimulatorRequestSweep/PimReconfigurationState"}, NO_REASON},
    {"simulator BfdMessageHandler", {"SimulatorRequestSweep/BfdPerformEvent"}, NO_REASON},
    {"simulator NgsMessageHandler", {"SimulatorRequestSweep/NgsReconfigurationState"}, NO_REASON},
    {"simulator StpMessageHandler", {"SimulatorRequestSweep/StpResetStackCounters"}, NO_REASON},

    // The services per-protocol plug-ins call.
    {"service StartStopRoutingProtocol", {"StartStopSweep"}, NO_REASON},
    {"service INetworkInterfaceInfoHelper", {"HelperSweep"}, NO_REASON},
    {"service SendRouterState", {"SimulatorSendSweep/SendRouterState", "SimulatorSendSweep/SetRouterState"}, NO_REASON},
    {"service SendRouterStats", {"SimulatorSendSweep/SendRouterStats"}, NO_REASON},
    {"service UpdateRouterList", {"SimulatorSendSweep/UpdateRouterList"}, NO_REASON},
    {"service route generation", {"RouteGenApplySweep"}, NO_REASON},
    {"service DeleteObjects", {"RouteGenApplySweep"}, NO_REASON},
    {"service topology build", {"TopologySweep"}, NO_REASON},
    {"service topology save", {"TopologySweep"}, NO_REASON},
};

/// The services: called, not registered, so named here.
const char* const s_services[] = {
    "service StartStopRoutingProtocol", "service INetworkInterfaceInfoHelper", "service SendRouterState",
    "service SendRouterStats",          "service UpdateRouterList",            "service route generation",
    "service DeleteObjects",            "service topology build",              "service topology save",
};

/// The callbacks of a set that are among the named ones, by name; one not
/// among them gives "<kind> unknown callback of <where>".
template <class Set, class D>
void AddCallbacks(std::set<std::string>& keys, const std::string& kind, const std::string& where, const Set& set,
                  const std::vector<std::pair<const char*, D>>& named)
{
    size_t known = 0;
    for (const auto& [name, delegate] : named) {
        if (set.Contains(delegate)) {
            keys.insert(kind + " " + name);
            ++known;
        }
    }
    if (set.size() > known)
        keys.insert(kind + " unknown callback of " + where);
}

template <class D>
std::vector<std::pair<const char*, D>> Named(const char* name, const D& delegate)
{
    return {{name, delegate}};
}

/// Every command class and handler the plug-in registers, by key, once its
/// registrations are all made: the plug-in loaded, a per-protocol plug-in's
/// set-up (the routing apply, the picker, the simulator), an apply of the
/// sweep's project (the label subscriptions, the state registrations) and
/// a statistics subscription on each port.
std::set<std::string> RegisteredKeys()
{
    CSweepProject project;
    CProtocolConfigHandler::Init();
    CMplsDefaultEncapPicker::Instance();
    CKelILSimulator::Instance().Initialize();
    CProtocolAsyncResultsHandler& results = CProtocolAsyncResultsHandler::Instance();
    for (framework::ObjectHandle handle : project.Ports()) {
        auto* port = FindLiveObject<core::CPort>(handle);
        results.SetRegisterStateResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, port, true);
        results.RegisterStatsResult(ProtocolOf(ProtocolKind::Bgp).bits, NGC_STACK, port, true);
    }
    EXPECT_TRUE(core::ApplyContext::ApplyProject(project.Project()));

    std::set<std::string> keys(std::begin(s_services), std::end(s_services));
    for (const ListedClass& listed : CLASS_LIST) {
        const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(listed.id);
        EXPECT_NE(meta, nullptr) << listed.metaName << " is not registered";
        if (meta && meta->IsTypeOf(framework::CCommand::CLASS_ID))
            keys.insert(std::string("command ") + listed.metaName);
    }
    const core::ApplyToILHandlerRegistry& apply = core::ApplyToILHandlerRegistry::Instance();
    for (const core::ApplyObjectHandler* handler : apply.GetOnApplyHandlers())
        keys.insert("on-apply " + handler->GetName());
    for (const core::ApplyObjectHandler* handler : apply.GetPostApplyHandlers())
        keys.insert("post-apply " + handler->GetName());
    for (const std::string& name : core::ApplyContextForTest::SubContextNames())
        keys.insert("sub-context " + name);
    for (const core::Validator* validator : core::ValidatorRegistry::Instance().GetValidators())
        keys.insert("validator " + validator->GetName());

    using Notification = fastdelegate::FastDelegate3<unsigned short, molbus::Message*, void*>;
    const std::vector<std::pair<const char*, Notification>> notifications = {
        {"CollectProtocolState",
         fastdelegate::MakeDelegate(&results, &CProtocolAsyncResultsHandler::CollectProtocolState)},
        {"CollectProtocolResult",
         fastdelegate::MakeDelegate(&results, &CProtocolAsyncResultsHandler::CollectProtocolResult)},
        {"MplsResultsHandler",
         fastdelegate::MakeDelegate(&CMplsResultsHandler::Instance(), &CMplsResultsHandler::MplsResultsHandler)},
    };
    for (const auto& registration : core::CRpcManagerForTest::GetRegistrations())
        AddCallbacks(keys, "notification", registration.name, registration.delegate, notifications);

    CRoutingCommonObjHandler& common = CRoutingCommonObjHandler::Instance();
    AddCallbacks(keys, "delete-delegate", "the deletion",
                 framework::DeleteCommandDelegateRegistry::Instance().GetDelegates(),
                 Named("ProcessObjectDeletion",
                       fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::ProcessObjectDeletion)));
    AddCallbacks(keys, "clone-delegate", "the clone", core::MplsIfCloneDelegateRegistry::Instance().GetDelegates(),
                 Named("MplsIfDoCloneCopyOtherRelations",
                       fastdelegate::MakeDelegate(&common, &CRoutingCommonObjHandler::MplsIfDoCloneCopyOtherRelations)));
    for (core::CEventMessageHandler* handler : core::CEventMessageResultHandler::Instance().GetHandlers())
        keys.insert(dynamic_cast<CRoutingEventMessageHandler*>(handler) ? "event-log CRoutingEventMessageHandler"
                                                                        : "event-log unknown handler");
    for (const auto& registration : core::CIfManager::Instance().GetRegistrations())
        keys.insert("binder " + registration.resolverName);
    for (const std::string& name : core::PathFinderManagerForTest::Names())
        keys.insert("path-finder " + name);

    CKelILSimulator& simulator = CKelILSimulator::Instance();
    const std::vector<std::pair<const char*, Notification>> handlers = {
        {"NgcMessageHandler", fastdelegate::MakeDelegate(&simulator, &CKelILSimulator::NgcMessageHandler)},
        {"PimMessageHandler", fastdelegate::MakeDelegate(&simulator, &CKelILSimulator::PimMessageHandler)},
        {"BfdMessageHandler", fastdelegate::MakeDelegate(&simulator, &CKelILSimulator::BfdMessageHandler)},
        {"NgsMessageHandler", fastdelegate::MakeDelegate(&simulator, &CKelILSimulator::NgsMessageHandler)},
        {"StpMessageHandler", fastdelegate::MakeDelegate(&simulator, &CKelILSimulator::StpMessageHandler)},
    };
    for (const auto& [name, responder] : core::CRpcSimulatorForTest::GetResponders())
        AddCallbacks(keys, "simulator", name, responder, handlers);
    return keys;
}

/// The suites of this program, "Sweep/" taken off, with the names of the
/// rows of their tests (what follows the test's name and "/").
std::map<std::string, std::vector<std::string>> SweepSuites()
{
    std::map<std::string, std::vector<std::string>> suites;
    const ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < program.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *program.GetTestSuite(i);
        const std::string name = suite.name();
        if (name.rfind("Sweep/", 0) != 0)
            continue;
        std::vector<std::string>& rows = suites[name.substr(6)];
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string test = suite.GetTestInfo(t)->name();
            rows.push_back(test.substr(test.find('/') + 1));
        }
    }
    return suites;
}

/// The cases the table names of each suite.
std::map<std::string, std::set<std::string>> NamedCases()
{
    std::map<std::string, std::set<std::string>> cases;
    for (const CoverageRow& row : s_table) {
        for (const std::string sweep : row.sweeps) {
            const size_t slash = sweep.find('/');
            if (slash != std::string::npos)
                cases[sweep.substr(0, slash)].insert(sweep.substr(slash + 1));
        }
    }
    return cases;
}

/// Whether a row of a suite is one of the case's: its name begins with the
/// case's, and with no longer case the table names for the suite.
bool RowOfCase(const std::string& row, const std::string& caseName, const std::set<std::string>& cases)
{
    if (row.rfind(caseName, 0) != 0)
        return false;
    return std::none_of(cases.begin(), cases.end(), [&](const std::string& other) {
        return other.size() > caseName.size() && row.rfind(other, 0) == 0;
    });
}

// Catches a command class or handler registered without a row of the table
// (a row names its sweeps or says why it has none), and a row left for one
// no longer registered.
TEST(SweepCoverage, EveryRegisteredCommandAndHandlerHasARow)
{
    const std::set<std::string> registered = RegisteredKeys();
    std::set<std::string> listed;
    for (const CoverageRow& row : s_table)
        listed.insert(row.key);
    for (const std::string& key : registered) {
        EXPECT_TRUE(listed.contains(key)) << key << ": registered, with no row in the sweep's table";
    }
    for (const std::string& key : listed) {
        EXPECT_TRUE(registered.contains(key)) << key << ": a row of the sweep's table, registered no more";
    }
}

// Catches a row that names a sweep this program does not have (or one with
// no rows), a case of a sweep with no rows of its own (a key's rows taken
// out of a sweep that runs several), a row with neither sweeps nor a
// reason, and a sweep no row names.
TEST(SweepCoverage, EveryRowNamesSweepsThatRun)
{
    const std::map<std::string, std::vector<std::string>> suites = SweepSuites();
    const std::map<std::string, std::set<std::string>> cases = NamedCases();
    std::set<std::string> named;
    for (const CoverageRow& row : s_table) {
        EXPECT_NE(row.sweeps.empty(), row.unswept == NO_REASON) << row.key << ": sweeps, or a reason for none";
        for (const std::string sweep : row.sweeps) {
            const size_t slash = sweep.find('/');
            const std::string suite = sweep.substr(0, slash);
            const auto it = suites.find(suite);
            if (it == suites.end() || it->second.empty()) {
                ADD_FAILURE() << row.key << ": no sweep " << suite;
                continue;
            }
            named.insert(suite);
            if (slash == std::string::npos)
                continue;
            const std::string caseName = sweep.substr(slash + 1);
            EXPECT_TRUE(std::any_of(it->second.begin(), it->second.end(), [&](const std::string& name) {
                return RowOfCase(name, caseName, cases.at(suite));
            })) << row.key << ": no rows of " << caseName << " in the sweep " << suite;
        }
    }
    for (const auto& [suite, rows] : suites) {
        EXPECT_TRUE(named.contains(suite)) << suite << ": a sweep no row of the table names";
    }
}

// Catches a row that says its handler needs no sweep while the handler
// sends, yields or calls out (a swept handler moved to the reasons, or a
// reason gone stale), and a reason with no run that shows it: each runs its
// handler with every point hooked, and none is reached.
TEST(SweepCoverage, EveryReasonIsShownByARunThatReachesNoFreePoint)
{
    for (const CoverageRow& row : s_table) {
        if (row.unswept == NO_REASON)
            continue;
        SCOPED_TRACE(row.key);
        if (!row.run) {
            ADD_FAILURE() << row.key << ": a reason for no sweep, and no run to show it";
            continue;
        }
        for (const FreeAt& at : Columns(EVERY_POINT)) {
            SCOPED_TRACE(zel::test::FreeAtName(at));
            CSweepProject project;
            const std::function<void()> call = row.run(project);
            CFreePointForTest hook(at, 1);
            hook.Arm(project.Handle(EnumVictim::PORT_C));
            call();
            hook.Disarm();
            EXPECT_FALSE(hook.Reached()) << row.key << " reaches a free point";
        }
    }
}

} // namespace
} // namespace zel::kelvane::test
