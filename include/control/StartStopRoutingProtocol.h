#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "framework/Property.h"
#include "framework/Types.h"

namespace zel::core {
class CPort;
}

namespace zel::kelvane {

/// Starts or stops one routing protocol on every usable port of the active
/// project (online ports; every port in simulation mode), once per physical
/// port group, and updates the command statuses of its configurations.
class KELVANE_EXPORT CStartStopRoutingProtocol {
public:
    /// protocolName is a name of CProtocolConfigHandler::GetProtocolBits and
    /// classId the protocol's configuration class. False, changing nothing,
    /// for a name that names no protocol bits; true otherwise (per-port
    /// failures go to the log). A port or configuration that another task
    /// deletes during a port's reconfiguration poll is skipped; the group of
    /// a port deleted so is served through its next port.
    static bool StartStopRoutingProtocol(bool start, std::string protocolName, uint32_t classId);

    /// Appends the children of class classId of each router of the list, in list order.
    static void GetProtosFromRouters(uint32_t classId, framework::CollectionProperty<uint32_t>& routerHandles,
                                     framework::ScriptableVec& objects);

private:
    /// Sends the start or stop of every protocol bit to its stack; true when every request succeeded.
    static bool StartStopRoutingProtocol(bool start, const core::CPort& port, uint32_t bits);
    static void UpdateCommandStatus(bool start, framework::ScriptableVec& configs);
};

} // namespace zel::kelvane
