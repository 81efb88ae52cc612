/*
 * Runs one scripted pass over a simulated test project and writes a report to the given stream.
 * Run turns on simulation mode and looks up the sample plug-in's classes; RunSteps then runs the
 * steps in order, each timed by m_meter between Begin and End, and stops at the first step that
 * fails. The MPLS steps go to m_mpls, which is created only once BuildProject has made every
 * router. A memory reserve is held through the steps and released when one throws bad_alloc, so
 * Count and PrintReport can still run. The destructor tears down in a fixed order, each part
 * wrapped in CleanUp; user-log records are collected from the constructor until the destructor.
 */
#include "MainRoad.h"

#include "CleanUp.h"
#include "OutOfMemoryForTest.h"
#include "RoadCommands.h"
#include "UserLog.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>

#include "core/ApplyContext.h"
#include "core/Ipv4If.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "framework/Command.h"
#include "framework/EventMessage.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"

namespace zel::host {
namespace {

constexpr const char* CONFIG_CLASS = "SampleRouterConfig";
constexpr const char* RESULTS_CLASS = "SampleRouterResults";
constexpr const char* WIZARD_CLASS = "SampleRouteWizard";
constexpr const char* SELECTED_ROUTER_RELATION = "SelectedRouterRelation";
// Each router adds ten routes to the wizard's count for each address family.
constexpr uint32_t ROUTES_PER_ROUTER = 10;
constexpr uint32_t ROUTER_ADDRESSES = 0x01000000;
constexpr uint8_t ROUTER_PREFIX_LENGTH = 16;
constexpr const char* PROTOCOL_NAME = "Bgp";
constexpr const char* FLAP_EVENT_TYPE = "WaitForRoutingEventsCommand.RoutingFlapEvent";
// The period of the progress lines, on the task manager's clock.
constexpr uint32_t PROGRESS_INTERVAL_MS = 1000;
/// What the report and the clean-up of a road that ran out of memory may
/// need beyond what its failed step gave back.
constexpr size_t OUT_OF_MEMORY_RESERVE = size_t{8} << 20;
/// Runs up to this many routers are listed one by one, larger ones per port.
constexpr size_t LISTED_ROUTERS = 16;
// In a larger run, only this many ports get a line of their own.
constexpr size_t LISTED_PORTS = 8;

// The outcome given to the step that ran out of memory, and the start of PrintFailure's text.
constexpr const char* OUT_OF_MEMORY = "out of memory";
/// A step's name in the report's columns: cut or padded to this width.
constexpr int NAME_COLUMN = 26;

const char* LevelName(int level)
{
    switch (level) {
    case framework::LOG_DEBUG:
        return "Debug";
    case framework::LOG_INFO:
        return "Info";
    case framework::LOG_ERROR:
        return "Error";
    case framework::LOG_WARN:
        return "Warn";
    // Any level other than the four named ones, the fatal level included, prints as Fatal.
    default:
        return "Fatal";
    }
}

} // namespace

CMainRoad::CMainRoad(const RoadOptions& options, const SampleSimulatorEntryPoints& simulator, std::ostream& out)
    : m_options(options), m_simulator(simulator), m_out(out)
{
    // Progress lines are shown when asked for, or automatically once ports times routers per port
    // reaches PROGRESS_ROUTERS.
    m_showProgress = options.progress || options.ports * options.routersPerPort >= PROGRESS_ROUTERS;
    // Collecting starts here so that Apply can count the errors logged after a mark and the report
    // can list the messages; the destructor ends it.
    CUserLog::Instance().SetCollecting(true);
}

CMainRoad::~CMainRoad()
{
    // With --bench the clean-up is measured as well, a last bench-step line:
    // a user waits for it as for the steps.
    const bool measured = m_options.bench && !m_outOfMemory && !m_meter.IsOpen();
    // Measured only with --bench, when memory did not run out and no step is still open (an
    // exception other than bad_alloc can leave one open).
    if (measured)
        CleanUp("measuring the clean-up", [this] { m_meter.Begin("clean up"); });
    // The progress task points at this road, so it is cancelled before anything else is taken
    // down.
    CleanUp("stopping the progress lines", [this] { StopProgress(); });
    CleanUp("stopping the simulated daemons", [this] {
        // An empty stop entry means there is nothing to stop.
        if (m_simulator.stop)
            SampleResult(m_simulator.stop());
    });
    // The label daemons stop before the interfaces they serve go.
    CleanUp("stopping the label daemons", [this] { m_mpls.reset(); });
    // The commands are deleted while the project still exists; the project is marked next, and the
    // purge runs after both.
    CleanUp("deleting the commands", [this] { m_commands.DeleteAll(); });
    CleanUp("deleting the project", [this] {
        if (m_project)
            m_project->MarkDelete();
    });
    CleanUp("purging the deleted objects", [] { framework::CScriptable::PurgeDeleted(); });
    // The report is already written, so the clean-up step's bench line is printed as soon as the
    // step closes.
    if (measured && m_meter.IsOpen())
        CleanUp("measuring the clean-up", [this] { PrintBenchStep(m_meter.End("", true)); });
    CUserLog::Instance().SetCollecting(false);
}

bool CMainRoad::Run()
{
    framework::CZelSystem::Instance().SetInSimulationMode(true);
    m_configClass = &RequireClass(CONFIG_CLASS);
    m_resultsClass = &RequireClass(RESULTS_CLASS);
    // Looked up once, so that CountResults can read every result object by id.
    m_resultProps = {PropertyId(*m_resultsClass, "UpdateCount"), PropertyId(*m_resultsClass, "TxOpenCount"),
                     PropertyId(*m_resultsClass, "TxKeepAliveCount"),
                     PropertyId(*m_resultsClass, "TxAdvertisedRouteCount")};
    // The router-state wait's own enumeration names the states.
    m_stateNames = RequireClass("WaitForRouterStateCommand").FindProperty("WaitRouterState")->GetEnumeration();
    // If the enumeration or its PROTOCOL_UP name is missing, m_upState keeps its default value.
    if (int64_t up = 0; m_stateNames && m_stateNames->FromText("PROTOCOL_UP", up))
        m_upState = up;
    bool ok = false;
    // Only bad_alloc is caught; any other exception, such as GenerateRoutes' runtime_error, leaves
    // Run.
    try {
        // Allocated inside the try, so failing to get the reserve is handled as running out of
        // memory; make_unique_for_overwrite leaves the bytes uninitialised.
        m_reserve = std::make_unique_for_overwrite<char[]>(OUT_OF_MEMORY_RESERVE);
        ok = RunSteps();
    } catch (const std::bad_alloc&) {
        // The memory may still be short once the reserve is given back: from
        // here on nothing is allocated that the report can do without.
        m_reserve.reset();
        m_outOfMemory = true;
        // Read before End closes the step, because after that no step would be open to name.
        m_failedStep = m_meter.GetOpenStep();
        if (m_meter.IsOpen())
            m_meter.End(OUT_OF_MEMORY, false);
    }

    try {
        const Counts counts = Count();
        PrintReport(counts);
        // The && chain checks ok first, so m_mpls is used only if every step, BuildProject
        // included, succeeded; ok also needs every router up, every configuration with statistics
        // and the MPLS road complete.
        ok = ok && counts.up == m_configs.size() && counts.withStats == m_configs.size() && m_mpls->IsComplete();
    } catch (const std::bad_alloc&) {
        m_out << "\nThe report is cut short: out of memory\n";
        m_outOfMemory = true;
        ok = false;
    }
    // Ahead of the error lines written to standard error after it.
    m_out.flush();
    return ok;
}

void CMainRoad::PrintFailure(std::ostream& out) const
{
    out << OUT_OF_MEMORY;
    // Without a step name, only the bare text is written.
    if (m_failedStep)
        out << " in step \"" << m_failedStep << '"';
}

bool CMainRoad::RunSteps()
{
    // Each step runs only if every earlier one returned true, so a failure skips all the rest; the
    // failing step's own line in the report gives its reason.
    bool ok = BuildProject();
    ok = ok && GenerateRoutes();
    ok = ok && m_mpls->CreateInterfaces(*m_project, m_simulator.createMplsInterfaces);
    ok = ok && Apply();
    ok = ok && Establish();
    ok = ok && WaitForRouterState();
    ok = ok && DeliverStatistics();
    ok = ok && ClearRoutingResults();
    ok = ok && WaitForRoutingEvents();
    ok = ok && m_mpls->WaitForBindings();
    ok = ok && m_mpls->BindInterfaces();
    ok = ok && m_mpls->Summarise();
    ok = ok && m_mpls->View();
    ok = ok && m_mpls->ReadInformation();
    return ok && m_mpls->FindPaths();
}

bool CMainRoad::BuildProject()
{
    m_meter.Begin("build project");
    framework::CScriptableCreator creator;
    m_project = creator.CreateT<framework::CProject>();
    m_project->SetName("Main road");
    m_project->MakeActive();
    // One group holds the physical port of every port.
    auto* group = creator.CreateT<core::CPhysicalPortGroup>(m_project);
    group->SetName("Port Group 1");
    m_routerStateProp = PropertyId(*m_configClass, "RouterState");
    std::vector<core::CRouter*> routers;
    std::vector<core::CIpv4If*> routerInterfaces;
    // Ports and configurations are added in port order, routersPerPort configurations per port,
    // which is the layout PrintRouterStates uses to find a port's routers.
    for (unsigned p = 1; p <= m_options.ports; ++p) {
        const std::string n = std::to_string(p);
        auto* port = creator.CreateT<core::CPort>(m_project);
        port->SetName("Port " + n);
        port->SetLocation("//10.0.0.1/1/" + n);
        port->SetOnline(true);
        auto* physical = creator.CreateT<core::CPhysicalPort>(group);
        physical->SetName("Port " + n + " physical");
        physical->AddObject(*port, framework::RelationType(core::REL_PHYSICAL_PORT));
        m_ports.push_back(port);
        for (unsigned r = 1; r <= m_options.routersPerPort; ++r) {
            auto* router = creator.CreateT<core::CRouter>(m_project);
            router->SetName("Router " + n + "." + std::to_string(r));
            router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
            // Its top interface, from 1.0.0.1 on: the sample's wizard keeps 1.0.0.0/16 for them.
            auto* routerIf = creator.CreateT<core::CIpv4If>(router);
            routerIf->SetAddress(common::CIpAddress(ROUTER_ADDRESSES + static_cast<uint32_t>(routers.size()) + 1));
            routerIf->SetPrefixLength(ROUTER_PREFIX_LENGTH);
            router->AddObject(*routerIf, framework::RelationType(core::REL_PRIMARY_IF));
            routers.push_back(router);
            routerInterfaces.push_back(routerIf);
            // The configuration is created as the router's child, which GenerateRoutes later
            // reaches through GetParent.
            framework::CScriptable* config = creator.Create(m_configClass->GetClassId(), router);
            config->SetName("Bgp " + n + "." + std::to_string(r));
            m_configs.push_back(config);
            // Called once for each router made.
            StepPointForTest();
        }
        // With 25 ports a line is shown after every second port and after port 25; with fewer than
        // 10 ports, after each one.
        if (m_showProgress && (p % std::max(1u, m_options.ports / 10) == 0 || p == m_options.ports))
            ShowProgress("build project: " + std::to_string(m_configs.size()) + " router configurations");
    }
    // Created only after the loop, so a build that runs out of memory leaves m_mpls null, which
    // the report checks.
    m_mpls = std::make_unique<CMplsRoad>(m_meter, m_commands, std::move(routers), std::move(routerInterfaces));
    m_meter.End(std::to_string(m_ports.size()) + " ports, " + std::to_string(m_configs.size()) + " routers", true);
    return true;
}

bool CMainRoad::GenerateRoutes()
{
    m_meter.Begin("generate routes");
    const auto* selected = framework::CRelationManager::Instance().FindRelationType(SELECTED_ROUTER_RELATION);
    // This is not a bad_alloc, so Run does not catch it.
    if (!selected)
        throw std::runtime_error(std::string("no relation type ") + SELECTED_ROUTER_RELATION + " is registered");
    framework::CScriptableCreator creator;
    framework::CScriptable* wizard = creator.Create(RequireClass(WIZARD_CLASS).GetClassId(), m_project);
    // The wizard selects the parent router of each configuration.
    for (const framework::CScriptable* config : m_configs)
        wizard->AddObject(*config->GetParent(), framework::RelationType(selected->id));
    // 40 routers ask for 400 IPv4 and 400 IPv6 routes.
    const uint32_t routes = static_cast<uint32_t>(m_configs.size()) * ROUTES_PER_ROUTER;
    for (const char* family : {"Ipv4RouteGenParams", "Ipv6RouteGenParams"}) {
        const framework::CMetaClass& meta = RequireClass(family);
        creator.Create(meta.GetClassId(), wizard)->Set(PropertyId(meta, "Count"), routes);
    }
    framework::CCommand& command = m_commands.Create("RouteGenApplyCommand");
    command.Set(PropertyId(command.GetMetaClass(), "GenParams"), wizard->GetObjectHandle());
    command.Set(PropertyId(command.GetMetaClass(), "DeleteRoutesOnApply"), std::string("NO"));
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    // On success the outcome is the command's own Summary; on failure it is the text from Execute.
    m_meter.End(ok ? command.GetString(PropertyId(command.GetMetaClass(), "Summary")) : outcome, ok);
    return ok;
}

bool CMainRoad::Apply()
{
    m_meter.Begin("apply");
    // The label daemons take their requests before the simulated daemons start and the project is
    // applied.
    m_mpls->StartDaemons();
    const int started = SampleResult(m_simulator.start(m_project->GetObjectHandle()));
    const size_t mark = LogMark();
    // ApplyProject is skipped when the simulated daemons did not start.
    const bool applied = started == 0 && core::ApplyContext::ApplyProject(*m_project);
    const size_t errors = UserErrorsSince(mark);
    std::string outcome = started != 0 ? "the simulated daemons did not start"
                          : !applied   ? "validation failed"
                                       : "applied, " + std::to_string(m_ports.size()) + " ports reconfigured";
    // Errors in the user log after the mark replace the success text and mark the step failed, but
    // the road goes on, because the step returns applied.
    if (applied && errors != 0)
        outcome = "applied, " + std::to_string(errors) + " daemon failures reported";
    m_meter.End(outcome, applied && errors == 0);
    return applied;
}

bool CMainRoad::Establish()
{
    m_meter.Begin("establish");
    framework::CCommand& command = m_commands.Create("ProtocolEstablishCommand");
    // Every configuration's handle is listed, so each one is established.
    auto& list = command.GetCollection<uint32_t>(PropertyId(command.GetMetaClass(), "ProtocolList"));
    for (const framework::CScriptable* config : m_configs)
        list.Add(config->GetObjectHandle());
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    m_meter.End(outcome, ok);
    return ok;
}

bool CMainRoad::WaitForRouterState()
{
    m_meter.Begin("wait for router state");
    framework::CCommand& command = m_commands.Create("WaitForRouterStateCommand");
    // Progress ticks run on the host's clock while the command waits; they are stopped right
    // after, so no tick outlives the step.
    StartProgress();
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    StopProgress();
    m_meter.End(outcome, ok);
    return ok;
}

bool CMainRoad::DeliverStatistics()
{
    m_meter.Begin("statistics");
    const bool sent = SampleResult(m_simulator.sendStats()) == 0;
    const Counts counts = CountResults();
    // The step is marked failed if any configuration lacks results, but only a failed send stops
    // the road; Run checks withStats again.
    const bool ok = sent && counts.withStats == m_configs.size();
    m_meter.End(sent ? std::to_string(counts.updates) + " records for " + std::to_string(counts.withStats) + " of " +
                           std::to_string(m_configs.size()) + " configurations"
                     : "the simulated daemons are not running",
                ok);
    return sent;
}

bool CMainRoad::ClearRoutingResults()
{
    m_meter.Begin("clear routing results");
    framework::CCommand& command = m_commands.Create("ResultsClearRoutingCommand");
    // Clears the results of the protocol named Bgp.
    command.GetCollection<std::string>(PropertyId(command.GetMetaClass(), "ProtocolList")).Add(PROTOCOL_NAME);
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    m_meter.End(outcome, ok);
    return ok;
}

bool CMainRoad::WaitForRoutingEvents()
{
    m_meter.Begin("wait for routing events");
    framework::CCommand& command = m_commands.Create("WaitForRoutingEventsCommand");
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    m_meter.End(outcome, ok);
    return ok;
}

void CMainRoad::StartProgress()
{
    if (!m_showProgress)
        return;
    // A task on the host's clock: it runs while the wait yields.
    struct Tick {
        CMainRoad* road;
        void operator()() const
        {
            road->ShowProgress("wait for router state: " + std::to_string(road->CountUp()) + "/" +
                               std::to_string(road->m_configs.size()) + " routers up");
            // Each tick schedules a copy of itself and stores the new id, so StopProgress always
            // cancels the tick that is pending.
            road->m_progressTask = framework::CTaskManager::Instance().Schedule(PROGRESS_INTERVAL_MS, *this);
        }
    };
    m_progressTask = framework::CTaskManager::Instance().Schedule(PROGRESS_INTERVAL_MS, Tick{this});
}

void CMainRoad::StopProgress()
{
    // Zero means no tick is pending, so a second call, such as the destructor's, does nothing.
    if (m_progressTask == 0)
        return;
    framework::CTaskManager::Instance().Cancel(m_progressTask);
    m_progressTask = 0;
}

void CMainRoad::ShowProgress(const std::string& text)
{
    // The task manager's clock, not wall time, shown in seconds: 1500 ms shows as 1.5.
    const double clock = static_cast<double>(framework::CTaskManager::Instance().NowMs()) / 1000.0;
    m_out << "  ... " << text << " (clock " << clock << " s)\n" << std::flush;
}

CMainRoad::Counts CMainRoad::Count() const
{
    Counts counts = CountResults();
    counts.up = CountUp();
    return counts;
}

size_t CMainRoad::CountUp() const
{
    size_t up = 0;
    for (const framework::CScriptable* config : m_configs)
        if (m_upState == config->GetU8(m_routerStateProp))
            ++up;
    return up;
}

CMainRoad::Counts CMainRoad::CountResults() const
{
    Counts counts;
    for (const framework::CScriptable* config : m_configs) {
        const framework::CScriptable* result = config->GetObject(m_resultsClass->GetClassId());
        const uint32_t resultUpdates = result ? result->GetU32(m_resultProps.updates) : 0;
        // A configuration with no results object, or with no updates, adds nothing, not even its
        // other counters.
        if (resultUpdates == 0)
            continue;
        ++counts.withStats;
        counts.updates += resultUpdates;
        counts.txOpen += result->GetU32(m_resultProps.txOpen);
        counts.keepAlives += result->GetU32(m_resultProps.keepAlives);
        counts.routes += result->GetU32(m_resultProps.routes);
    }
    return counts;
}

void CMainRoad::PrintStateName(uint8_t state) const
{
    // Falls back to the raw number when no name is known.
    if (const std::string* name = m_stateNames ? m_stateNames->FindName(state) : nullptr)
        m_out << *name;
    else
        m_out << unsigned{state};
}

const std::vector<framework::LogRecord>& CMainRoad::UserLog()
{
    return CUserLog::Instance().GetRecords();
}

size_t CMainRoad::UserErrorsSince(size_t mark) const
{
    size_t errors = 0;
    // Counts only error and fatal records, from the mark to the end of the log.
    for (size_t i = mark; i < UserLog().size(); ++i)
        if (UserLog()[i].level == framework::LOG_ERROR || UserLog()[i].level == framework::LOG_FATAL)
            ++errors;
    return errors;
}

void CMainRoad::PrintReport(const Counts& counts) const
{
    m_out << "Configured: 1 port group, " << m_ports.size() << " ports, " << m_configs.size() << " routers with a "
          << CONFIG_CLASS << " (" << PROTOCOL_NAME << ") each; the instrument-layer simulator is the only daemon\n";
    PrintSteps();
    PrintRouterStates();
    PrintStatistics(counts);
    // None before the project is built.
    if (m_mpls)
        m_mpls->PrintReport(m_out);
    const size_t flapEvents = PrintFlapEvents();
    PrintUserMessages();
    m_out << "Result: ";
    if (m_outOfMemory) {
        // A run that ran out of memory starts its result with the failure and the step it happened
        // in.
        PrintFailure(m_out);
        m_out << "; ";
    }
    m_out << (counts.up == m_configs.size() ? "every router up" : "NOT every router up") << " (" << counts.up << "/"
          << m_configs.size() << "), statistics for " << counts.withStats << "/" << m_configs.size() << ", "
          << flapEvents << " flap events, ";
    if (m_mpls)
        m_mpls->PrintResult(m_out);
    else
        m_out << "no MPLS interfaces";
    m_out << '\n';
}

void CMainRoad::PrintSteps() const
{
    // Each line's columns go through a buffer of its own: no string is built.
    char columns[128];
    // At least 1, so an empty run divides by 1 rather than by 0.
    const double routers = static_cast<double>(std::max<size_t>(1, m_configs.size()));
    m_out << "\nSteps                        wall ms   clock s  outcome\n";
    for (const PhaseRecord& phase : m_meter.GetPhases()) {
        // '!' marks a failed step; %-*.*s pads or cuts the name to exactly NAME_COLUMN characters.
        std::snprintf(columns, sizeof columns, "  %c %-*.*s%9.1f%10.3f  ", phase.ok ? ' ' : '!', NAME_COLUMN,
                      NAME_COLUMN, phase.name.c_str(), phase.wallMs, phase.clockS);
        m_out << columns << phase.outcome << '\n';
    }
    if (!m_options.bench)
        return;
    m_out << "\nPer router (" << m_configs.size() << " routers; peak resident memory "
          << (m_meter.PeakIsPerPhase() ? "of each step" : "since start: the system keeps no per-step peak")
          << ")\n  step                        us/router   peak MiB   peak growth B/router\n";
    for (const PhaseRecord& phase : m_meter.GetPhases()) {
        // KiB times 1024 gives bytes, and a peak below the start counts as 0: a start of 100000
        // KiB and a peak of 120480 KiB over 1000 routers give 20480 × 1024 / 1000 ≈ 20972 B per
        // router.
        const double growth = static_cast<double>(std::max(0L, phase.peakRssKb - phase.startRssKb)) * 1024.0;
        // 250 ms of wall time over 1000 routers prints 250.00 us per router.
        std::snprintf(columns, sizeof columns, "  %-*.*s%11.2f%11.1f%23.0f\n", NAME_COLUMN, NAME_COLUMN,
                      phase.name.c_str(), phase.wallMs * 1000.0 / routers,
                      static_cast<double>(phase.peakRssKb) / 1024.0, growth / routers);
        m_out << columns;
    }
    m_out << '\n';
    for (const PhaseRecord& phase : m_meter.GetPhases())
        PrintBenchStep(phase);
}

void CMainRoad::PrintBenchStep(const PhaseRecord& phase) const
{
    // For scripts (scripts/bench.sh), a line a step: "bench-step", the step,
    // "ok" or "failed", wall ms, resident KiB at its start, peak resident
    // KiB, routers; separated by tabs.
    char wallMs[32];
    // Always three decimals, whatever precision the stream is set to.
    std::snprintf(wallMs, sizeof wallMs, "%.3f", phase.wallMs);
    m_out << "bench-step\t" << phase.name << '\t' << (phase.ok ? "ok" : "failed") << '\t' << wallMs << '\t'
          << phase.startRssKb << '\t' << phase.peakRssKb << '\t' << m_configs.size() << '\n';
}

void CMainRoad::PrintRouterStates() const
{
    m_out << "\nRouter states\n";
    // Up to LISTED_ROUTERS routers each get a line with the router's name, the configuration's
    // name and the state.
    if (m_configs.size() <= LISTED_ROUTERS) {
        for (const framework::CScriptable* config : m_configs) {
            m_out << "  " << config->GetParent()->GetName() << "  " << config->GetName() << "  ";
            PrintStateName(config->GetU8(m_routerStateProp));
            m_out << '\n';
        }
        return;
    }
    size_t shown = 0;
    // shown rises together with p, so it counts the port lines printed, at most LISTED_PORTS.
    for (size_t p = 0; p < m_ports.size() && shown < LISTED_PORTS; ++p, ++shown) {
        size_t up = 0;
        // The last port's routers are not all made when the build ran out of
        // memory: its line counts those that are.
        const size_t first = std::min<size_t>(p * m_options.routersPerPort, m_configs.size());
        // With routersPerPort 4 and only 10 configurations made, the port at index 2 spans 8 to 10
        // and is printed as x/2.
        const size_t end = std::min(first + m_options.routersPerPort, m_configs.size());
        for (size_t i = first; i < end; ++i)
            if (m_upState == m_configs[i]->GetU8(m_routerStateProp))
                ++up;
        m_out << "  " << m_ports[p]->GetName() << ": " << up << "/" << (end - first) << " PROTOCOL_UP\n";
    }
    // The ports after the first LISTED_PORTS are only counted here.
    if (m_ports.size() > shown)
        m_out << "  ... and " << (m_ports.size() - shown) << " more ports\n";
}

void CMainRoad::PrintStatistics(const Counts& counts) const
{
    m_out << "\nStatistics received: " << counts.withStats << "/" << m_configs.size()
          << " configurations have results (" << counts.updates << " records; open messages sent " << counts.txOpen
          << ", keep-alives sent " << counts.keepAlives << ", routes advertised " << counts.routes << ")\n";
}

size_t CMainRoad::PrintFlapEvents() const
{
    m_out << "\nFlap events written to the project\n";
    size_t shown = 0;
    // Straight from the event messages: nothing is copied.
    for (const framework::EventMessageRecord& event : framework::CEventMessageManager::Instance().GetMessages())
        if (m_project && event.type == FLAP_EVENT_TYPE && event.objectHandle == m_project->GetObjectHandle())
            m_out << "  " << ++shown << ". " << event.text << '\n';
    return shown;
}

void CMainRoad::PrintUserMessages() const
{
    m_out << "\nUser messages: " << UserLog().size() << '\n';
    constexpr size_t SHOWN = 10;
    // Only the first SHOWN records are printed, each with its level name and category.
    for (size_t i = 0; i < UserLog().size() && i < SHOWN; ++i)
        m_out << "  " << LevelName(UserLog()[i].level) << " " << UserLog()[i].category << ": " << UserLog()[i].text
              << '\n';
    if (UserLog().size() > SHOWN)
        m_out << "  ... and " << (UserLog().size() - SHOWN) << " more\n";
    m_out << '\n';
}

} // namespace zel::host
