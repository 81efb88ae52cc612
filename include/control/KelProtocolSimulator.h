#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "frame/Export.h"

namespace molbus {
class Message;
class Tm_prenamed_struct;
} // namespace molbus

namespace zel::core {
class CPort;
class CRouter;
} // namespace zel::core

namespace zel::kelvane {

/// Base of a per-protocol simulator that a test harness derives and hands to
/// CKelILSimulator::SetProtocolSimulator. The instrument-layer simulator
/// forwards port and router-state bookkeeping here, has PerformEvent requests
/// carried out, and lets the fill operations write the records of the state
/// and statistics notifications it sends.
///
/// A derived simulator sets m_name to one of "BGP", "ISIS", "LDP", "OSPFV2",
/// "OSPFV3", "RIP", "RSVP", "PIM", "LACP", "MSTP", "STP" or "BFD" (compared
/// exactly, case included); any other name is reported like the ngc_1
/// protocols. Each struct handed to a fill operation comes empty with its
/// member names set; the simulator adds the values by index or by name.
/// Handles are object handles, states 16-bit router-state values.
class KELVANE_EXPORT CKelProtocolSimulator {
public:
    CKelProtocolSimulator();
    explicit CKelProtocolSimulator(molbus::Message* message);
    CKelProtocolSimulator(const CKelProtocolSimulator& other);
    CKelProtocolSimulator& operator=(const CKelProtocolSimulator& other);
    /// Virtual: simulators are handled and may be destroyed through base pointers.
    virtual ~CKelProtocolSimulator();

    std::string GetName() const { return m_name; }
    void SetMessage(molbus::Message* message) { m_message = message; }
    /// A copy: a port added while the caller walks it is not visited.
    std::set<core::CPort*> GetPorts() const { return m_ports; }

    /// Inserts the port into the port set (once).
    virtual void AddPort(core::CPort* port);
    virtual void AddRouter(core::CRouter* router);
    /// The router-taking AddRouter for the router of the handle; nothing for
    /// 0, an unknown handle or an object that is not a router.
    virtual void AddRouter(std::uint32_t handle);
    /// The router-taking AddRouter for every router of every port, port by port.
    virtual void UpdateRouterList();
    virtual void SaveRouterState(std::uint32_t handle, std::uint16_t state);
    virtual void SaveRouterState(std::uint16_t state);
    virtual void SaveRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2);
    virtual void SaveRouterStates(std::uint16_t state1, std::uint16_t state2);
    virtual void StartRouter(std::uint32_t handle, std::uint32_t value);
    virtual void StopRouter(std::uint32_t handle, std::uint32_t value);
    /// Carries out an ngc_1 or BFD_1 PerformEvent request, readable through m_message.
    virtual void PerformEvent() = 0;
    /// Fills the kelvane_1_bll::RoutingResult_t entry of a state notification
    /// from the port for the handle (0 when the sender names none, as the
    /// Echo's notifications do). A simulator must fill an entry for every
    /// handle it is asked for: the base fills nothing.
    virtual void FillRouterStateMsg(core::CPort* port, molbus::Tm_prenamed_struct& state, std::uint32_t handle);
    /// LDP: section, LDP results, LDP LSP results, two routing results.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                                    molbus::Tm_prenamed_struct& s5, std::uint32_t handle);
    /// RSVP: section, RSVP results, routing result, RSVP LSP results, three
    /// address structs, routing result.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                                    molbus::Tm_prenamed_struct& s5, molbus::Tm_prenamed_struct& s6,
                                    molbus::Tm_prenamed_struct& s7, molbus::Tm_prenamed_struct& s8,
                                    std::uint32_t handle);
    /// Every other name: section (or results record), protocol results, routing result.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, std::uint32_t handle);
    /// PIM (routing result, PIM results) and STP (two MSTP results).
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    std::uint32_t handle);

protected:
    std::string m_name;
    /// The request being answered; not owned.
    molbus::Message* m_message = nullptr;
    /// Not owned; ordered by address.
    std::set<core::CPort*> m_ports;
};

} // namespace zel::kelvane
