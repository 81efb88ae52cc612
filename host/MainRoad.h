#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MplsRoad.h"
#include "PhaseMeter.h"
#include "RoadCommands.h"
#include "framework/Logger.h"
#include "framework/Types.h"

namespace zel::framework {
class CCommand;
class CMetaClass;
struct MetaEnumerationInfo;
class CProject;
class CScriptable;
} // namespace zel::framework

namespace zel::host {

struct RoadOptions {
    unsigned ports = 4;
    unsigned routersPerPort = 4;
    /// Per-router time and memory of each step.
    bool bench = false;
    /// Progress lines; on by itself from PROGRESS_ROUTERS routers.
    bool progress = false;
};

/// The sample plug-in's entry points that drive its simulated daemons and
/// make its MPLS interfaces.
struct SampleSimulatorEntryPoints {
    int (*createMplsInterfaces)(uint32_t projectHandle) = nullptr;
    int (*start)(uint32_t projectHandle) = nullptr;
    int (*sendStats)() = nullptr;
    int (*stop)() = nullptr;
};

/// The plug-in's main road as a user of the test application drives it, in
/// simulation mode (below). The host refuses a project of more than 1,000,000
/// routers in all (ports times routers per port; about 3.3 GiB at the peak of
/// the road).
///
/// Running out of memory. A step that runs out (std::bad_alloc) ends the road:
/// 1. The step's own code lets std::bad_alloc through: the host's handlers of
///    other exceptions go through Attempt (RoadCommands.h), which rethrows
///    it; so does the plug-in's apply (its "RoutingApply" sub-context logs a
///    port's other failures at Fatal and goes on to the next port); and a
///    sample entry point that returns SAMPLE_OUT_OF_MEMORY
///    (examples/SamplePlugin.h) is taken for one (SampleResult).
/// 2. Run gives back the reserve of 8 MiB the road holds from its start: what
///    the failed step gave back as it unwound can be too little or too
///    scattered for the report and the clean-up.
/// 3. Run ends the step as "out of memory" and prints the report of the steps
///    so far. From the failure on nothing allocates what it can do without:
///    the meter names the step before it allocates and reads /proc/self with
///    read into a fixed buffer; the report prints what the steps measured (the
///    MPLS interfaces counted by kind as they were made) without building
///    strings, and looks nothing up by name (the results' counters, the router
///    states' names and their up state are found before the first step); a
///    report that still runs out is cut short with a line that says so.
/// 4. main writes PrintFailure's text, "main road failed: out of memory in
///    step "<name>"", to standard error from fixed parts, unregisters and
///    exits 1.
/// 5. The destructors run each clean-up step through CleanUp (CleanUp.h),
///    which writes what a step throws to standard error and goes on, as a
///    destructor may run while a step unwinds.
/// The host tests make a step run out (OutOfMemoryForTest.h):
/// KELVANE_HOST_OUT_OF_MEMORY_FOR_TEST="<step name>" throws at the step's
/// start (CPhaseMeter::Begin), "<step name>@<n>" at its n-th point
/// (StepPointForTest: after each router built, before each command's run, each
/// interface's bind and information, and the path finder).
/// KELVANE_HOST_MEMORY_LIMIT_FOR_TEST names a step point the same way, at
/// which the host lowers its RLIMIT_AS to the address space it has mapped
/// plus a small margin, so that the step runs into a real limit;
/// KELVANE_HOST_MEMORY_TAKEN_FOR_TEST also takes all that the limit leaves
/// and holds it, so that the report and the clean-up have the reserve alone.
/// (The limits work in a build without AddressSanitizer only: its shadow
/// memory takes more address space than any limit leaves.)
///
/// The road, in
/// simulation mode: build a project with a sample BGP configuration on every
/// router, apply it, establish, wait for every router to come up, take the
/// statistics, clear the results and wait for the routing events. Everything
/// goes through the framework: objects and commands are created by class id,
/// their properties found by name. After building the project the sample's
/// route wizard generates IPv4 and IPv6 routes for every router and the
/// sample creates the routers' MPLS interfaces, whose labels the MPLS steps
/// at the end wait for, bind, summarise, view and read (CMplsRoad).
class CMainRoad {
public:
    static constexpr unsigned PROGRESS_ROUTERS = 1000;

