// The sample plug-in's simulated daemons over a project that changes between
// applies, as a host drives it: a port group of three ports with two routers
// each, a sample configuration on every router. A round deletes and frees
// the group's first, middle or last port in turn, with its routers, makes
// them again, starts the daemons on the project as it is, applies,
// establishes, waits for the routers and asks for statistics. Items are
// rounds, so a path that grows with the rounds done reads as a time per
// round that grows; the resident memory the rounds leave is reported per
// round ("resident_bytes_per_round"), about 0 once the rounds run: what a
// freed port leaves goes with it. The project's event log, which keeps the
// flap markers of every round as the user's history, is emptied after each
// round.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/support/ControlForTest.h"
#include "../tests/support/PortDeletionForTest.h"
#include "BenchSupport.h"
#include "SamplePlugin.h"
#include "control/ProtocolEstablishCommand.h"
#include "control/WaitForRouterStateCommand.h"
#include "core/ApplyContext.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "framework/EventMessageForTest.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "plugin/init.h"

namespace {

using namespace zel;

constexpr std::size_t PORTS = 3;
constexpr std::size_t ROUTERS_PER_PORT = 2;

/// Bytes resident now.
std::int64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

framework::ClassId ClassOf(const char* name)
{
    const framework::CMetaClass* meta = framework::CMetaClassManager::Instance().GetClass(name);
    if (!meta)
        throw std::runtime_error(std::string("no class ") + name);
    return meta->GetClassId();
}

/// The project of one run, active, with the sample registered and its
/// daemons stopped at the end.
class RoundsProject {
public:
    RoundsProject()
    {
        static const bool registered = (PluginRegister(), true);
        (void)registered;
        // A fresh registration: another benchmark of this process may have
        // reset the results handler.
        kelvane::CProtocolAsyncResultsHandlerForTest::Reset();
        SamplePluginUnregister();
        if (SamplePluginRegister() != 0)
            throw std::runtime_error("the sample did not register");
        framework::CZelSystem::Instance().SetInSimulationMode(true);
        framework::CScriptableCreator creator;
        m_project = creator.CreateT<framework::CProject>();
        m_project->MakeActive();
        m_group = creator.CreateT<core::CPhysicalPortGroup>(m_project);
        m_config = ClassOf("SampleRouterConfig");
        for (std::size_t p = 0; p < PORTS; ++p)
            AddPort();
    }
    ~RoundsProject()
    {
        SampleSimulatorStop();
        m_project->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        framework::CZelSystem::Instance().SetInSimulationMode(false);
    }
    RoundsProject(const RoundsProject&) = delete;
    RoundsProject& operator=(const RoundsProject&) = delete;

    void Round(std::size_t round)
    {
        Replace(round % PORTS);
        if (SampleSimulatorStart(m_project->GetObjectHandle()) != 0 ||
            !core::ApplyContext::ApplyProject(*m_project))
            throw std::runtime_error("the round's start or apply failed");
        framework::CScriptableCreator creator;
        auto* establish = creator.CreateT<kelvane::CProtocolEstablishCommand>(m_project);
        for (const framework::ObjectHandle config : m_configs)
            establish->GetProtocolList().Add(config);
        auto* wait = creator.CreateT<kelvane::CWaitForRouterStateCommand>(m_project);
        establish->Execute();
        wait->Execute();
        if (wait->GetState() != framework::CCommand::STATE_COMPLETED || SampleSimulatorSendStats() != 0)
            throw std::runtime_error("the round's routers did not come up: " + wait->GetStatus());
        establish->MarkDelete();
        wait->MarkDelete();
        framework::CScriptable::PurgeDeleted();
        framework::CEventMessageManagerForTest::Clear();
    }

private:
    void AddPort()
    {
        framework::CScriptableCreator creator;
        auto* port = creator.CreateT<core::CPort>(m_project);
        port->SetOnline(true);
        auto* physical = creator.CreateT<core::CPhysicalPort>(m_group);
        physical->AddObject(*port, framework::RelationType(core::REL_PHYSICAL_PORT));
        for (std::size_t r = 0; r < ROUTERS_PER_PORT; ++r) {
            auto* router = creator.CreateT<core::CRouter>(m_project);
            router->AddObject(*port, framework::RelationType(core::REL_AFFILIATED_PORT));
            m_configs.push_back(creator.Create(m_config, router)->GetObjectHandle());
        }
        m_ports.push_back(port->GetObjectHandle());
    }
    /// Deletes and frees the port of the position in project order with its
    /// physical port and routers, and makes them again.
    void Replace(std::size_t position)
    {
        test::DeletePortWithItsRouters(*kelvane::FindLiveObject<core::CPort>(m_ports.at(position)));
        m_ports.erase(m_ports.begin() + static_cast<std::ptrdiff_t>(position));
        std::erase_if(m_configs, [](framework::ObjectHandle h) { return !framework::CHandleRegistry::Instance().Find(h); });
        AddPort();
    }

    framework::CProject* m_project = nullptr;
    core::CPhysicalPortGroup* m_group = nullptr;
    framework::ClassId m_config = 0;
    /// In project order.
    std::vector<framework::ObjectHandle> m_ports;
    std::vector<framework::ObjectHandle> m_configs;
};

void BM_SampleGroupRounds(benchmark::State& state)
{
    const bench::LoggingOff quiet;
    const auto rounds = static_cast<std::size_t>(state.range(0));
    std::int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            RoundsProject project;
            // The first round makes what every later one reuses.
            project.Round(0);
            const std::int64_t before = ResidentBytes();
            state.ResumeTiming();
            for (std::size_t round = 1; round <= rounds; ++round)
                project.Round(round);
            state.PauseTiming();
            grown += ResidentBytes() - before;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["resident_bytes_per_round"] =
        benchmark::Counter(static_cast<double>(grown) / static_cast<double>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_SampleGroupRounds)->Apply([](auto* b) { bench::GrowthSizes(b, 1000); });

} // namespace
