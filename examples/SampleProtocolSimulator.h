#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "control/KelProtocolSimulator.h"
#include "framework/Types.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/StatsNotifications.h"
#include "molbus/Message.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::sample {

/// The BGP daemons of the simulation, one per physical port group. A group's
/// daemon sends from the port through which the group holds its
/// subscriptions (CProtocolAsyncResultsHandler::GetSubscribingPort), asked
/// at each send; from the router's own port while the group holds none. A
/// router configuration that its daemon is told to establish or start comes
/// up after a short delay on the task manager's clock, reported by a state
/// notification from that port; once up it advertises its routes for a
/// while, which the daemons report as a routing event in progress. Statistics
/// go one notification per port of a group, from the group's sending port,
/// with one BGP record per live router configuration of that port.
///
/// Everything is kept by handle: ports, routers and configurations are the
/// user's, who may delete them at any time.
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

    /// The first start makes CKelILSimulator answer with this simulator as
    /// the only daemon and answers the ControlStack and GetEventSchedulerState
    /// requests. Every start reads the project as it is: the sample
    /// configurations of its routers are served (one served already keeps
    /// its state), those gone since, or whose port is, are forgotten with
    /// their pending work, and the port set holds each group's sending port.
    void Start(framework::CScriptable& project);
    /// Takes its answers back, cancels what is pending, forgets every port
    /// and configuration and leaves the instrument-layer simulator answering
    /// "Failure", the control request among them.
    void Stop();

    using kelvane::CKelProtocolSimulator::AddRouter;
    using kelvane::CKelProtocolSimulator::FillRouterStatsMsg;
    using kelvane::CKelProtocolSimulator::SaveRouterState;

    /// Takes the live sample configurations under the router, when its port is one
    /// of the project's as the last start read it.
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
    /// Fills the ngc_1 section with the BGP records of the live
    /// configurations (all of them for handle 0, else that one) of the port
    /// SendStats is at, or, outside SendStats, of every port that sends from
    /// this one; a port that serves none gets a section without records.
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& section, molbus::Tm_prenamed_struct& bgp,
                            molbus::Tm_prenamed_struct& result, std::uint32_t handle) override;

    /// Sends one statistics notification per live port with router
    /// configurations, in the order of the project's ports.
    void SendStats();
    /// Sends the configuration's state from its group's sending port only.
    void ReportState(std::uint32_t handle, std::uint16_t state);
    /// True while a router is coming up or advertising its routes.
    bool RoutingEventsInProgress() const;

    Timing& GetTiming() { return m_timing; }
    bool IsStarted() const { return m_started; }
    /// The configurations and the ports the daemons keep entries for.
    size_t GetRouterCount() const { return m_routers.size(); }
    size_t GetPortCount() const { return m_portRouters.size(); }

private:
    struct Router {
        /// The port of the configuration's router.
        framework::ObjectHandle port = 0;
        std::uint16_t state = 0;
        std::uint64_t upSinceMs = 0;
        std::uint64_t pendingTask = 0;
    };

    /// The router configurations of one port of the project.
    struct PortRouters {
        framework::ObjectHandle port = 0;
        std::vector<std::uint32_t> handles;
    };

    void OnControlStack(unsigned short code, molbus::Message* msg, void* context);
    void OnEventSchedulerState(unsigned short code, molbus::Message* msg, void* context);
    void CancelPending(Router& router);
    /// The port a notification about the port's configurations is sent
    /// from: its group's subscribing port, or the port itself while the
    /// group holds none. 0 once the port is gone or deleted.
    framework::ObjectHandle SendingPort(framework::ObjectHandle port) const;
    /// Runs a send of the instrument-layer simulator with the port of the
    /// handle alone in the port set; nothing once the port is gone.
    template <class Send>
    void SendFrom(framework::ObjectHandle port, Send send);
    /// The live ones of the ports, in place of the set.
    void SetPorts(const std::vector<framework::ObjectHandle>& ports);
    /// Appends the BGP records of a port's live configurations.
    void AddRecords(const PortRouters& portRouters, std::uint32_t handle,
                    kelvane::ngc_1_bll::NgcStatsNotification_t& stats) const;

    Timing m_timing;
    /// By configuration handle; a hash map, as every state and statistics
    /// record looks its router up.
    std::unordered_map<std::uint32_t, Router> m_routers;
    /// In the order of the project's ports.
    std::vector<PortRouters> m_portRouters;
    /// Index into m_portRouters by port handle.
    std::unordered_map<framework::ObjectHandle, std::size_t> m_portIndex;
    /// The port whose records the statistics notification being sent
    /// carries, by handle; 0 outside SendStats.
    framework::ObjectHandle m_statsPort = 0;
    std::uint64_t m_starts = 0;
    /// The routers whose pendingTask is set, so that the daemons' state
    /// answers need no walk over every router.
    std::size_t m_pendingCount = 0;
    std::uint64_t m_advertisingUntilMs = 0;
    bool m_started = false;
};

} // namespace zel::sample
