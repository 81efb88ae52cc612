#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "framework/Types.h"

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
///
/// The ports are not owned, and the user may delete one at any time. AddPort
/// records each port's handle beside it; a port deleted since (marked deleted
/// or gone altogether) is dropped from m_ports at the next walk over the
/// ports (SendRouterState, SendRouterStats, an Echo answer, UpdateRouterList),
/// with a Warn line on "vorsand.kelvane", and is never handed to a fill
/// operation or sent from again. A derived simulator learns of it by the
/// port leaving m_ports and GetPorts(); the ports of its own bookkeeping it
/// checks the same way, by handle (FindLiveObject, frame/LiveObject.h). Each walk looks
/// the port up again after every fill operation. A pointer put into m_ports
/// other than through the base's AddPort is taken as live when a walk first
/// meets it, and tracked by its handle from then on; a port taken out of
/// m_ports loses its handle at the next walk, so a set put back after a send
/// is put back by handle, through AddPort.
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

    /// The handles of the ports of the set, in set order, after the ports
    /// deleted since they were added are dropped from it.
    std::vector<framework::ObjectHandle> GetLivePortHandles();
    /// The port of a handle of GetLivePortHandles while it is not deleted;
    /// null, with the port dropped from the set, once it is.
    core::CPort* FindLivePort(framework::ObjectHandle handle);

    /// Inserts the port into the port set (once) and records its handle.
    virtual void AddPort(core::CPort* port);
    virtual void AddRouter(core::CRouter* router);
    /// The router-taking AddRouter for the router of the handle; nothing for
    /// 0, an unknown handle or an object that is not a router.
    virtual void AddRouter(std::uint32_t handle);
    /// The router-taking AddRouter for every router of every port, port by
    /// port; a router or port that an AddRouter deletes is not visited.
    virtual void UpdateRouterList();
    virtual void SaveRouterState(std::uint32_t handle, std::uint16_t state);
    virtual void SaveRouterState(std::uint16_t state);
    virtual void SaveRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2);
    virtual void SaveRouterStates(std::uint16_t state1, std::uint16_t state2);
    virtual void StartRouter(std::uint32_t handle, std::uint32_t value);
    virtual void StopRouter(std::uint32_t handle, std::uint32_t value);
    /// Carries out an ngc_1 or BFD_1 PerformEvent request, readable through m_message.
    virtual void PerformEvent() = 0;
    /// Fills the kelvane_1_bll::RoutingResult_t entry of the state
    /// notification sent from the port: every member ("BllHandle",
    /// "SecondaryHandle", "States"), for every handle it is asked for,
    /// among them 0 (from the Echo answers and the setters without a handle)
    /// and handles it does not simulate; an entry of such a handle with no
    /// states reaches no router configuration. The base fills nothing: an
    /// entry left without a member cannot be read by the state path, whose
    /// error then names the entry.
    virtual void FillRouterStateMsg(core::CPort* port, molbus::Tm_prenamed_struct& state, std::uint32_t handle);
    /// The statistics fills. A notification carries one struct of those
    /// handed over, its element: the section (s1) for every name but PIM and
    /// STP, whose element is the second struct (s2). SendRouterStats sends
    /// that struct alone: a fill writes its records into it, each record
    /// whole (WriteRecord of the section's record type does), and the other
    /// structs are the fill's to use or leave; whatever it writes into them
    /// is not sent. An element left without one of its members cannot be
    /// read, and SendRouterStats throws (KelILSimulator.h).
    ///
    /// LDP: section (sent; its ldpResults and ldpLspResults), LDP results,
    /// LDP LSP results, two routing results.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                                    molbus::Tm_prenamed_struct& s5, std::uint32_t handle);
    /// RSVP: section (sent; its rsvpResults and rsvpLspResults), RSVP
    /// results, routing result, RSVP LSP results, three address structs,
    /// routing result.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                                    molbus::Tm_prenamed_struct& s5, molbus::Tm_prenamed_struct& s6,
                                    molbus::Tm_prenamed_struct& s7, molbus::Tm_prenamed_struct& s8,
                                    std::uint32_t handle);
    /// BGP, ISIS, OSPFV2, OSPFV3 and RIP (the ngc_1 section), LACP and MSTP
    /// (the ngs_1 section), BFD (the BFD_1 section), and every other name (the
    /// ngc_1 section): section (sent), the protocol's results (a struct
    /// without member names for another name), routing result.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    molbus::Tm_prenamed_struct& s3, std::uint32_t handle);
    /// PIM: routing result, PIM results (sent). STP: two MSTP results, the
    /// second sent.
    virtual void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                                    std::uint32_t handle);

protected:
    std::string m_name;
    /// The request being answered; not owned.
    molbus::Message* m_message = nullptr;
    /// Not owned; ordered by address.
    std::set<core::CPort*> m_ports;

private:
    /// Drops from the set the port of a handle that is gone.
    void DropPort(framework::ObjectHandle handle);

    /// The handle of each port of the set, recorded when AddPort took it or a
    /// walk first met it; an entry goes when its port is dropped or has left
    /// the set by the next walk, so a port made where a dropped one was is
    /// taken for itself.
    std::map<const core::CPort*, framework::ObjectHandle> m_portHandles;
};

} // namespace zel::kelvane