    CMainRoad(const RoadOptions& options, const SampleSimulatorEntryPoints& simulator, std::ostream& out);
    ~CMainRoad();
    CMainRoad(const CMainRoad&) = delete;
    CMainRoad& operator=(const CMainRoad&) = delete;

    /// Runs every step and prints the report. True when every router is up,
    /// every configuration received statistics and every step succeeded. A
    /// step that runs out of memory ends the road: the report shows the
    /// steps up to it, and PrintFailure says which. Nothing from there on
    /// allocates what it can do without; a report that still runs out of
    /// memory is cut short with a line that says so.
    bool Run();
    /// The road ran out of memory.
    bool RanOutOfMemory() const { return m_outOfMemory; }
    /// "out of memory in step \"apply\"" (or "out of memory" outside a step),
    /// written from fixed parts.
    void PrintFailure(std::ostream& out) const;

private:
    struct Counts {
        size_t up = 0;
        size_t withStats = 0;
        uint64_t updates = 0;
        uint64_t txOpen = 0;
        uint64_t keepAlives = 0;
        uint64_t routes = 0;
    };

    /// The steps, up to the first that fails.
    bool RunSteps();
    bool BuildProject();
    bool GenerateRoutes();
    bool Apply();
    bool Establish();
    bool WaitForRouterState();
    bool DeliverStatistics();
    bool ClearRoutingResults();
    bool WaitForRoutingEvents();


    /// Shows the routers up once a second of the clock while the wait yields.
    void StartProgress();
    void StopProgress();
    void ShowProgress(const std::string& text);
    Counts Count() const;
    /// The configurations whose router is up.
    size_t CountUp() const;
    /// Count() without the routers up, which is left 0.
    Counts CountResults() const;
    /// Writes the state's name, or its number when the states name none.
    void PrintStateName(uint8_t state) const;
    static const std::vector<framework::LogRecord>& UserLog();
    size_t LogMark() const { return UserLog().size(); }
    size_t UserErrorsSince(size_t mark) const;

    void PrintReport(const Counts& counts) const;
    void PrintSteps() const;
    void PrintBenchStep(const PhaseRecord& phase) const;
    void PrintRouterStates() const;
    void PrintStatistics(const Counts& counts) const;
    /// The number of flap events.
    size_t PrintFlapEvents() const;
    void PrintUserMessages() const;

    RoadOptions m_options;
    SampleSimulatorEntryPoints m_simulator;
    std::ostream& m_out;
    bool m_showProgress = false;
    uint64_t m_progressTask = 0;

    CPhaseMeter m_meter;

    const framework::CMetaClass* m_configClass = nullptr;
    const framework::CMetaClass* m_resultsClass = nullptr;
    /// The results' counters, looked up once: the counts after a step that
    /// ran out of memory look nothing up by name.
    struct ResultProps {
        framework::PropId updates = 0;
        framework::PropId txOpen = 0;
        framework::PropId keepAlives = 0;
        framework::PropId routes = 0;
    } m_resultProps;
    framework::PropId m_routerStateProp = 0;
    /// The router states' names, and the value of PROTOCOL_UP among them if
    /// they name it, looked up once for the same reason.
    const framework::MetaEnumerationInfo* m_stateNames = nullptr;
    std::optional<int64_t> m_upState;
    framework::CProject* m_project = nullptr;
    std::vector<framework::CScriptable*> m_ports;
    std::vector<framework::CScriptable*> m_configs;
    CRoadCommands m_commands;
    std::unique_ptr<CMplsRoad> m_mpls;
    bool m_outOfMemory = false;
    /// Held from the start of the road and given back when a step runs out
    /// of memory, so that the report and the clean-up find room: what the
    /// failed step gave back as it unwound may be too little, or too
    /// scattered, for them.
    std::unique_ptr<char[]> m_reserve;
    /// The step that ran out of memory, one of the meter's literals; null
    /// when it was none.
    const char* m_failedStep = nullptr;
};

} // namespace zel::host
