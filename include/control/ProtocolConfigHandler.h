#pragma once

// The one point of control over the per-port daemons' protocol stacks: stack
// control, protocol bits, and the reconfiguration of a port's stacks at the
// end of a project apply (the "RoutingApply" sub-context).

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "framework/Types.h"
#include "ilmsg/RoutingTypes.h"
#include "molbus/Message.h"

namespace zel::core {
class CPort;
class CPhysicalPortGroup;
} // namespace zel::core

namespace zel::kelvane {

/// Reaches the test hooks below; defined by the tests alone.
class CProtocolConfigHandlerForTest;

/// Stack indexes: 0 ngc_1, 1 STP_1, 2 ngs_1, 3 PIM_1, 4 BFD_1; -1 all five
/// where an operation accepts it.
class KELVANE_EXPORT CProtocolConfigHandler {
public:
    static constexpr int ALL_STACKS = -1;

    static CProtocolConfigHandler& Instance();
    /// Registers the "RoutingApply" sub-context factory; returns 0. Called once before the first apply.
    static int Init();
    virtual ~CProtocolConfigHandler();

    /// The OR of the bits of the names found in the protocol table (exact names, case included).
    unsigned GetProtocolBits(const std::vector<std::string>& names);

    /// Send ControlStack with START, STOP, ESTABLISH or ADVERTISE to one stack
    /// (0-4; any other index is Failure and sends nothing), using msg as the
    /// request. The reply's status, or Failure.
    routingtypes_1_bll::StatusCode_t StartStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                unsigned protocolBits, const std::vector<unsigned>& entityIds);
    routingtypes_1_bll::StatusCode_t StopStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                               unsigned protocolBits, const std::vector<unsigned>& entityIds);
    routingtypes_1_bll::StatusCode_t EstablishStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                    unsigned protocolBits, const std::vector<unsigned>& entityIds);
    routingtypes_1_bll::StatusCode_t AdvertiseStack(const core::CPort& port, int stackIndex, molbus::Message msg,
                                                    unsigned protocolBits, const std::vector<unsigned>& entityIds);
    /// The same for one entity, with a request of their own.
    routingtypes_1_bll::StatusCode_t EstablishStack(const core::CPort& port, int stackIndex, unsigned protocolBits,
                                                    unsigned entityId);
    routingtypes_1_bll::StatusCode_t AdvertiseStack(const core::CPort& port, int stackIndex, unsigned protocolBits,
                                                    unsigned entityId);

    /// Waits for each stack (-1: 0 to 4) to finish reconfiguring, then sends
    /// ReconfigureStack with the counter; the counter goes up after the last
    /// stack. A stack that does not finish in time ends the call with a Fatal
    /// message on "user.kelvane" and leaves the counter. A port that another
    /// task or a daemon's answer deletes meanwhile ends the call with a Warn
    /// log line.
    void ReconfigStack(const core::CPort* port, int stackIndex);
    /// Polls the stack's reconfiguration state, yielding 1000 ms after each
    /// unfinished answer, for at most the stored estimate plus two queries.
    /// Other tasks run during the yields, and a daemon's answer may delete
    /// the port: a port deleted meanwhile ends the poll with false, and the
    /// caller's pointer to it is then stale (look the port up again by its
    /// handle).
    bool IsReconfigCompleted(const core::CPort* port, int stackIndex);

    /// Estimated reconfiguration time-outs per port group and stack, in seconds.
    unsigned GetCcpuEstimatedReconfigTimeout(const core::CPort* port, int stackIndex);
    /// Keeps the largest estimate given since the last reset.
    void SetEstimatedReconfigTimeout(const core::CPort* port, int stackIndex, unsigned seconds);
    void ResetCcpuEstimatedReconfigTimeout(const core::CPort* port, int stackIndex);

    /// The reconfiguration counter: completed ReconfigStack calls.
    unsigned GetReconfigureCounter() const { return m_reconfigureCounter; }

private:
    friend class CProtocolConfigHandlerForTest;

    CProtocolConfigHandler() = default;
    /// Forgets the estimates and sets the counter back to 0.
    void Reset();

    /// Encodes the ControlStack request into request and sends it.
    routingtypes_1_bll::StatusCode_t ControlStack(routingtypes_1_bll::ControlType_t type, const core::CPort& port,
                                                  int stackIndex, molbus::Message& request, unsigned protocolBits,
                                                  std::span<const unsigned> entityIds);
    /// Asks the port's daemons, looking the port up before each query; a port
    /// gone ends the queries with the state of the last answer.
    routingtypes_1_bll::ReconfigurationState_t GetReconfigurationState(framework::ObjectHandle port, int stackIndex,
                                                                       molbus::Message msg);
    const core::CPhysicalPortGroup* FindPortGroup(const core::CPort* port) const;

    std::map<const core::CPhysicalPortGroup*, std::map<int, unsigned>> m_estimatedReconfigTimeouts;
    unsigned m_reconfigureCounter = 0;
};

} // namespace zel::kelvane
