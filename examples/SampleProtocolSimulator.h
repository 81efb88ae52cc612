#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "control/KelProtocolSimulator.h"
#include "ilmsg/ResultRecords.h"
#include "molbus/Message.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::sample {

/// The BGP daemons of the simulation, one per physical port group, reached
/// through the group's first port (the port through which the group's ports
/// share their notification subscriptions). A router configuration that its
/// daemon is told to establish or start comes up after a short delay on the
/// task manager's clock, reported by a state notification from its daemon's
/// port; once up it advertises its routes for a while, which the daemons
/// report as a routing event in progress. A daemon sends statistics one
/// notification per port of its group, from its own port, with one BGP record
/// per router configuration of that port.
class CSampleProtocolSimulator : public kelvane::CKelProtocolSimulator {
public:
    struct Timing {
        /// From establish to up; each router adds a stagger of (n mod 10) times upStaggerMs.
        uint32_t upDelayMs = 2000;
        uint32_t upStaggerMs = 100;
        /// How long a router that came up keeps advertising its routes.
        uint32_t advertiseMs = 3000;
        uint32_t routesPerRouter = 10;
    };

    CSampleProtocolSimulator();
    ~CSampleProtocolSimulator() override;
    CSampleProtocolSimulator(const CSampleProtocolSimulator&) = delete;
    CSampleProtocolSimulator& operator=(const CSampleProtocolSimulator&) = delete;

    /// Makes CKelILSimulator answer with this simulator as the only daemon,
    /// adds the first port of each port group of the project and the
    /// configurations of the group's routers, and answers the ControlStack and
    /// GetEventSchedulerState requests.
    void Start(framework::CScriptable& project);
    /// Takes its answers back, cancels what is pending and leaves the
    /// instrument-layer simulator answering "Failure".
    void Stop();

    using kelvane::CKelProtocolSimulator::AddRouter;
    using kelvane::CKelProtocolSimulator::FillRouterStatsMsg;
    using kelvane::CKelProtocolSimulator::SaveRouterState;

    /// Takes the sample configurations under the router.
    void AddRouter(core::CRouter* router) override;
    void SaveRouterState(std::uint32_t handle, std::uint16_t state) override;
    /// Brings the configuration up after delayMs.
    void StartRouter(std::uint32_t handle, std::uint32_t delayMs) override;
    /// Takes the configuration down at once.
    void StopRouter(std::uint32_t handle, std::uint32_t unused) override;
    /// No event of the daemons is simulated.
    void PerformEvent() override {}
    /// The configuration's state; for any other handle, 0 among them, an
    /// entry of the handle without a state.
    void FillRouterStateMsg(core::CPort* port, molbus::Tm_prenamed_struct& state, std::uint32_t handle) override;
    /// Fills the ngc_1 section with the BGP records of the configurations the
    /// port's daemon serves (all of them for handle 0, else that one), of the
    /// port SendStats is at, if any.
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& section, molbus::Tm_prenamed_struct& bgp,
                            molbus::Tm_prenamed_struct& result, std::uint32_t handle) override;

    /// Sends one statistics notification per port with router configurations,
    /// in the order of the project's ports.
    void SendStats();
    /// Sends the configuration's state from its daemon's port only.
    void ReportState(std::uint32_t handle, std::uint16_t state);
    /// True while a router is coming up or advertising its routes.
    bool RoutingEventsInProgress() const;

    Timing& GetTiming() { return m_timing; }
    bool IsStarted() const { return m_started; }
    size_t GetRouterCount() const { return m_routers.size(); }

private:
    struct Router {
        /// The port of the daemon that serves the router.
        core::CPort* port = nullptr;
        std::uint16_t state = 0;
        std::uint64_t upSinceMs = 0;
        std::uint64_t pendingTask = 0;
    };

    void OnControlStack(unsigned short code, molbus::Message* msg, void* context);
    void OnEventSchedulerState(unsigned short code, molbus::Message* msg, void* context);
    void CancelPending(Router& router);

    /// The router configurations of one port of the project.
    struct PortRouters {
        core::CPort* port = nullptr;
        /// The port of its group's daemon.
        core::CPort* daemon = nullptr;
        std::vector<std::uint32_t> handles;
    };

    Timing m_timing;
    /// By configuration handle; a hash map, as every state and statistics
    /// record looks its router up.
    std::unordered_map<std::uint32_t, Router> m_routers;
    /// In the order of the project's ports.
    std::vector<PortRouters> m_portRouters;
    /// Index into m_portRouters by port.
    std::unordered_map<const core::CPort*, std::size_t> m_portIndex;
    /// The port whose records the statistics notification being sent carries;
    /// null for every port of the daemon's group.
    const core::CPort* m_statsPort = nullptr;
    std::uint64_t m_starts = 0;
    /// The routers whose pendingTask is set, so that the daemons' state
    /// answers need no walk over every router.
    std::size_t m_pendingCount = 0;
    std::uint64_t m_advertisingUntilMs = 0;
    bool m_started = false;
};

} // namespace zel::sample
