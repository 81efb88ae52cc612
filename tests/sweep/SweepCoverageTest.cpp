// The sweep's table: every command class the plug-in registers and every
// handler it registers (apply handlers and sub-contexts, validators,
// notification callbacks, delete and clone delegates, event-log handlers,
// binders, path finders, the instrument-layer simulator's request handlers),
// and the services per-protocol plug-ins call that send, yield or call out,
// each with the sweeps that run it, or the reason it has none: it neither
// sends, yields nor calls out. The keys are read from the registries, so a
// command or handler registered without a row fails here.
#include <gtest/gtest.h>

#include <iterator>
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

struct CoverageRow {
    /// What is registered: "command <meta name>", "on-apply <name>", ...
    const char* key;
    /// The sweep suites that run it at its sends, yields and calls out.
    std::vector<const char*> sweeps;
    /// Without sweeps: why it has none.
    const char* unswept;
};

const char* const NO_REASON = nullptr;

const CoverageRow s_table[] = {
    // The command classes of the class list.
    {"command ResultsClearRoutingCommand", {"ClearResultsSweep"}, NO_REASON},
    {"command ProtocolEstablishCommand", {"ProtocolHookSweep"}, NO_REASON},
    {"command ProtocolAdvertiseCommand", {"ProtocolHookSweep"}, NO_REASON},
    {"command WaitForRoutingEventsCommand", {"WaitForRoutingEventsSweep"}, NO_REASON},
    {"command WaitForRouterStateCommand", {"WaitForRouterStateSweep"}, NO_REASON},
    {"command WaitForMplsBindingsCommand", {"WaitForMplsBindingsSweep"}, NO_REASON},
    {"command ViewMplsBindingsSummaryCommand", {"SummarySweep"}, NO_REASON},
    {"command ViewMplsBindingsCommand", {"ViewSweep"}, NO_REASON},
    {"command UpdateMplsBindingsCommand", {"UpdateSweep"}, NO_REASON},
    // The abstract bases run in their concrete commands.
    {"command MplsBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsStaticBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsManualBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv4BindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv6BindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv4PrefixBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv6PrefixBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsVcBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsRsvpTunnelBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsVplsBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv4VpnBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command MplsIpv6VpnBindIfCreateCommand", {"MplsCreateSweep"}, NO_REASON},
    {"command RouteGenApplyCommand", {"RouteGenApplySweep"}, NO_REASON},
    {"command RouteGenGetPrefixLengthDistCommand", {"RouteGenPrefixLengthDistSweep"}, NO_REASON},
    {"command RouteGenSetDefaultsCommand", {"RouteGenSetDefaultsSweep"}, NO_REASON},

    // The apply: its handlers, its sub-context and its validator.
    {"on-apply mplsrslt", {"ApplySweep"}, NO_REASON},
    {"on-apply RoutingCommonProject",
     {},
     "adds the project's MPLS interfaces to the apply's processed objects: neither sends, yields nor calls out"},
    {"post-apply RoutingCommonProject", {}, "does nothing"},
    {"sub-context RoutingApply", {"ApplySweep", "ReconfigStateSweep", "ResultRegistrationSweep"}, NO_REASON},
    {"validator RoutingCommonProject",
     {},
     "reads the project's MPLS interfaces, marks those without a resolver deleted (they are freed only at the "
     "purge) and reports to its context: neither sends, yields nor calls out"},

    // The notification callbacks.
    {"notification CollectProtocolState", {"StateNotificationSweep"}, NO_REASON},
    {"notification CollectProtocolResult", {"StatsNotificationSweep"}, NO_REASON},
    {"notification MplsResultsHandler", {"LabelNotificationSweep"}, NO_REASON},

    // The delegates and handlers other registries call.
    {"delete-delegate ProcessObjectDeletion",
     {},
     "reads the project's MPLS interfaces and the deletion's set; its one question to the user is the last thing "
     "it does: neither sends, yields nor calls out"},
    {"clone-delegate MplsIfDoCloneCopyOtherRelations",
     {},
     "moves the clone's resolver relation or marks the clone deleted; relation changes run no change delegates: "
     "neither sends, yields nor calls out"},
    {"event-log CRoutingEventMessageHandler",
     {},
     "looks each entry's object up afresh and writes the event message; the event manager runs no delegate: "
     "neither sends, yields nor calls out"},
    {"binder Static", {"StaticBindSweep"}, NO_REASON},
    {"path-finder default", {"PickerSweep"}, NO_REASON},

    // The instrument-layer simulator's request handlers.
    {"simulator NgcMessageHandler", {"SimulatorRequestSweep"}, NO_REASON},
    {"simulator PimMessageHandler", {"SimulatorRequestSweep"}, NO_REASON},
    {"simulator BfdMessageHandler", {"SimulatorRequestSweep"}, NO_REASON},
    {"simulator NgsMessageHandler", {"SimulatorRequestSweep"}, NO_REASON},
    {"simulator StpMessageHandler", {"SimulatorRequestSweep"}, NO_REASON},

    // The services per-protocol plug-ins call.
    {"service StartStopRoutingProtocol", {"StartStopSweep"}, NO_REASON},
    {"service INetworkInterfaceInfoHelper", {"HelperSweep"}, NO_REASON},
    {"service SendRouterState", {"SimulatorSendSweep"}, NO_REASON},
    {"service SendRouterStats", {"SimulatorSendSweep"}, NO_REASON},
    {"service UpdateRouterList", {"SimulatorSendSweep"}, NO_REASON},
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

/// The suites of this program, "Sweep/" taken off, with the number of tests of each.
std::map<std::string, int> SweepSuites()
{
    std::map<std::string, int> suites;
    const ::testing::UnitTest& program = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < program.total_test_suite_count(); ++i) {
        const std::string name = program.GetTestSuite(i)->name();
        if (name.rfind("Sweep/", 0) == 0)
            suites[name.substr(6)] += program.GetTestSuite(i)->total_test_count();
    }
    return suites;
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
// no rows), a row with neither sweeps nor a reason, and a sweep no row names.
TEST(SweepCoverage, EveryRowNamesSweepsThatRun)
{
    const std::map<std::string, int> suites = SweepSuites();
    std::set<std::string> named;
    for (const CoverageRow& row : s_table) {
        EXPECT_NE(row.sweeps.empty(), row.unswept == NO_REASON) << row.key << ": sweeps, or a reason for none";
        for (const char* sweep : row.sweeps) {
            const auto it = suites.find(sweep);
            EXPECT_TRUE(it != suites.end() && it->second > 0) << row.key << ": no sweep " << sweep;
            named.insert(sweep);
        }
    }
    for (const auto& [suite, tests] : suites) {
        EXPECT_TRUE(named.contains(suite)) << suite << ": a sweep no row of the table names";
    }
}

} // namespace
} // namespace zel::kelvane::test
