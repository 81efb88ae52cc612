#pragma once

#include <cstdint>
#include <map>

#include "core/ApplyObjectHandler.h"
#include "core/RpcManager.h"
#include "frame/Export.h"
#include "framework/Types.h"

namespace zel::core {
class ApplyContext;
class CPort;
} // namespace zel::core

namespace zel::kelvane {

/// Connects the plug-in to the ngc_1 daemons' label notifications. At each
/// project apply ("mplsrslt") it takes the project's label-binding interval
/// over (once per AllowApply) and subscribes each online port that has
/// routers, once; each notification then updates the MPLS interface map and
/// the MPLS interfaces' label-resolve state and bound flag.
class KELVANE_EXPORT CMplsResultsHandler {
public:
    static CMplsResultsHandler& Instance();

    void OnApply(core::ApplyContext& context);
    /// The "ngc_1.InterfaceLabelNotification" callback; the first and third
    /// arguments are not used. An interface that the change delegates of its
    /// label-resolve state delete, with its router or alone, is not given its
    /// bound flag.
    void MplsResultsHandler(unsigned short code, molbus::Message* msg, void* context);
    /// Forgets a port's subscription so that the next apply subscribes it
    /// again; deregisters nothing.
    void ClearNotify(core::CPort* port);
    /// Seconds.
    uint32_t GetMplsNotificationInterval() const { return m_notificationInterval; }

    virtual ~CMplsResultsHandler();
    CMplsResultsHandler(const CMplsResultsHandler&) = delete;
    CMplsResultsHandler& operator=(const CMplsResultsHandler&) = delete;

private:
    /// How far a port's subscription got; an apply goes on from the first
    /// step not done.
    struct PortSubscription {
        int notifyId;
        bool notificationRequested;
        bool modeSent;
    };

    CMplsResultsHandler();
    /// Takes the port's subscription as far as it goes: its notification
    /// registration, the request to send them, the label-resolution mode of
    /// the configuration. Each request may free the port or the
    /// configuration: both are looked up again before the next.
    void Subscribe(framework::ObjectHandle port, framework::ObjectHandle config);

    core::ApplyObjectHandler m_applyHandler;
    core::RpcMessageDelegate m_labelDelegate;
    /// By port handle: a freed port's entry is never taken for a later port,
    /// and goes at the next apply, as its registration went with the port.
    std::map<framework::ObjectHandle, PortSubscription> m_registeredPorts;
    uint32_t m_notificationInterval;
};

} // namespace zel::kelvane
