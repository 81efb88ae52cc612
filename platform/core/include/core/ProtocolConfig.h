#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

class CNetworkInterface;

/// Base of every protocol configuration: a child of a router (or of a port
/// for port-level protocols). Abstract; protocol plug-ins derive from it.
class CProtocolConfig : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_ProtocolConfig)
public:
    /// Whether the protocol was started on its port; read and written
    /// directly by the start/stop code.
    bool m_started = false;

    /// Asks the port's daemons to establish the protocol. The base does nothing and answers false.
    virtual bool EstablishProtocol() { return false; }
    /// Asks the port's daemons to advertise the protocol's routes. The base does nothing and answers false.
    virtual bool AdvertiseProtocol() { return false; }
    /// The port of the configuration went offline.
    virtual void OnPortStateChangeOffline() {}
    /// An interface that the configuration uses changed in part.
    virtual void OnInterfacePartialUpdate(CNetworkInterface* /*netIf*/) {}
    /// Appends the endpoints (interfaces) the configuration uses: the targets of REL_USES_IF.
    virtual void GetAssociatedEndpoints(framework::ScriptableVec& endpoints) const;
    /// Whether an interface the configuration uses may be deleted.
    virtual bool CanDeleteUsesIf(const CNetworkInterface* /*netIf*/) const { return true; }
    /// Follows a start (true) or stop (false) of the protocol. The base records the last value.
    virtual void SetCommandStatusOnStartStopProtocol(bool started) { m_lastStartStopStatus = started ? 1 : 0; }
    /// Switches the daemons' event log of the protocol on or off.
    virtual void SetEventLog(bool enable) { m_eventLog = enable; }
    virtual void RoutingSetEventLog(bool enable) { m_eventLog = enable; }

    bool GetEventLog() const { return m_eventLog; }
    /// -1 before the first start/stop, then 1 (started) or 0 (stopped).
    int GetLastStartStopStatus() const { return m_lastStartStopStatus; }

protected:
    CProtocolConfig() = default;

private:
    bool m_eventLog = false;
    int m_lastStartStopStatus = -1;
};

} // namespace zel::core
